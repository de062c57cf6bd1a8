/*
 * Finds a door for an enemy and passes it to the spawner. ChooseDoor settles on a side, then
 * PickDoor draws a door there after the next physics step. A draw that fails starts a new
 * sequence, on the same side or the other, carrying the same `b`, until HandOver delivers the door
 * or both sides prove empty. Sequences running together share the last index given on each side.
 */
#include "game/building/sc_floor.h"

#include <algorithm>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "game/building/enemy_spawner.h"

namespace game {

bool Sc_Floor::IsUsable(const engine::GameObject* door) {
    if (!door) return false;
    const engine::Transform* parent = door->transform().Parent();
    const engine::Transform* grand = parent ? parent->Parent() : nullptr;
    // Only the ancestor's own switch withdraws a door; a door built without one is always in use.
    return !grand || grand->gameObject().ActiveSelf();
}

// An empty side is never drawn: with no left doors the request goes right, and the reverse.
// Otherwise the draw gives 0 or 1, an even chance for each side.
void Sc_Floor::ChooseDoor(int b) {
    if (DoorLeft.empty()) {
        StartCoroutine(IE_RandomRight(b));
    } else if (DoorRight.empty()) {
        StartCoroutine(IE_RandomLeft(b));
    } else if (Rand().Range(0, 2) == 1) {
        StartCoroutine(IE_RandomRight(b));
    } else {
        StartCoroutine(IE_RandomLeft(b));
    }
}

// Fixes only the side tried first; an empty side, or a single unusable door, still passes the
// request to the other side.
void Sc_Floor::RandomLeft(int b) {
    StartCoroutine(IE_RandomLeft(b));
}

void Sc_Floor::RandomRight(int b) {
    StartCoroutine(IE_RandomRight(b));
}

void Sc_Floor::CheckDoor() {}

engine::Sequence Sc_Floor::IE_RandomLeft(int b) {
    return PickDoor(true, b);
}

engine::Sequence Sc_Floor::IE_RandomRight(int b) {
    return PickDoor(false, b);
}

engine::Sequence Sc_Floor::PickDoor(bool left, int b) {
    // Every retry is a new sequence that waits here first, so repeated draws are spread over
    // physics steps instead of looping within one.
    co_await engine::WaitForFixedUpdate{};
    Print(left ? "LeftDoor" : "RightDoor");
    const std::vector<engine::GameObject*>& side = left ? DoorLeft : DoorRight;
    const std::vector<engine::GameObject*>& other = left ? DoorRight : DoorLeft;
    const std::string_view sideName = left ? "Left" : "Right";
    // A reference, so a pick made here is at once the one that other sequences on this side avoid.
    int& last = left ? rndL : rndR;

    if (side.empty()) {
        // Reached only through the other side's hand-off; bouncing back between two sides that
        // cannot both be empty keeps the request alive, with nothing anywhere it simply ends.
        if (!other.empty()) StartCoroutine(left ? IE_RandomRight(b) : IE_RandomLeft(b));
        co_return;
    }
    if (side.size() == 1) {
        // With one door there is nothing to draw, so the last index is neither checked nor
        // changed.
        if (IsUsable(side[0]))
            HandOver(*side[0], b, sideName);
        else
            StartCoroutine(left ? IE_RandomRight(b) : IE_RandomLeft(b));
        co_return;
    }

    if (left) Print("LeftDoor1");
    const int count = static_cast<int>(side.size());
    int a = 0;
    if (_Floor > kCountAllDoorsAbove) {
        a = count;
    } else {
        // `a` decides only whether a repeat is refused; the draw below still covers the whole
        // side, including doors past the counted ones.
        for (int i = 0; i < std::min(count, kCountedDoors); ++i)
            if (IsUsable(side[static_cast<std::size_t>(i)])) ++a;
    }
    const int r = Rand().Range(0, count);
    engine::GameObject* pick = side[static_cast<std::size_t>(r)];
    // With `a` = 2 and `last` = 1, drawing 1 again forces a new draw. With `a` = 1 the repeat is
    // allowed, since refusing it could leave the only usable door out of reach.
    if ((a >= 2 && r == last) || !IsUsable(pick)) {
        if (left) Print("LeftDoor2");
        StartCoroutine(left ? IE_RandomLeft(b) : IE_RandomRight(b));
        co_return;
    }
    if (left) Print("LeftDoor3");
    // Recorded only for a door that is really given, so rejected draws do not affect the next
    // choice.
    last = r;
    HandOver(*pick, b, sideName);
}

void Sc_Floor::HandOver(engine::GameObject& door, int b, std::string_view side) {
    // Without a spawner the request ends here and is not retried.
    if (!_scEnemyManager) return;
    switch (b) {
        case 0:
            _scEnemyManager->CreateEnemy(&door, side);
            break;
        case 1:
            _scEnemyManager->CreateEnemy2(&door, side);
            break;
        case 2:
            _scEnemyManager->CreateEnemy3(&door, side);
            break;
        default:
            break;  // not a spawn channel: nobody is waiting for this door
    }
}

void Sc_Floor::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("_Floor", _Floor);
    in.RefList("DoorLeft", DoorLeft);
    in.RefList("DoorRight", DoorRight);
    in.Ref("stepRight", stepRight);
    in.Ref("stepLeft", stepLeft);
    in.Ref("_scEnemyManager", _scEnemyManager);
    in.Field("rndL", rndL);
    in.Field("rndR", rndR);
    if (!in.WantsFields()) return;
    in.Value("DoorLeftCount", static_cast<int>(DoorLeft.size()));
    in.Value("DoorRightCount", static_cast<int>(DoorRight.size()));
    const auto usable = [](const std::vector<engine::GameObject*>& doors) {
        // Counts usable doors over the whole side, so the figure can be higher than the `a`
        // PickDoor works with on lower floors.
        return static_cast<int>(std::count_if(doors.begin(), doors.end(), IsUsable));
    };
    in.Value("DoorLeftUsable", usable(DoorLeft));
    in.Value("DoorRightUsable", usable(DoorRight));
    in.Value("hasStepLeft", stepLeft != nullptr);
    in.Value("hasStepRight", stepRight != nullptr);
}

}  // namespace game
