#pragma once
/// A finished sound: 16-bit PCM at 44100 Hz, mono or stereo (interleaved left, right).
///
/// Clips are built once at start-up by the synthesizer and never change afterwards. Whoever plays a
/// clip must keep it alive for as long as the audio system exists: backends may keep a converted copy
/// keyed by the clip's address.
///
/// A clip can exist before its samples do: when nothing will be heard its samples are never made,
/// and in the game they are rendered on a worker thread. Such a clip knows its length from the
/// recipe (lengthFrames); whoever reads the samples of a clip that may still be rendering calls
/// WaitForSamples() first, and nobody touches `samples` while `pending` is unfinished.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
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
    /// The length in frames when known ahead of the samples; 0: the samples tell.
    size_t lengthFrames = 0;
    /// Unfinished while a worker is still writing `samples`.
    std::shared_future<void> pending{};

    size_t Frames() const {
        if (lengthFrames) return lengthFrames;
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    /// Blocks until a worker rendering the samples is done; at once for every other clip.
    void WaitForSamples() const {
        if (pending.valid()) pending.wait();
    }
    double LengthSeconds() const { return static_cast<double>(Frames()) / kSampleRate; }
};

/// The clip as a complete RIFF/WAVE file image (PCM, 16 bit).
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

/// Writes the clip as a .wav file so a sound can be auditioned outside the game. False when the file
/// cannot be written.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace engine
