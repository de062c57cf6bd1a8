#pragma once
/// Where sounds go: the SDL_mixer device in the game, a recorder in tests, silence when no device.
///
/// A source is identified by a number handed out by AudioSource. Each source has at most one main
/// sound (Play, possibly looping) and any number of one-shots layered over it. Clips passed in must
/// outlive the backend. Calls come from the game thread only.

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

using AudioSourceId = uint32_t;

/// Which of the player's volume settings a sound follows: effects or music. Each bus has a volume
/// of its own on top of the source's, changed at once for every sound already playing on it.
enum class AudioBus : uint8_t { Effects, Music };
inline constexpr int kAudioBusCount = 2;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Whether clips need their samples to be played here. A backend that makes no sound says no,
    /// and the library then never renders them: clips carry only their names and lengths.
    virtual bool WantsSamples() const { return true; }
    /// Converts the clip ahead of time so the first play of it does no work; optional. Only called
    /// for clips whose samples are there.
    virtual void Prepare(const AudioClip&) {}
    /// Plays the clip once, over whatever the source already plays.
    virtual void PlayOneShot(AudioSourceId source, const AudioClip& clip, float volume, AudioBus bus) = 0;
    /// Replaces the source's main sound with this clip, looping it until stopped when `loop` is set.
    virtual void Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop, AudioBus bus) = 0;
    /// Changes the volume of the source's main sound while it plays.
    virtual void SetVolume(AudioSourceId source, float volume) = 0;
    /// Cuts everything the source plays: its main sound and all its one-shots.
    virtual void Stop(AudioSourceId source) = 0;
    virtual bool IsPlaying(AudioSourceId source) const = 0;
    /// Scales everything, already playing or not (the player's sound setting).
    virtual void SetMasterVolume(float volume) = 0;
    /// Scales every sound on the bus, already playing or not (0..1, clamped).
    virtual void SetBusVolume(AudioBus bus, float volume) = 0;
};

/// Plays nothing; what the game falls back to when there is no audio device.
class SilentBackend : public AudioBackend {
public:
    bool WantsSamples() const override { return false; }
    void PlayOneShot(AudioSourceId, const AudioClip&, float, AudioBus) override {}
    void Play(AudioSourceId, const AudioClip&, float, bool, AudioBus) override {}
    void SetVolume(AudioSourceId, float) override {}
    void Stop(AudioSourceId) override {}
    bool IsPlaying(AudioSourceId) const override { return false; }
    void SetMasterVolume(float) override {}
    void SetBusVolume(AudioBus, float) override {}
};

}  // namespace engine
