#pragma once
// A scene of many objects whose components each restart a short sequence every physics step: the
// heaviest steady load of timed sequences a level puts on the engine.

#include "engine/engine.h"
#include "engine/scene/component.h"

namespace testing_support {

class Ticker : public engine::Component {
public:
    int ticks = 0;
    void Start() override { StartCoroutine(IE_TICK()); }
    engine::Sequence IE_TICK() {
        co_await engine::WaitForFixedUpdate{};
        ++ticks;
        StartCoroutine(IE_TICK());
    }
};

inline void BuildTickerScene(engine::Engine& e, int count) {
    e.Scenes().Register("TickerScene", [count](engine::Engine& eng) {
        for (int i = 0; i < count; ++i) eng.GetWorld().CreateObject("Ticker").AddComponent<Ticker>();
    });
    e.Scenes().LoadScene("TickerScene");
}

}  // namespace testing_support
