#pragma once
/// The game's real output, through SDL_mixer: 44100 Hz stereo, kChannels mixing channels, one per
/// sound playing (a looping sound keeps its channel until stopped).
///
/// Opening never fails loudly: without an audio device it writes one line to the log and stays
/// silent, so the game runs the same on a machine with no sound. Only one may be open at a time
/// (SDL_mixer's channels are process-wide). Clips handed in must outlive it; their converted copies
/// are kept until it closes.
///
/// The channels are mixed in float and the finished sum goes through a PeakLimiter (SDL_mixer's
/// post-mix hook, the last step before the device), so a dozen loud sounds at once are turned down
/// together instead of clipping, while a single sound plays at its own level.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/peak_limiter.h"

struct Mix_Chunk;

namespace engine {

class Log;

class MixerBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    /// `log` (may be null: stderr) receives the line about a missing device; it is not kept.
    explicit MixerBackend(Log* log = nullptr);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    /// Whether a device was opened; false means every call is silently ignored.
    bool IsOpen() const { return m_open; }
    /// Why no device opened, for the player; empty when one did.
    const std::string& Failure() const { return m_failure; }
    /// Whether the finished mix goes through the limiter (the device took float mixing).
    bool Limits() const { return m_limiter.has_value(); }
    /// Sounds not started because every channel was busy.
    int Dropped() const { return m_dropped; }

    bool WantsSamples() const override { return m_open; }
    void Prepare(const AudioClip& clip) override;
    void PlayOneShot(AudioSourceId source, const AudioClip& clip, float volume, AudioBus bus) override;
    void Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop, AudioBus bus) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void Stop(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    void SetMasterVolume(float volume) override;
    void SetBusVolume(AudioBus bus, float volume) override;
    float BusVolume(AudioBus bus) const { return m_buses[static_cast<size_t>(bus)]; }

private:
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int Start(AudioSourceId source, const AudioClip& clip, float volume, bool loop, bool main, AudioBus bus);
    /// The channel's own volume under its bus's.
    void ApplyVolume(int channel);
    static void LimitMix(void* self, uint8_t* stream, int len);

    struct Channel {
        AudioSourceId source = 0;
        bool main = false;
        AudioBus bus = AudioBus::Effects;
        float volume = 1;
    };
    std::array<float, kAudioBusCount> m_buses{1, 1};
    std::unordered_map<const AudioClip*, Mix_Chunk*> m_chunks;
    std::vector<Channel> m_channels;
    bool m_open = false;
    std::string m_failure;
    bool m_sdlInit = false;
    int m_dropped = 0;
    /// Touched only by the audio thread once the post-mix hook is set.
    std::optional<PeakLimiter> m_limiter;
    int m_limiterChannels = 2;
};

}  // namespace engine
