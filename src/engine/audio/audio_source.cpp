/*
 * Forwards a scene object's sound requests to the audio backend, tagged with an id of its own. The
 * id is taken in the constructor, and the backend tells sources apart by it. With no audio system
 * the play calls do nothing, but settings are still stored for a later Play.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/audio/audio_system.h"
#include "engine/data/published.h"
#include "engine/engine.h"

namespace engine {

namespace {

// Ids are never reused within a run, so a stale id can never stop a newer source's sounds.
constexpr std::array<std::string_view, kAudioBusCount> kBusNames{"Effects", "Music"};

// Counts up before returning, so the first id is 1.
AudioSourceId NextId() {
    static AudioSourceId next = 0;
    return ++next;
}

}  // namespace

AudioSource::AudioSource() : m_id(NextId()) {}

AudioSource::AudioSource(const AudioClip* clip, float volume, bool loop)
    : m_clip(clip), m_id(NextId()), m_volume(std::clamp(volume, 0.0f, 1.0f)), m_loop(loop) {}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSystem* audio = engine().Audio()) audio->Backend().SetVolume(m_id, m_volume);
}

void AudioSource::Play() {
    AudioSystem* audio = engine().Audio();
    if (audio && m_clip) audio->Backend().Play(m_id, *m_clip, m_volume, m_loop, m_bus);
}

// The scale is clamped to 1, so a one-shot never exceeds the source's volume: 0.5 with a scale of
// 2 plays at 0.5.
void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (AudioSystem* audio = engine().Audio())
        audio->Backend().PlayOneShot(m_id, clip, m_volume * std::clamp(volumeScale, 0.0f, 1.0f), m_bus);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = engine().Audio()) audio->Backend().Stop(m_id);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = engine().Audio();
    return audio && audio->Backend().IsPlaying(m_id);
}

void AudioSource::Awake() {
    // Clip, volume, loop and bus must be set by now, since Play reads them here.
    if (m_playOnAwake) Play();
}

// OnDestroy always follows OnDisable for an active source, so this one hook covers both.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Inspect(Inspector& in) {
    Component::Inspect(in);
    in.Clip("clip", m_clip);
    in.Field("volume", m_volume);
    in.Field("loop", m_loop);
    in.Field("playOnAwake", m_playOnAwake);
    in.Choice("bus", m_bus, kBusNames);
}

}  // namespace engine
