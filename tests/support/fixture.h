#pragma once
// A small engine with one test scene, built by a lambda, loaded and stepped at 60 frames a second.

#include <functional>
#include <string_view>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace testing_support {

inline engine::EngineConfig QuietConfig() {
    engine::EngineConfig c;
    c.seed = 1;
    c.echoLog = false;
    return c;
}

/// Frames of 1/60 s until `done` holds, at most `seconds` of them; whether it came true.
inline bool FramesUntil(engine::Engine& e, const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        e.RunFrame(1.0 / 60.0);
    }
    return done();
}

/// How many objects tagged `tag` are in the world and not on their way out.
inline int LiveTagged(const engine::World& w, std::string_view tag) {
    int n = 0;
    for (const auto& o : w.Objects()) n += o->CompareTag(tag) && !o->IsDestroyed();
    return n;
}

class EngineFixture {
public:
    EngineFixture() : e(QuietConfig()) {}

    /// Registers `build` as scene "Test", and runs the frame that loads it.
    void Load(std::function<void(engine::World&)> build, const char* name = "Test") {
        e.Scenes().Register(name, [build](engine::Engine& eng) { build(eng.GetWorld()); });
        e.Scenes().LoadScene(name);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(1.0 / 60.0);
    }
    /// As many frames as fit in `s` seconds, to the nearest.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    bool Until(const std::function<bool()>& done, double seconds) { return FramesUntil(e, done, seconds); }
    engine::World& world() { return e.GetWorld(); }

    engine::Engine e;
};

}  // namespace testing_support
