#include "game/scenes/level_links.h"

#include <memory>

#include "engine/world.h"
#include "game/building/sc_dynamite.h"
#include "game/building/sc_floor.h"
#include "game/building/level_referee.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"

namespace game {

namespace {

void Link(engine::Component& c, const LevelCast& cast) {
    if (auto* floor = dynamic_cast<Sc_Floor*>(&c)) {
        floor->_scEnemyManager = cast.enemies;
    } else if (auto* charge = dynamic_cast<Sc_Dynamite*>(&c)) {
        charge->_Player = cast.agent;
        charge->_enemyManager = cast.enemies;
    } else if (auto* gunman = dynamic_cast<Sc_Enemy*>(&c)) {
        gunman->_manager = cast.manager;
        gunman->_enemyManager = cast.enemies;
        gunman->_Player = cast.agent;
    } else if (auto* boss = dynamic_cast<Sc_Boss*>(&c)) {
        boss->_manager = cast.manager;
        boss->_Player = cast.agent;
    }
}

}  // namespace

void LinkLevel(engine::World& world, size_t firstNew, const LevelCast& cast) {
    if (cast.enemies) {
        cast.enemies->_manager = cast.manager;
        cast.enemies->_player = cast.agent;
    }
    if (cast.agent) cast.agent->_enemyManager = cast.enemies;
    const auto& objects = world.Objects();
    for (size_t i = firstNew; i < objects.size(); ++i)
        for (const std::unique_ptr<engine::Component>& c : objects[i]->Components()) Link(*c, cast);
}

}  // namespace game
