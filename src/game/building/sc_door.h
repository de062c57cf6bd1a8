#pragma once
/// An entry door the agent can walk into and come back out of, once per level, for points. The agent
/// drives the visit (SetStart going in, SetEnd once inside, SetStart going out, SetEnd2 once out);
/// this component only swings the leaf and, 0.6 s after the visit, shows the visited pictures.
///
/// Ownership: `_anim`, `door` and the two `doors` renderers are scene references, not owned; any may
/// be null in a partial scene and every use checks. `sprDoors` names the visited pictures.

#include <array>
#include <string>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Sc_Door : public engine::Component {
public:
    /// How far the leaf turns about the vertical axis when it swings open.
    static constexpr float kOpenAngle = 55.0f;
    /// How long the visit effect shows before the door takes its visited look.
    static constexpr float kVisitedDelay = 0.6f;

    Sc_Door() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    /// "Left" or "Right": the agent's facing for the visit.
    std::string _Dir = "";
    engine::GameObject* _anim = nullptr;
    engine::GameObject* door = nullptr;
    float posXdoor = 0;
    std::array<engine::SpriteRenderer*, 2> doors{};
    std::array<std::string, 2> sprDoors;
    engine::Vector3 posOn{};
    engine::Vector3 posLeft{};
    /// The door can still be entered; false for good once the agent has come back out.
    bool open = true;

    void Inspect(engine::Inspector& in) override;

    // --- Called by the agent --------------------------------------------------------------------
    /// Swings the leaf open.
    void SetStart();
    /// Swings the leaf shut.
    void SetEnd();
    /// Shuts the leaf after the visit, marks the door visited and starts IE_END.
    void SetEnd2();
    /// Waits 0.6 s, then shows the visited pictures and hides the effect.
    engine::Sequence IE_END();
};

}  // namespace game
