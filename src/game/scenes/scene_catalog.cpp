/*
 * Holds the table of loadable scenes and ties each name to the code that builds it. RegisterScenes
 * prepares an engine with component classes, collision layers and scene builders, while SceneNames
 * runs the same builder registration on a throwaway manager just to read the names back. Sharing
 * that one path keeps the list of names in step with what can be loaded.
 */
#include "game/scenes/scene_catalog.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "game/scenes/collision_layers.h"
#include "game/scenes/front_end_scenes.h"
#include "game/scenes/game_components.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/sandbox/building_test_scene.h"
#include "game/scenes/sandbox/demo_scene.h"
#include "game/scenes/sandbox/hud_test_scene.h"

namespace game {

const std::vector<std::string>& BuildList() {
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const std::vector<std::string> list = {"SceneOpening", "SceneMenu", "Level1",     "Level2",
                                                  "Level3",       "SceneGame", "SceneSplash"};
    return list;
}

const std::vector<LevelScene>& LevelScenes() {
    static const std::vector<LevelScene> list = {
        {"Level1", "level1"}, {"Level2", "level2"}, {"Level3", "level3"}, {"SceneGame", "scene_game"}};
    return list;
}

namespace {

// Registering only stores each builder; nothing is built, so any scene manager will do.
void RegisterSceneBuilders(engine::SceneManager& scenes) {
    scenes.SetBuildList(BuildList());
    RegisterDemoScene(scenes);
    RegisterHudTestScene(scenes);
    RegisterBuildingTestScene(scenes);
    RegisterFrontEndScenes(scenes);
    // Each builder captures its own copy of the entry, so loading "SceneGame" later still finds
    // the file name "scene_game".
    for (const LevelScene& level : LevelScenes())
        scenes.Register(level.scene, [level](engine::Engine& e) {
            BuildLevelScene(e, LevelFile(level.file), level.scene);
        });
}

}  // namespace

void RegisterScenes(engine::Engine& e) {
    RegisterGameComponents(e.Components());
    SetUpCollisionLayers(e.Physics());
    RegisterSceneBuilders(e.Scenes());
}

std::vector<std::string> SceneNames() {
    engine::SceneManager scenes;
    RegisterSceneBuilders(scenes);
    std::vector<std::string> names = scenes.BuildList();
    // Level scenes are both in the build list and registered, so names already present are
    // skipped: "Level1" appears once, while "HudTest" is added at the end.
    for (const std::string& n : scenes.Names())
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    return names;
}

}  // namespace game
