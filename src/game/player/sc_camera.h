#pragma once
/// Follows the agent's height with the level's camera: it moves the transform of the object it sits
/// on (which also holds the renderer's Camera and the game manager). The horizontal position drifts
/// to `offset` x and stays there; the height never goes below the current lower bound.
///
/// Ownership: `target` is a scene reference, not owned; while it is null the camera holds still.
/// The game manager sets `allowEndFloor` once the way to the street opens; nothing clears it.
/// Runs in the physics step.

#include "engine/math.h"
#include "engine/scene/component.h"

namespace game {

class Sc_Camera : public engine::Component {
public:
    /// Smoothing once the end floor is open: slow enough to let the street come into view gently.
    static constexpr float kEndFloorSmoothing = 0.015f;

    bool allowEndFloor = false;
    engine::Transform* target = nullptr;
    float smothSp = 0.125f;
    engine::Vector3 offset{0, 0, 0};
    float endFloor = 0;
    float endFloor2 = 0;

    void FixedUpdate() override;
    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
