#pragma once
/// The references between a level's components that no designer should write: every component that
/// reports to the referee, asks the spawner or watches the agent is handed them here, once the
/// level is built and before anything in it wakes. Pool members (the gunmen) and the switched-off
/// boss are handed theirs too.
///
/// Nothing here owns anything; the pointers live as long as the scene.

#include <cstddef>

namespace engine {
class World;
}

namespace game {

class LevelReferee;
class Sc_EnemyManager;
class Sc_Player;

/// The level's single instances, as the builder made them (the referee is the game manager);
/// `enemies` may be null (a tower without gunmen).
struct LevelCast {
    LevelReferee* manager = nullptr;
    Sc_Player* agent = nullptr;
    Sc_EnemyManager* enemies = nullptr;
};

/// Hands `cast` to every component of the objects made from `firstNew` on, switched off or not.
void LinkLevel(engine::World& world, size_t firstNew, const LevelCast& cast);

}  // namespace game
