#pragma once
/// One end of a staircase. The upper end (child 0 of a floor's staircase object) carries the paths down
/// the stairs, the lower end (child 1) the paths up. All points are world positions; each path in use
/// holds at least four entries. The agent walks entries 1 to 3 of his path, enemies entries 0 to 3.
///
/// Ownership: plain data filled in by the level data; no callbacks and no operations.

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/scene/component.h"

namespace game {

class Sc_Step : public engine::Component {
public:
    Sc_Step() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    /// "Left" or "Right": the agent takes his facing from it when he starts the stairs.
    std::string _Dir = "";
    std::vector<engine::Vector3> posUP;
    std::vector<engine::Vector3> posUPEnemy;
    std::vector<engine::Vector3> posDown;
    std::vector<engine::Vector3> posDownEnemy;

    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
