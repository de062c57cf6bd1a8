#pragma once
/// A speaker on a scene object: one main clip (Play/Stop, optionally looping) plus any number of
/// one-shots layered over it. Plays through engine().Audio(); with none, it is silent.
///
/// The clip is not owned: it belongs to the AudioSystem's library (or whoever built it) and must
/// outlive the source. Disabling or destroying the component stops everything it plays.

#include "engine/audio/audio_backend.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    explicit AudioSource(const AudioClip* clip, float volume = 1, bool loop = false);

    const AudioClip* Clip() const { return m_clip; }
    void SetClip(const AudioClip* clip) { m_clip = clip; }
    float Volume() const { return m_volume; }
    /// Clamped to 0..1; a main sound already playing follows at once.
    void SetVolume(float volume);
    bool Loop() const { return m_loop; }
    /// Takes effect at the next Play().
    void SetLoop(bool loop) { m_loop = loop; }
    /// The volume setting the source follows; takes effect at the next Play() or PlayOneShot().
    AudioBus Bus() const { return m_bus; }
    void SetBus(AudioBus bus) { m_bus = bus; }
    /// Play() when the object first becomes active (music, ambience).
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }

    /// Starts the clip from its beginning, replacing the main sound (not the one-shots).
    void Play();
    /// Plays `clip` once at Volume() × `volumeScale`, over everything this source already plays.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    /// Cuts the main sound and every one-shot of this source.
    void Stop();
    bool IsPlaying() const;

    AudioSourceId Id() const { return m_id; }

    void Awake() override;
    void OnDisable() override;
    void Inspect(Inspector& in) override;

private:
    const AudioClip* m_clip = nullptr;
    AudioSourceId m_id;
    float m_volume = 1;
    bool m_loop = false;
    bool m_playOnAwake = false;
    AudioBus m_bus = AudioBus::Effects;
};

}  // namespace engine
