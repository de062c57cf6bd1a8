#pragma once
// A hand-built agent's two probes, the feet and the head, and the layers each of his ground masks
// looks for, in the order the agent's prefab lists them.

#include "engine/physics/layers.h"
#include "engine/scene/game_object.h"
#include "game/player/sc_player.h"

namespace testing_support {

inline void GiveProbes(game::Sc_Player& p, engine::Transform& feet, engine::Transform& head) {
    using engine::Layer;
    using engine::LayerMask;
    p.groundCheck = &feet;
    p.groundCheckLose = &head;
    p.groundCheckRadius = 0.1f;
    p.groundCheckRadius2 = 0.1f;
    p.whatIsGround = {LayerMask(Layer::Ground),    LayerMask(Layer::Elevator),
                      LayerMask(Layer::StairUp),   LayerMask(Layer::StairDown),
                      LayerMask(Layer::EntryDoor), LayerMask(Layer::ElevatorJump)};
}

}  // namespace testing_support
