/*
 * Builds a level into an engine of its own and looks up, by type or by path, the components the
 * checker's rules read. The pointers in BuiltLevel point into that engine's world, so they must
 * not be used after the BuiltLevel that owns the engine is gone.
 */
#include "game/scenes/level_checker_scene.h"

#include "engine/engine.h"
#include "engine/scene/world.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_step.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"
#include "game/scenes/game_components.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"

namespace game {

namespace {

template <typename T>
const T* At(const engine::World& w, const std::string& path) {
    const engine::GameObject* o = w.FindByPath(path);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// Defined here, where Engine is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
BuiltLevel::BuiltLevel() = default;
BuiltLevel::~BuiltLevel() = default;

bool BuildForCheck(const LevelData& d, BuiltLevel& out, std::string& error) {
    out.engine =
        std::make_unique<engine::Engine>(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}});
    engine::Engine& e = *out.engine;
    RegisterGameComponents(e.Components());
    if (!BuildLevel(e, d, error)) return false;
    const engine::World& w = e.GetWorld();
    out.agent = w.FindObjectOfType<Sc_Player>();
    out.manager = w.FindObjectOfType<Sc_GameManager>();
    out.follow = w.FindObjectOfType<Sc_Camera>();
    out.enemies = w.FindObjectOfType<Sc_EnemyManager>();
    out.boss = w.FindByPath("Boss");
    // A name that finds nothing still adds a null, so index i stays elevator i of the data. The
    // doors and stairs below keep their order the same way.
    for (const LevelElevator& el : d.elevators) out.elevators.push_back(At<Sc_Elevator>(w, el.name));
    for (size_t i = 0; i < d.entryDoors.size(); ++i)
        out.doors.push_back(At<Sc_Door>(w, "EntryDoor" + std::to_string(i)));
    // Side Left on floor 3 is looked up as StairLeft3/Upper and StairLeft3/Lower.
    for (const LevelStaircase& s : d.staircases) {
        const std::string name = "Stair" + s.side + std::to_string(s.floor);
        out.stairs.push_back({At<Sc_Step>(w, name + "/Upper"), At<Sc_Step>(w, name + "/Lower")});
    }
    return true;
}

std::string NameOf(const Sc_Elevator& el) {
    return el.gameObject().Name();
}

}  // namespace game
