#pragma once
/// BuildingTest's stand-in for the enemy manager's boss entrance: the sandbox tower is far shorter
/// than the game's towers, whose boss floors the manager knows by level, so the tower brings its
/// boss in itself once the agent first reaches his floor — the same way the manager does: on the
/// side away from the agent, at x = ±11, facing right, then the walk-in.
///
/// Ownership: `_Boss` and `_player` are scene references, never owned. Runs in Update on the frame
/// loop and does its work once.

#include "engine/scene/component.h"

namespace game {

class Sc_Player;

class BossEntrance : public engine::Component {
public:
    engine::GameObject* _Boss = nullptr;
    Sc_Player* _player = nullptr;
    bool makeBoss = true;

    void Update() override;
    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
