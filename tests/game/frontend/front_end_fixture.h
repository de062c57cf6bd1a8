#pragma once
// The game's real scenes on an engine with an in-memory store (or a store file, for tests that
// look at the saved rows themselves), stepped at 60 frames a second.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace testing_support {

class FrontEnd {
public:
    explicit FrontEnd(std::filesystem::path dataDir = {})
        : e(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = std::move(dataDir)}) {
        game::RegisterScenes(e);
    }
    void Load(const char* scene) {
        e.Scenes().LoadScene(scene);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(1.0 / 60.0);
    }
    /// Frames until `done` holds, at most `seconds` of them; whether it came true.
    bool Until(const std::function<bool()>& done, double seconds) { return FramesUntil(e, done, seconds); }
    double SecondsUntil(const std::function<bool()>& done, double seconds) {
        const double start = e.Time().time();
        return Until(done, seconds) ? e.Time().time() - start : -1;
    }
    const std::string& Scene() { return e.Scenes().ActiveName(); }
    engine::SettingsStore& Store() { return e.Store(); }
    template <typename T>
    T* Find() {
        return e.GetWorld().FindObjectOfType<T>();
    }

    engine::Engine e;
};

}  // namespace testing_support
