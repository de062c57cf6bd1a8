#include "game/scenes/level_builder.h"

#include "engine/data/data_directory.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/pool.h"
#include "engine/scene/prefab.h"
#include "game/building/sc_elevator.h"
#include "game/control/level_opening.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"
#include "game/scenes/level_controls.h"
#include "game/scenes/level_data.h"
#include "game/scenes/level_fixtures.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/level_links.h"
#include "game/scenes/ui_builder.h"

namespace game {

namespace {

using engine::GameObject;

// Where the boss waits: beyond the outer walls, where he walks in from.
constexpr float kBossOffstageX = 11.0f;

/// The agent from his prefab, standing where the level puts him. The floor table is the level's
/// own, so the builder hands it to him rather than making the designer write it twice.
Sc_Player* BuildAgent(LevelBuild& b, const LevelData& d) {
    GameObject* agent = b.Spawn(d.agent.prefab);
    if (!agent) return nullptr;
    agent->transform().SetPosition(d.agent.position);
    if (!b.Apply(*agent, d.agent.settings)) return nullptr;
    auto* scPlayer = agent->GetComponent<Sc_Player>();
    if (!scPlayer) return b.reader.Fail("agent.prefab", "the agent's prefab has no Sc_Player"), nullptr;
    scPlayer->endFloor = d.endFloor;
    scPlayer->startFloor = d.startFloor;
    scPlayer->betFloor = d.betFloor;
    scPlayer->posXFloor.assign(static_cast<size_t>(d.endFloor) + 1, d.agent.position.x);
    return scPlayer;
}

/// Facts his code relies on but cannot check for itself, once his references are filled.
bool CheckAgent(LevelBuild& b, const LevelData& d, const Sc_Player& p) {
    const std::string at = d.agent.settings.path + ".Sc_Player";
    if (!p.elStart) return b.reader.Fail(at + ".elStart", "missing: the elevator he starts in");
    if (p.elStart->state != "Start")
        return b.reader.Fail(at + ".elStart", "that elevator's state is not \"Start\"");
    // The arrival counts once the ride passes yWin; it must lie within the last storey.
    const float above = d.FloorHeight(d.endFloor - 1), street = d.FloorHeight(d.endFloor);
    if (d.endFloor < 1 || !(p.yWin < above && p.yWin > street))
        return b.reader.Fail(at + ".yWin", "must lie between the heights of endFloor - 1 and endFloor");
    return true;
}

/// The boss, switched off outside the building on his floor's height until he is brought in. His
/// floor comes from the layout, so it is written once.
bool BuildBoss(LevelBuild& b, const LevelData& d) {
    if (!d.boss.present) return true;
    GameObject* boss = b.Spawn(d.boss.prefab);
    if (!boss) return false;
    boss->SetActive(false);
    boss->transform().SetPosition({kBossOffstageX, d.FloorHeight(d.boss.floor), 0});
    if (!b.Apply(*boss, d.boss.settings)) return false;
    // His bullets before play rather than when he walks on, which is also when a broken bullet
    // prefab is said: at the start, where a headless run ends with it.
    engine::FillPools(*boss);
    auto* scBoss = boss->GetComponent<Sc_Boss>();
    if (!scBoss) return b.reader.Fail("boss.prefab", "the boss's prefab has no Sc_Boss");
    scBoss->endLevel = d.boss.floor;
    return b.Ok();
}

/// One way-down sign per extendable elevator, then the barrier the open way replaces; the manager
/// switches them as the way to the street opens.
void BuildWayDown(LevelBuild& b, Sc_GameManager& manager) {
    manager._elevators.clear();
    for (Sc_Elevator* el : manager.Sc_elevators)
        if (GameObject* sign = el ? b.Spawn("way_down", &el->gameObject()) : nullptr)
            manager._elevators.push_back(sign);
    if (GameObject* closed = b.Spawn("street_closed")) manager._elevators.push_back(closed);
}

/// Everything a failed build made is switched off before anything in it wakes, then removed, so a
/// broken level leaves an empty scene and not half a tower.
void Discard(engine::World& w, size_t firstNew) {
    std::vector<GameObject*> roots;
    for (size_t i = firstNew; i < w.Objects().size(); ++i)
        if (!w.Objects()[i]->transform().Parent()) roots.push_back(w.Objects()[i].get());
    for (GameObject* root : roots) {
        root->SetActive(false);
        w.Destroy(*root);
    }
}

}  // namespace

engine::GameObject* LevelBuild::Spawn(std::string_view prefab, engine::GameObject* parent) {
    if (!Ok()) return nullptr;
    std::string error;
    std::shared_ptr<const engine::Prefab> p = m_prefabs.Get(prefab, error);
    if (!p) {
        m_error = error;
        return nullptr;
    }
    engine::GameObject& root = world.CreateObject(p->Name(), parent);
    engine::DataReader own(p->Source());
    if (!p->BuildInto(world, root, own, refs)) {
        m_error = own.Error();
        return nullptr;
    }
    return &root;
}

bool LevelBuild::Apply(engine::GameObject& object, const ComponentSettings& settings) {
    return Ok() && engine::ReadComponentBlocks(object, settings.blocks, settings.path, reader, refs, &object);
}

bool LevelBuild::Finish() {
    return Ok() && refs.Resolve(world, reader);
}

std::filesystem::path LevelFile(std::string_view name) {
    return engine::DataDirectory() / "levels" / (std::string(name) + ".json");
}

bool BuildLevel(engine::Engine& e, const LevelData& d, std::string& error) {
    engine::World& w = e.GetWorld();
    const size_t firstNew = w.Objects().size();
    // A shot-down light falls onto the slab below, not onto the agent's head.
    e.Physics().SetLayerCollision(engine::Layer::Light, engine::Layer::Player, false);
    LevelBuild b(w, e.Prefabs(), d.file);
    LevelCamera camera = BuildLevelCamera(b, d.cameraPosition, d.camera);
    LevelFixtures fixtures;
    Sc_Player* player = nullptr;
    if (camera.manager && BuildLevelFixtures(b, d, fixtures) && BuildBoss(b, d)) player = BuildAgent(b, d);
    if (player) {
        b.Apply(camera.manager->gameObject(), d.manager);
        if (d.agent.startOnLoad) camera.manager->gameObject().AddComponent<LevelOpening>();
    }
    // The level's controls are bound to the agent, and the agent's settings point into them, so
    // they come before the references are filled.
    if (player && b.Ok() && !d.controls.empty()) {
        UiBuilder ui(w);
        if (!ui.BuildJson(d.controls, d.file, "controls", error)) {
            Discard(w, firstNew);
            return false;
        }
        // The player's hand and size are applied to the one layout every level file carries.
        if (engine::GameObject* controls = w.FindByPath("LevelControls"))
            LayOutLevelControls(*controls, SavedControlsLayout(e.Store()));
    }
    if (!player || !b.Finish() || !CheckAgent(b, d, *player)) {
        error = b.Error();
        Discard(w, firstNew);
        return false;
    }
    LinkLevel(w, {camera.manager, player, &camera.manager->transform(), camera.follow, fixtures.enemyManager,
                  fixtures.dynamiteManager});
    BuildWayDown(b, *camera.manager);
    // The signs come after the references were filled: a sign whose prefab does not read fails the
    // build like any other part, and its own references are filled here.
    if (!b.Finish()) {
        error = b.Error();
        Discard(w, firstNew);
        return false;
    }
    if (!BuildLevelHud(w, *camera.manager, d.boss.present ? d.boss.floor : -1, error)) return false;
    if (camera.manager->panelStart) camera.manager->panelStart->SetActive(d.showStartPanel);
    return true;
}

bool BuildLevelScene(engine::Engine& e, const std::filesystem::path& file, std::string_view scene) {
    LevelData level;
    std::string error;
    // A broken file is a defect of the data: say exactly where, and leave the scene empty.
    if (!ReadLevel(file, level, error) || !BuildLevel(e, level, error)) {
        e.GetLog().Fault(std::string(scene) + ": " + error);
        return false;
    }
    return true;
}

}  // namespace game
