#include "game/scenes/level_hud.h"

#include <memory>

#include "engine/data/data_directory.h"
#include "engine/data/data_file.h"
#include "engine/data/field_io.h"
#include "engine/engine.h"
#include "engine/render/world_texts.h"
#include "engine/scene/prefab.h"
#include "game/control/sc_game_manager.h"
#include "game/control/sc_hints.h"
#include "game/control/sc_tower_gauge.h"
#include "game/player/sc_camera.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/ui_builder.h"
#include "game/services/sc_ad_video.h"
#include "game/services/sc_audio_manager.h"

namespace game {

LevelCamera BuildLevelCamera(LevelBuild& b, engine::Vector3 position, const ComponentSettings& settings) {
    BuildAudioManager(b.world);
    b.Spawn("ad_banner");
    engine::GameObject* video = b.Spawn("ad_video");
    std::string error;
    // The camera's game manager names the template, so it must be there first.
    if (auto money = b.world.engine().Prefabs().Get("money", error))
        money->AddTemplate(b.world, "Money");
    else
        b.reader.Fail("", error);

    // The camera carries the referee too: the end-floor flow reaches the follow through it.
    engine::GameObject* camera = b.Spawn("level_camera");
    if (!camera) return {};
    // The points won rise as texts held on the camera's object; made with the level, so the first
    // score of a run adds no component in the middle of play.
    camera->AddComponent<engine::WorldTexts>();
    camera->transform().SetPosition(position);
    if (!b.Apply(*camera, settings)) return {};
    auto* manager = camera->GetComponent<Sc_GameManager>();
    if (Sc_AdVideo* adVideo = video ? video->GetComponent<Sc_AdVideo>() : nullptr)
        adVideo->_rewards = manager;
    return {manager, camera->GetComponent<Sc_Camera>()};
}

bool BuildLevelHud(engine::World& world, Sc_GameManager& m, int bossFloor, std::string& error) {
    UiBuilder ui(world);
    const std::filesystem::path dir = engine::DataDirectory() / "ui";
    if (!ui.BuildFile(dir / "hud.json", error)) return false;
    const size_t firstPanelObject = world.Objects().size();
    if (!ui.BuildFile(dir / "panels.json", error)) return false;
    // The HUD's own parts that read the agent ride on the manager's object, so one settings file
    // wires all of the HUD.
    auto& gauge = m.gameObject().AddComponent<Sc_TowerGauge>();
    auto& hints = m.gameObject().AddComponent<Sc_Hints>();

    const std::filesystem::path file = dir / "hud_manager.json";
    std::string text;
    nlohmann::json settings;
    if (!engine::ReadTextFile(file, text, error) ||
        !engine::ParseJson(text, file.generic_string(), settings, error))
        return false;
    engine::DataReader reader(file.generic_string());
    engine::ReferenceResolver refs;
    if (!engine::ReadComponentBlocks(m.gameObject(), settings, "", reader, refs, nullptr) ||
        !refs.Resolve(world, reader))
        return error = reader.Error(), false;

    // Door icons: every child of the strip is one icon, so the start value follows the data.
    engine::GameObject* strip = world.FindByPath("HUD/DoorPlate/Doors");
    if (!strip) return error = "data/ui/hud.json: no door icon strip at HUD/DoorPlate/Doors", false;
    m.gm_Doors.clear();
    for (int i = 0; i < strip->transform().ChildCount(); ++i)
        m.gm_Doors.push_back(&strip->transform().GetChild(i)->gameObject());
    m.doors = static_cast<int>(m.gm_Doors.size()) - 1;

    gauge._player = m._player;
    gauge.bossFloor = bossFloor;
    hints._player = m._player;
    hints._manager = &m;
    // Every panel is a root of its file; while one is up, no hint starts.
    hints.panels.clear();
    for (size_t i = firstPanelObject; i < world.Objects().size(); ++i)
        if (!world.Objects()[i]->transform().Parent()) hints.panels.push_back(world.Objects()[i].get());
    return true;
}

}  // namespace game
