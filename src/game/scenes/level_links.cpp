/*
 * Writes the level's shared objects into the components that refer to them, in one pass over what
 * is already built. The follow, manager, agent and enemy manager are filled straight from the
 * cast; the other components are found by walking the world's objects and testing types. An object
 * created after the call is not reached, so this has to run last.
 */
#include "game/scenes/level_links.h"

#include "engine/scene/world.h"
#include "game/building/sc_dynamite.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_floor.h"
#include "game/control/level_opening.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"

namespace game {

namespace {

/// Every component of type T, on switched-off objects as well: pool members and the boss wait
/// switched off until they are brought in.
template <typename T, typename Hand>
void Each(engine::World& w, Hand&& hand) {
    // The cast also matches classes derived from T, and an object carrying several matches has
    // each one handed over.
    for (const auto& o : w.Objects())
        for (const auto& c : o->Components())
            if (auto* t = dynamic_cast<T*>(c.get())) hand(*t);
}

}  // namespace

void LinkLevel(engine::World& w, const LevelCast& c) {
    // The agent is dereferenced here to reach its transform, so it needs its own check; the
    // assignments below just store a null.
    if (c.follow && c.agent) c.follow->target = &c.agent->transform();
    if (c.manager) c.manager->_player = c.agent;
    if (c.agent) {
        c.agent->_manager = c.manager;
        c.agent->_enemyManager = c.enemies;
        c.agent->_DynamiteManager = c.dynamite;
    }
    if (c.enemies) {
        c.enemies->_player = c.agent;
        c.enemies->_manager = c.manager;
    }
    Each<Sc_Elevator>(w, [&c](Sc_Elevator& el) {
        el._camera = c.camera;
        el._Player = c.agent;
        el._manager = c.manager;
    });
    Each<Sc_Floor>(w, [&c](Sc_Floor& f) { f._scEnemyManager = c.enemies; });
    Each<Sc_Dynamite>(w, [&c](Sc_Dynamite& d) {
        d._Player = c.agent;
        d._enemyManager = c.enemies;
    });
    Each<Sc_Enemy>(w, [&c](Sc_Enemy& e) {
        e._Player = c.agent;
        e._manager = c.manager;
        e._enemyManager = c.enemies;
    });
    Each<LevelOpening>(w, [&c](LevelOpening& o) { o.player = c.agent; });
    Each<Sc_Boss>(w, [&c](Sc_Boss& b) {
        b._Player = c.agent;
        b._manager = c.manager;
    });
}

}  // namespace game
