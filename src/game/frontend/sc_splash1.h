#pragma once
/// The opening scene, the first of the build list: asks for the game's 1920x1080 full screen, shows
/// its studio mark `_Act` a moment later and moves on to "SceneSplash". A press of any kind (a key,
/// a pad button, a click, a tap) moves on at once; left alone the timeline is kept.
///
/// `_Act` is a scene reference the builder fills in and may be null.

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace game {

class Sc_Splash1 : public engine::Component {
public:
    engine::GameObject* _Act = nullptr;

    engine::Sequence IE_LOAD1();
    engine::Sequence IE_LOAD();
    /// Goes on to the splash scene now; later calls do nothing.
    void Skip();

    void Awake() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

private:
    uint32_t m_presses = 0;
    bool m_leaving = false;
};

}  // namespace game
