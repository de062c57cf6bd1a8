/*
 * Builds a complete 16-bit PCM WAV file in memory and stores it on disk. EncodeWav writes through
 * the Put helpers, which emit the low byte first as the format requires, so the result does not
 * depend on the machine's byte order.
 */
#include <fstream>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    // The wait must come before samples.size() is read, since both size fields in the header
    // derive from it.
    clip.WaitForSamples();
    const uint16_t channels = static_cast<uint16_t>(clip.channels > 0 ? clip.channels : 1);
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 44 header bytes less 8 is 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, channels);
    Put32(out, AudioClip::kSampleRate);
    Put32(out, AudioClip::kSampleRate * channels * 2u);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : clip.samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

bool WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = EncodeWav(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace engine
