#include "game/scenes/sandbox/building_test_scene.h"

#include "engine/engine.h"
#include "game/player/sc_player.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/sandbox/boss_entrance.h"

namespace game {

void RegisterBuildingTestScene(engine::SceneManager& scenes) {
    scenes.Register("BuildingTest", [](engine::Engine& e) {
        if (!BuildLevelScene(e, LevelFile("building_test"), "BuildingTest")) return;
        engine::World& w = e.GetWorld();
        auto& entrance = w.CreateObject("BossEntrance").AddComponent<BossEntrance>();
        entrance._Boss = w.FindByPath("Boss");
        entrance._player = w.FindObjectOfType<Sc_Player>();
    });
}

}  // namespace game
