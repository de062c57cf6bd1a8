#pragma once
/// The scene references every level object is handed once the whole level stands: each component
/// that talks to the level's game manager, agent, camera, enemy manager or dynamite manager gets
/// the one the builder made, pool members and the switched-off boss included. A level file names
/// none of them, and no component searches the scene for them.
///
/// Ownership: the pointers are views into the World that owns every object.

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class Sc_Camera;
class Sc_DynamiteManager;
class Sc_EnemyManager;
class Sc_GameManager;
class Sc_Player;

/// The level's one of each; any may be null (a tower without enemies or charges, a sandbox).
struct LevelCast {
    Sc_GameManager* manager = nullptr;
    Sc_Player* agent = nullptr;
    engine::Transform* camera = nullptr;  // the object that carries the manager and the follow
    Sc_Camera* follow = nullptr;
    Sc_EnemyManager* enemies = nullptr;
    Sc_DynamiteManager* dynamite = nullptr;
};

/// Hands `cast` to every component of `world` that refers to one of them.
void LinkLevel(engine::World& world, const LevelCast& cast);

}  // namespace game
