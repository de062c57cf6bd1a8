#pragma once
// The engine's audio system playing into a recorder, loaded with silent clips under the game's
// names, so a test sees which sounds were asked for without any device.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"

namespace testing_support {

inline engine::AudioClip Silence(std::string name, double seconds) {
    return {std::move(name), 1, false,
            std::vector<int16_t>(size_t(seconds * engine::AudioClip::kSampleRate))};
}

/// An audio system whose backend only records; `recorder` is that backend.
inline std::unique_ptr<engine::AudioSystem> RecordingAudio(engine::RecordingBackend*& recorder) {
    auto backend = std::make_unique<engine::RecordingBackend>();
    recorder = backend.get();
    return std::make_unique<engine::AudioSystem>(std::move(backend));
}

/// A hundredth of a second of silence under each name: enough for a one-shot to be heard of.
inline void AddShortClips(engine::AudioSystem& audio, std::initializer_list<const char*> names) {
    for (const char* name : names)
        audio.AddClip(engine::AudioClip{.name = name, .samples = std::vector<int16_t>(441)});
}

/// The clips played as one-shots, in order.
inline std::vector<std::string> OneShots(const engine::RecordingBackend& recorder) {
    std::vector<std::string> out;
    for (const auto& ev : recorder.Events())
        if (ev.call == engine::RecordingBackend::Call::OneShot) out.push_back(ev.clip);
    return out;
}

inline int OneShotsOf(const engine::RecordingBackend& recorder, const std::string& clip) {
    const std::vector<std::string> all = OneShots(recorder);
    return static_cast<int>(std::count(all.begin(), all.end(), clip));
}

}  // namespace testing_support
