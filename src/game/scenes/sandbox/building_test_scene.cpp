#include "game/scenes/sandbox/building_test_scene.h"

#include <string>

#include "engine/engine.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"

namespace game {

void RegisterBuildingTestScene(engine::SceneManager& scenes) {
    scenes.Register("BuildingTest", [](engine::Engine& e) {
        BuildLevelScene(e, LevelFile("building_test"), "BuildingTest");
    });
    // The same tower with no gunmen and no charges: to look round the building in peace, and for the
    // walking checks, whose paths a stray shot would cut short.
    scenes.Register("BuildingTour", [](engine::Engine& e) {
        LevelData level;
        std::string error;
        if (ReadLevel(LevelFile("building_test"), level, error)) {
            level.enemies = LevelEnemies{};
            for (LevelFloor& floor : level.floors) floor.dynamite.clear();
            if (BuildLevel(e, level, error)) return;
        }
        e.GetLog().Write("BuildingTour: " + error);
    });
}

}  // namespace game
