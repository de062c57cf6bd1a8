#pragma once
/// A backend that plays nothing and writes down every call, for tests. It keeps its own clock:
/// Advance(seconds) lets one-shots and non-looping sounds run out, so IsPlaying can be checked.

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class RecordingBackend : public AudioBackend {
public:
    enum class Call { Prepare, OneShot, Play, SetVolume, Stop, MasterVolume };

    struct Event {
        Call call;
        AudioSourceId source = 0;
        std::string clip;  // empty for calls without a clip
        float volume = 0;
        bool loop = false;
    };

    /// A sound the recorder considers audible right now.
    struct Voice {
        AudioSourceId source;
        std::string clip;
        float volume;
        bool loop;
        bool main;
        double endsAt;  // infinity while looping
    };

    /// Only names and lengths are written down, so nothing needs rendering.
    bool WantsSamples() const override { return false; }
    void Prepare(const AudioClip& clip) override;
    void PlayOneShot(AudioSourceId source, const AudioClip& clip, float volume) override;
    void Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void Stop(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    void SetMasterVolume(float volume) override;

    /// Moves the recorder's clock on and drops the sounds that have ended.
    void Advance(double seconds);

    const std::vector<Event>& Events() const { return m_events; }
    /// Sounds still audible on the source (all sources when 0), oldest first.
    std::vector<Voice> Playing(AudioSourceId source = 0) const;
    float MasterVolume() const { return m_master; }
    void Clear() { m_events.clear(); }

private:
    std::vector<Event> m_events;
    std::vector<Voice> m_voices;
    double m_now = 0;
    float m_master = 1;
};

}  // namespace engine
