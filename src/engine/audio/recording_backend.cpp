/*
 * Logs playback, volume and prepare calls as events and, separately, keeps a list of voices with
 * end times on a clock the test moves by hand. Play and PlayOneShot add voices; Stop, a new Play
 * on the same source and Advance remove them. IsPlaying and Playing read the voices alone, so
 * clearing the events does not silence anything.
 */
#include "engine/audio/recording_backend.h"

#include <algorithm>
#include <limits>

namespace engine {

void RecordingBackend::Prepare(const AudioClip& clip) {
    m_events.push_back({Call::Prepare, 0, clip.name, 0, false});
}

void RecordingBackend::PlayOneShot(AudioSourceId source, const AudioClip& clip, float volume, AudioBus bus) {
    m_events.push_back({Call::OneShot, source, clip.name, volume, false, bus});
    // Not main, so one-shots overlap freely and a later SetVolume or Play on the source leaves
    // them untouched.
    m_voices.push_back({source, clip.name, volume, false, false, m_now + clip.LengthSeconds(), bus});
}

void RecordingBackend::Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop,
                            AudioBus bus) {
    m_events.push_back({Call::Play, source, clip.name, volume, loop, bus});
    // Keeps at most one main voice per source; its one-shots go on.
    std::erase_if(m_voices, [&](const Voice& v) { return v.source == source && v.main; });
    // Infinity never falls due in Advance, so a loop ends only through Stop or another Play.
    const double end = loop ? std::numeric_limits<double>::infinity() : m_now + clip.LengthSeconds();
    m_voices.push_back({source, clip.name, volume, loop, true, end, bus});
}

void RecordingBackend::SetVolume(AudioSourceId source, float volume) {
    m_events.push_back({Call::SetVolume, source, "", volume, false});
    for (Voice& v : m_voices)
        if (v.source == source && v.main) v.volume = volume;
}

void RecordingBackend::Stop(AudioSourceId source) {
    m_events.push_back({Call::Stop, source, "", 0, false});
    std::erase_if(m_voices, [&](const Voice& v) { return v.source == source; });
}

bool RecordingBackend::IsPlaying(AudioSourceId source) const {
    return std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice& v) { return v.source == source; });
}

void RecordingBackend::SetMasterVolume(float volume) {
    m_events.push_back({Call::MasterVolume, 0, "", volume, false});
    m_master = volume;
}

void RecordingBackend::SetBusVolume(AudioBus bus, float volume) {
    m_events.push_back({Call::BusVolume, 0, "", volume, false, bus});
    m_buses[static_cast<size_t>(bus)] = volume;
}

void RecordingBackend::Advance(double seconds) {
    m_now += seconds;
    // The end itself counts as over: a 0.5 s clip started at 2.0 is gone once the clock reads 2.5.
    std::erase_if(m_voices, [&](const Voice& v) { return v.endsAt <= m_now; });
}

std::vector<RecordingBackend::Voice> RecordingBackend::Playing(AudioSourceId source) const {
    std::vector<Voice> out;
    for (const Voice& v : m_voices)
        if (source == 0 || v.source == source) out.push_back(v);
    return out;
}

}  // namespace engine
