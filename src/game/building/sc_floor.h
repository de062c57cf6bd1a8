#pragma once
/// One storey of the building: its enemy doors on each half and its two staircases. The enemy manager
/// asks it for a door with ChooseDoor(b); the floor picks a side, then a usable door on that side
/// (avoiding the one it gave last while the side has two or more usable doors), and hands it back
/// through CreateEnemy / CreateEnemy2 / CreateEnemy3 for b = 0 / 1 / 2. A door is usable while the
/// object two levels above it (its parent's parent) is itself switched on.
///
/// Ownership: door leaves, staircases and the enemy manager are scene references, not owned. The door
/// sequences resume after physics steps and may run several at a time; they share `rndL` and `rndR`.

#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace engine {
class GameObject;
}

namespace game {

class EnemySpawner;

class Sc_Floor : public engine::Component {
public:
    /// Above this floor number every door of a side counts towards avoiding the last one used.
    static constexpr int kCountAllDoorsAbove = 10;
    /// Below it only the first three doors of a side are counted.
    static constexpr int kCountedDoors = 3;

    Sc_Floor() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    int _Floor = 0;
    std::vector<engine::GameObject*> DoorLeft;
    std::vector<engine::GameObject*> DoorRight;
    engine::GameObject* stepRight = nullptr;
    engine::GameObject* stepLeft = nullptr;
    EnemySpawner* _scEnemyManager = nullptr;
    int rndL = -1;
    int rndR = -1;

    // --- Lifecycle ------------------------------------------------------------------------------
    void Inspect(engine::Inspector& in) override;

    // --- Called by the enemy manager ------------------------------------------------------------
    /// Picks a side and starts its door sequence for spawn code `b` (0, 1, 2; anything else ends
    /// without a hand-over).
    void ChooseDoor(int b);
    void RandomLeft(int b);
    void RandomRight(int b);
    /// A floor keeps no door state worth checking; it answers the call and changes nothing.
    void CheckDoor();

    engine::Sequence IE_RandomLeft(int b);
    engine::Sequence IE_RandomRight(int b);

    /// The door's parent's parent is switched on by its own flag.
    static bool IsUsable(const engine::GameObject* door);

private:
    engine::Sequence PickDoor(bool left, int b);
    void HandOver(engine::GameObject& door, int b, std::string_view side);
};

}  // namespace game
