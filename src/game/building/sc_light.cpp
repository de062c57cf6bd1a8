#include "game/building/sc_light.h"

#include "engine/published.h"

namespace game {

namespace {
// Long enough to see it drop to the floor below.
constexpr float kRemoveAfter = 1.5f;
}  // namespace

void Sc_Light::SetStart() {
    StartCoroutine(IE_REMOVE());
}

engine::Sequence Sc_Light::IE_REMOVE() {
    co_await engine::WaitForSeconds{kRemoveAfter};
    Destroy(gameObject());
}

void Sc_Light::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Operation("SetStart", [this] { SetStart(); });
}

}  // namespace game
