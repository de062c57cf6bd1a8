#pragma once
/// The building's fixtures put into a scene from a level's layout: backdrop, floors with their slabs,
/// back walls, lights and enemy doors, outer walls, entry doors, staircases, elevators and the car.
/// The agent, camera and HUD are wired up by level_builder.cpp, which hands the pieces below on.
///
/// Ownership: every object belongs to the World; the pointers are views for wiring the references.

#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

struct LevelData;
class Sc_Door;
class Sc_Elevator;
class Sc_Floor;

struct LevelFixtures {
    std::vector<Sc_Floor*> floors;        // data order
    std::vector<Sc_Elevator*> elevators;  // data order
    std::vector<Sc_Door*> entryDoors;
    engine::GameObject* upGround = nullptr;
    engine::GameObject* velkor = nullptr;
};

/// Builds every fixture of `level`; the data was checked when it was read, so this cannot fail.
void BuildLevelFixtures(engine::World& world, const LevelData& level, LevelFixtures& out);

}  // namespace game
