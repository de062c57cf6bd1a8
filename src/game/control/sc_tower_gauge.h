#pragma once
/// Where the agent is in his tower, on the HUD: a counter ("FLOOR 7 · STREET 16", the roof called
/// by its name) and a slim gauge, a shaft from the roof down to the street with a marker for him
/// and one for the boss's floor, dimmed once the boss is beaten. The street is the number that
/// counts: floors are numbered from the roof down, so it is where he must get to.
///
/// Both follow the floor the agent counts himself on and change only when it changes; the line is
/// written into a buffer of the component's own and the markers are moved by their anchors, so a
/// floor change takes nothing from the heap.
///
/// Ownership: scene references the level builder fills in; none is owned. Without an agent (the
/// HUD test scene) the counter and the gauge are switched off. Runs in Update on the frame loop's
/// thread and changes nothing but its own texts, markers and their colours.

#include <array>
#include <climits>
#include <span>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Sc_Player;

class Sc_TowerGauge : public engine::Component {
public:
    Sc_TowerGauge() = default;

    Sc_Player* _player = nullptr;
    /// The counter's plate and its line.
    engine::GameObject* gmCounter = nullptr;
    engine::Text* txFloor = nullptr;
    /// The gauge; the markers are children of its shaft, anchored at their floor's share of its
    /// height (the roof at the top, the street at the bottom).
    engine::GameObject* gmGauge = nullptr;
    engine::RectTransform* rtAgent = nullptr;
    engine::RectTransform* rtBoss = nullptr;
    /// The boss's floor; below 0 for a tower without a boss, whose marker is then switched off.
    int bossFloor = -1;
    /// The boss marker's opacity once he is beaten, against its own when he is not.
    float beatenAlpha = 0.35f;

    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

    /// The counter's line for `floor` of a tower whose street is floor `street`, written into `out`
    /// (cut short if it does not fit).
    static std::string_view FloorLine(int floor, int street, std::span<char> out);
    /// How far down the shaft `floor` lies: 0 the roof, 1 the street; floors beyond either end
    /// stay at it.
    static float ShaftShare(int floor, int street);

private:
    void Show(int floor);
    void ShowBoss(bool beaten);

    int m_shownFloor = INT_MIN;
    int m_bossShown = -1;  // -1 not yet, 0 standing, 1 beaten
    float m_bossAlpha = 1;
    std::array<char, 48> m_line{};
};

}  // namespace game
