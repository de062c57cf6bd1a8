#pragma once
/// Starts the agent's opening walk as soon as the level runs, for scenes that skip the start panel
/// (the test building). The agent leaves the start free to any control or event of the scene; this
/// is that event.
///
/// Ownership: `player` is a scene reference, not owned; null does nothing.

#include "engine/scene/component.h"

namespace game {

class Sc_Player;

class LevelOpening : public engine::Component {
public:
    LevelOpening() = default;

    Sc_Player* player = nullptr;

    void Start() override;
    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
