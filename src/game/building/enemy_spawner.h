#pragma once
/// The level's spawner as the floors, the charges and the agent reach it: a floor hands over the
/// door it chose, the agent tells of his change of floor, a charge clears its floor of gunmen.
/// Sc_EnemyManager implements it; the level builder hands it to the floors, the charges and the
/// agent.
///
/// Calls come from Update handlers and timed sequences, on the frame loop's thread.

#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class EnemySpawner {
public:
    /// A change of floor: `f1` is the new floor number minus 1; `b1` is handed on and never read.
    virtual void MakeEnemy(int f1, bool b1) = 0;
    /// A floor's door choice for channel 1, 2 or 3: `door` is the leaf, `side` "Left" or "Right".
    virtual void CreateEnemy(engine::GameObject* door, std::string_view side) = 0;
    virtual void CreateEnemy2(engine::GameObject* door, std::string_view side) = 0;
    virtual void CreateEnemy3(engine::GameObject* door, std::string_view side) = 0;
    /// A charge went off on floor `f`: every gunman in play there dies.
    virtual void BlastFloor(int f) = 0;

protected:
    ~EnemySpawner() = default;
};

}  // namespace game
