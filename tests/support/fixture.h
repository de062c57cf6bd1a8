#pragma once
// A small engine with one test scene, built by a lambda, loaded and stepped at 60 frames a second.

#include <functional>

#include "engine/engine.h"

namespace testing_support {

inline engine::EngineConfig QuietConfig() {
    engine::EngineConfig c;
    c.seed = 1;
    c.echoLog = false;
    return c;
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
    engine::World& world() { return e.GetWorld(); }

    engine::Engine e;
};

}  // namespace testing_support
