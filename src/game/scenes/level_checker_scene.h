#pragma once
/// The level a checked file builds, for the checker's rules that look at what the components got:
/// the level's settings over their prefabs' own, what the builder derived and handed. The scene is
/// built in an engine of its own that never runs a frame.

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

struct LevelData;
class Sc_Camera;
class Sc_Door;
class Sc_Elevator;
class Sc_EnemyManager;
class Sc_GameManager;
class Sc_Player;
class Sc_Step;

struct BuiltLevel {
    BuiltLevel();
    ~BuiltLevel();

    std::unique_ptr<engine::Engine> engine;
    const Sc_Player* agent = nullptr;
    const Sc_GameManager* manager = nullptr;
    const Sc_Camera* follow = nullptr;
    const Sc_EnemyManager* enemies = nullptr;           // null in a tower without enemies
    const engine::GameObject* boss = nullptr;           // null in a tower without a boss
    std::vector<const Sc_Elevator*> elevators;          // in data order
    std::vector<const Sc_Door*> doors;                  // in data order
    std::vector<std::array<const Sc_Step*, 2>> stairs;  // upper and lower end, in data order
};

/// Builds `level`; false with the builder's one line in `error` when it builds nothing.
bool BuildForCheck(const LevelData& level, BuiltLevel& out, std::string& error);

/// The elevator's name, as the file and the checker's lines call it.
std::string NameOf(const Sc_Elevator& el);

}  // namespace game
