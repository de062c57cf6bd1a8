#pragma once
/// A backend that plays nothing and writes down every call, for tests. It keeps its own clock:
/// Advance(seconds) lets one-shots and non-looping sounds run out, so IsPlaying can be checked.

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class RecordingBackend : public AudioBackend {
public:
    enum class Call { Prepare, OneShot, Play, SetVolume, Stop, MasterVolume, BusVolume };

    struct Event {
        Call call;
        AudioSourceId source = 0;
        std::string clip;  // empty for calls without a clip
        float volume = 0;
        bool loop = false;
        AudioBus bus = AudioBus::Effects;  // of the sound played, or of the bus volume set
    };

    /// A sound the recorder considers audible right now.
    struct Voice {
        AudioSourceId source;
        std::string clip;
        float volume;
        bool loop;
        bool main;
        double endsAt;  // infinity while looping
        AudioBus bus;
    };

    /// Only names and lengths are written down, so nothing needs rendering.
    bool WantsSamples() const override { return false; }
    void Prepare(const AudioClip& clip) override;
    void PlayOneShot(AudioSourceId source, const AudioClip& clip, float volume, AudioBus bus) override;
    void Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop, AudioBus bus) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void Stop(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    void SetMasterVolume(float volume) override;
    void SetBusVolume(AudioBus bus, float volume) override;

    /// Moves the recorder's clock on and drops the sounds that have ended.
    void Advance(double seconds);

    const std::vector<Event>& Events() const { return m_events; }
    /// Sounds still audible on the source (all sources when 0), oldest first.
    std::vector<Voice> Playing(AudioSourceId source = 0) const;
    float MasterVolume() const { return m_master; }
    float BusVolume(AudioBus bus) const { return m_buses[static_cast<size_t>(bus)]; }
    /// What the player hears of a voice: its own volume times its bus's and the master volume.
    float Loudness(const Voice& voice) const { return voice.volume * BusVolume(voice.bus) * m_master; }
    void Clear() { m_events.clear(); }

private:
    std::vector<Event> m_events;
    std::vector<Voice> m_voices;
    double m_now = 0;
    float m_master = 1;
    std::array<float, kAudioBusCount> m_buses{1, 1};
};

}  // namespace engine
