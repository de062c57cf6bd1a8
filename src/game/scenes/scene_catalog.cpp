#include "game/scenes/scene_catalog.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "game/game_components.h"
#include "game/scenes/collision_layers.h"
#include "game/scenes/sandbox/building_test_scene.h"
#include "game/scenes/sandbox/demo_scene.h"
#include "game/scenes/sandbox/hud_test_scene.h"

namespace game {

const std::vector<std::string>& BuildList() {
    static const std::vector<std::string> list = {"SceneOpening", "SceneMenu", "Level1",     "Level2",
                                                  "Level3",       "SceneGame", "SceneSplash"};
    return list;
}

void RegisterScenes(engine::Engine& e) {
    RegisterGameComponents(e.Components());
    SetUpCollisionLayers(e.Physics());
    engine::SceneManager& scenes = e.Scenes();
    scenes.SetBuildList(BuildList());
    RegisterDemoScene(scenes);
    RegisterHudTestScene(scenes);
    RegisterBuildingTestScene(scenes);
    // Until each scene's own builder lands, a scene holds a single object named after it, so that
    // loading, scene positions and the frame loop can be exercised end to end.
    for (const std::string& name : BuildList())
        scenes.Register(name, [name](engine::Engine& e) { e.GetWorld().CreateObject(name); });
}

}  // namespace game
