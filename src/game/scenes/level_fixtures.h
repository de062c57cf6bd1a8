#pragma once
/// The building's fixtures put into a scene from a level's layout: backdrop, floors with their slabs,
/// back walls, lights and enemy doors, outer walls, entry doors, staircases, elevators and the car,
/// and the fight's fixtures: the enemy manager with its pools, the dynamite charges.
/// Every object is a copy of a prefab (data/prefabs); the layout decides where it stands and how
/// big it is, and the level's component settings are applied on top. The agent, camera and HUD are
/// made by level_builder.cpp.
///
/// Ownership: every object belongs to the World; the pointers are views for the builder.

#include <vector>

namespace game {

class LevelBuild;
struct LevelData;
class Sc_DynamiteManager;
class Sc_Elevator;
class Sc_EnemyManager;
class Sc_Floor;

struct LevelFixtures {
    std::vector<Sc_Elevator*> elevators;            // data order
    Sc_EnemyManager* enemyManager = nullptr;        // null in a tower without enemies
    Sc_DynamiteManager* dynamiteManager = nullptr;  // null in a tower without charges
};

/// Builds every fixture of `level`; false once a prefab or a setting fails (see build.Error()).
bool BuildLevelFixtures(LevelBuild& build, const LevelData& level, LevelFixtures& out);

}  // namespace game
