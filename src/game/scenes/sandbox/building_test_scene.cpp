#include "game/scenes/sandbox/building_test_scene.h"

#include "engine/engine.h"
#include "game/scenes/level_builder.h"

namespace game {

void RegisterBuildingTestScene(engine::SceneManager& scenes) {
    scenes.Register("BuildingTest", [](engine::Engine& e) {
        BuildLevelScene(e, LevelFile("building_test"), "BuildingTest");
    });
}

}  // namespace game
