#include "game/scenes/sandbox/building_test_scene.h"

#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/sandbox/boss_entrance.h"

namespace game {

namespace {

/// What the sandbox tower needs beyond its level file. It is far shorter than the game's towers,
/// whose boss floors the enemy manager knows by level, so it brings its boss in itself; and started
/// straight from the command line it plays as the first level.
void FinishSandboxTower(engine::World& w) {
    engine::SettingsStore& prefs = w.engine().Store();
    if (!prefs.HasKey(keys::kLevel)) prefs.SetInt(keys::kLevel, 1);
    auto& entrance = w.CreateObject("BossEntrance").AddComponent<BossEntrance>();
    entrance._Boss = w.FindByPath("Boss");
    entrance._player = w.FindObjectOfType<Sc_Player>();
}

}  // namespace

void RegisterBuildingTestScene(engine::SceneManager& scenes) {
    scenes.Register("BuildingTest", [](engine::Engine& e) {
        if (BuildLevelScene(e, LevelFile("building_test"), "BuildingTest")) FinishSandboxTower(e.GetWorld());
    });
    // The same tower with no gunmen and no charges: to look round the building in peace, and for the
    // walking checks, whose paths a stray shot would cut short.
    scenes.Register("BuildingTour", [](engine::Engine& e) {
        LevelData level;
        std::string error;
        if (ReadLevel(LevelFile("building_test"), level, error)) {
            level.enemies = LevelEnemies{};
            for (LevelFloor& floor : level.floors) floor.dynamite.clear();
            if (BuildLevel(e, level, error)) return FinishSandboxTower(e.GetWorld());
        }
        e.GetLog().Fault("BuildingTour: " + error);
    });
}

}  // namespace game
