#include "game/scenes/level_builder.h"

#include "engine/data_directory.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/text.h"
#include "game/building/sc_elevator.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"
#include "game/scenes/hud_test_scene.h"
#include "game/scenes/level_data.h"
#include "game/scenes/level_fixtures.h"
#include "game/scenes/level_opening.h"
#include "game/scenes/ui_builder.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

Sc_Elevator* ByName(const LevelData& d, const LevelFixtures& f, const std::string& name) {
    for (size_t i = 0; i < d.elevators.size(); ++i)
        if (d.elevators[i].name == name) return f.elevators[i];
    return nullptr;
}

engine::BoxCollider2D& Box(GameObject& o, const LevelBox& b) {
    return o.AddComponent<engine::BoxCollider2D>(b.size, b.center);
}

/// The agent: body, the standing and the crouching box, his skeleton, two probe points and the
/// bullet pool's holder at his muzzle. Null with `error` when the skeleton cannot be read.
Sc_Player* BuildAgent(engine::World& w, const LevelData& d, const LevelFixtures& f, std::string& error) {
    const LevelAgent& a = d.agent;
    engine::SkeletonLoadResult skeleton = engine::LoadSkeletonData(engine::DataDirectory() / a.skeleton);
    if (!skeleton) {
        error = skeleton.error;
        return nullptr;
    }
    GameObject& agent = w.CreateObject("Agent");
    agent.SetTag("Player");
    agent.SetLayer(engine::Layer::Player);
    agent.transform().SetPosition(a.position);
    auto& player = agent.AddComponent<Sc_Player>();
    player.rb = &agent.AddComponent<engine::Rigidbody2D>(engine::BodyType2D::Dynamic);
    player._collider[0] = &Box(agent, a.standing);
    player._collider[1] = &Box(agent, a.crouching);
    player._collider[1]->SetEnabled(false);
    player.skA = &agent.AddComponent<engine::SkeletonAnimation>(skeleton.data);

    GameObject& probe = w.CreateObject("GroundCheck", &agent);
    probe.transform().SetLocalPosition({a.groundCheck.x, a.groundCheck.y, 0});
    GameObject& probeLose = w.CreateObject("GroundCheckLose", &agent);
    probeLose.transform().SetLocalPosition({a.groundCheckLose.x, a.groundCheckLose.y, 0});
    GameObject& bullets = w.CreateObject("Bullet", &agent);
    bullets.transform().SetLocalPosition({a.muzzle.x, a.muzzle.y, 0});

    player.endFloor = d.endFloor;
    player.startFloor = d.startFloor;
    player.betFloor = d.betFloor;
    player.posXFloor.assign(static_cast<size_t>(d.endFloor) + 1, a.position.x);
    player.posStart = a.posStart;
    player.elStart = ByName(d, f, a.startElevator);
    for (const std::string& name : a.endElevators) player._ElevatorsEndFloor.push_back(ByName(d, f, name));
    player.gmVelkor = f.velkor;
    player._upGround = f.upGround;
    player.xCar = d.xCar;
    player.yWin = a.yWin;
    player.dieBoss = a.dieBoss;
    player.groundCheck = &probe.transform();
    player.groundCheckLose = &probeLose.transform();
    player.groundCheckRadius = a.groundCheckRadius;
    player.groundCheckRadius2 = a.groundCheckRadius2;
    player.whatIsGround = a.whatIsGround;
    player.spRun = a.spRun;
    player.spRot = a.spRot;
    player.Bullet = &bullets;
    return &player;
}

/// The level's own controls (fire, jump, invisibility, the down hint, the read-out) come from the
/// level file in the UI builder's format; the agent must exist first, since they are bound to him.
bool BuildControls(engine::World& w, const LevelData& d, Sc_Player& player, std::string& error) {
    if (d.controls.empty()) return true;
    UiBuilder ui(w);
    const nlohmann::json file = {{"objects", d.controls}};
    if (!ui.BuildText(file.dump(), d.file + ": controls", error)) return false;
    player.DownBtn = ui.Ref("DownBtn");
    player.gmInvisible = ui.Ref("gmInvisible");
    player.tx_Test = ui.RefText("tx_Test");
    return true;
}

}  // namespace

std::filesystem::path LevelFile(std::string_view name) {
    return engine::DataDirectory() / "levels" / (std::string(name) + ".json");
}

bool BuildLevel(engine::Engine& e, const LevelData& d, std::string& error) {
    engine::World& w = e.GetWorld();
    auto [manager, follow] = BuildLevelCamera(w, d.cameraPosition);
    follow.offset = d.cameraOffset;
    follow.endFloor = d.cameraEndFloor;
    follow.endFloor2 = d.cameraEndFloor2;

    LevelFixtures fixtures;
    BuildLevelFixtures(w, d, fixtures);
    for (const std::string& name : d.managerElevators)
        manager.Sc_elevators.push_back(ByName(d, fixtures, name));
    // One way-down sign per extendable elevator, then the barrier the open way replaces.
    for (Sc_Elevator* el : manager.Sc_elevators) {
        GameObject& sign = w.CreateObject("WayDown", &el->gameObject());
        sign.SetActive(false);
        manager._elevators.push_back(&sign);
    }
    manager._elevators.push_back(&w.CreateObject("StreetClosed"));

    Sc_Player* player = BuildAgent(w, d, fixtures, error);
    if (!player) return false;
    player->_manager = &manager;
    manager._player = player;
    follow.target = &player->transform();
    for (Sc_Elevator* el : fixtures.elevators) {
        el->_camera = &manager.transform();
        el->_Player = player;
        el->_manager = &manager;
    }
    if (d.agent.startOnLoad) manager.gameObject().AddComponent<LevelOpening>().player = player;

    if (!BuildLevelHud(w, manager, error)) return false;
    if (manager.panelStart) manager.panelStart->SetActive(d.showStartPanel);
    return BuildControls(w, d, *player, error);
}

bool BuildLevelScene(engine::Engine& e, const std::filesystem::path& file, std::string_view scene) {
    LevelData level;
    std::string error;
    // A broken file is a defect of the data: say exactly where, and leave the scene empty.
    if (!ReadLevel(file, level, error) || !BuildLevel(e, level, error)) {
        e.GetLog().Write(std::string(scene) + ": " + error);
        return false;
    }
    return true;
}

}  // namespace game
