#pragma once
/// "BuildingTest": a short tower from data/levels/building_test.json to walk, ride, climb, visit doors,
/// fight, fall and arrive in, with gunmen, a charge and a boss on the floor above the lowest storey;
/// "BuildingTour": the same tower without its gunmen and its charges. Registered by name only;
/// neither is in the build list.

namespace engine {
class SceneManager;
}  // namespace engine

namespace game {

void RegisterBuildingTestScene(engine::SceneManager& scenes);

}  // namespace game
