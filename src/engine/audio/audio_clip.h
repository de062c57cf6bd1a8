#pragma once
/// A finished sound: 16-bit PCM at 44100 Hz, mono or stereo (interleaved left, right).
///
/// Clips are built once at start-up by the synthesizer and never change afterwards. Whoever plays a
/// clip must keep it alive for as long as the audio system exists: backends may keep a converted copy
/// keyed by the clip's address.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int channels = 1;
    /// Authored as a seamless loop (music): its last sample runs straight into its first.
    bool loop = false;
    std::vector<int16_t> samples;  // interleaved when stereo

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double LengthSeconds() const { return static_cast<double>(Frames()) / kSampleRate; }
};

/// The clip as a complete RIFF/WAVE file image (PCM, 16 bit).
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

/// Writes the clip as a .wav file so a sound can be auditioned outside the game. False when the file
/// cannot be written.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace engine
