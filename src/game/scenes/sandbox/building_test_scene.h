#pragma once
/// "BuildingTest": a short tower from data/levels/building_test.json to walk, ride, climb, visit doors,
/// fall and arrive in, with a boss on the floor above the lowest storey and no gunmen. Registered by
/// name only; it is not in the build list.

namespace engine {
class SceneManager;
}  // namespace engine

namespace game {

void RegisterBuildingTestScene(engine::SceneManager& scenes);

}  // namespace game
