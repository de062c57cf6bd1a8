/*
 * Builds the HUD test scene from its JSON settings and hooks the builder up to the scene manager.
 * Loading the scene runs BuildHudTest, which reads the file, builds the camera object with its
 * manager, links that manager into the world and then adds the HUD. The order matters, as linking
 * and the HUD both take the manager that the camera step returns. A step that fails puts its
 * reason in one error string, which the registered builder logs as a fault.
 */
#include "game/scenes/sandbox/hud_test_scene.h"

#include <string>

#include "engine/data/data_directory.h"
#include "engine/data/data_file.h"
#include "engine/engine.h"
#include "game/control/sc_game_manager.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/level_links.h"

namespace game {

namespace {

// Returns false at the first failure with `error` filled in. Objects made before that point stay
// in the world, since nothing here removes them.
bool BuildHudTest(engine::Engine& e, std::string& error) {
    const std::filesystem::path file = HudTestLevelFile();
    const std::string source = file.generic_string();
    std::string text;
    nlohmann::json top;
    if (!engine::ReadTextFile(file, text, error) || !engine::ParseJson(text, source, top, error))
        return false;

    // The same two sections a level file has around its building: "camera" and "manager".
    LevelBuild b(e.GetWorld(), e.Prefabs(), source);
    engine::DataReader& r = b.reader;
    r.Keys(top, "", {"camera", "manager"});
    const nlohmann::json* camera = r.Get(top, "", "camera");
    const nlohmann::json* manager = r.Get(top, "", "manager");
    // The null tests come first in this chain, so neither section is dereferenced when it is
    // missing.
    if (!camera || !manager || !r.Keys(*camera, "camera", {"position", "settings"}) ||
        !r.Keys(*manager, "manager", {"showStartPanel", "settings"}))
        return error = r.Error(), false;
    const engine::Vector3 position = r.Point3(*camera, "camera", "position");
    const bool startPanel = r.Bool(*manager, "manager", "showStartPanel", true);
    // A section without "settings" gets an empty object. The second member is the path of those
    // settings within the file.
    ComponentSettings cameraSettings{camera->value("settings", nlohmann::json::object()), "camera.settings"};
    ComponentSettings managerSettings{manager->value("settings", nlohmann::json::object()),
                                      "manager.settings"};

    LevelCamera level = BuildLevelCamera(b, position, cameraSettings);
    if (level.manager) b.Apply(level.manager->gameObject(), managerSettings);
    // The manager is tested before Finish and again guards everything below, which dereferences it
    // freely.
    if (!level.manager || !b.Finish()) return error = b.Error(), false;
    // No tower and no agent: the camera object is all there is to hand.
    LinkLevel(e.GetWorld(),
              {.manager = level.manager, .camera = &level.manager->transform(), .follow = level.follow});
    if (!BuildLevelHud(e.GetWorld(), *level.manager, -1, error)) return false;
    // Has to follow BuildLevelHud, and tests the pointer because a manager may have no start
    // panel. With showStartPanel absent the flag is true.
    if (level.manager->panelStart) level.manager->panelStart->SetActive(startPanel);
    return true;
}

}  // namespace

std::filesystem::path HudTestLevelFile() {
    return engine::DataDirectory() / "levels" / "hud_test.json";
}

void RegisterHudTestScene(engine::SceneManager& scenes) {
    scenes.Register("HudTest", [](engine::Engine& e) {
        std::string error;
        // A broken data file is a defect of the data: say where, and leave what was built.
        if (!BuildHudTest(e, error)) e.GetLog().Fault("HudTest: " + error);
    });
}

}  // namespace game
