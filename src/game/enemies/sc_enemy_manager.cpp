#include "game/enemies/sc_enemy_manager.h"

#include "engine/published.h"
#include "game/building/sc_floor.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"

namespace game {

// The spawner's channels and the boss's entrance connect here.
void Sc_EnemyManager::MakeEnemy(int /*f1*/, bool /*b1*/) {}

// Channel 1's placement at the chosen door connects here, after this first line of its log.
void Sc_EnemyManager::CreateEnemy(engine::GameObject* /*gm*/, std::string_view /*str*/) {
    Print("CreateEnemy1");
}

// Channel 2's placement at the chosen door connects here, after this first line of its log.
void Sc_EnemyManager::CreateEnemy2(engine::GameObject* /*gm*/, std::string_view /*str*/) {
    Print("CreateEnemy2");
}

// Channel 3's placement at the chosen door connects here, after this first line of its log.
void Sc_EnemyManager::CreateEnemy3(engine::GameObject* /*gm*/, std::string_view /*str*/) {
    Print("CreateEnemy3");
}

// Channel 2's request connects here.
void Sc_EnemyManager::MakeEnemy2(int /*f*/, bool /*b*/) {}

// Freeing the channels of a dying enemy connects here.
void Sc_EnemyManager::CheckDeath(engine::GameObject* /*gm*/) {}

void Sc_EnemyManager::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_Boss", _Boss);
    in.Ref("_manager", _manager);
    in.RefList("_Floors", _Floors);
    in.Ref("_player", _player);
    in.Field("_Dis", _Dis);
    in.RefList("Enemy1", Enemy1);
    in.RefList("Enemy2", Enemy2);
    in.Field("indexEnemy1", indexEnemy1);
    in.Field("indexEnemy2", indexEnemy2);
    in.Ref("enemy", enemy);
    in.Ref("enemy2", enemy2);
    in.Ref("enemy3", enemy3);
    in.Field("_Floor", _Floor);
    in.Field("_Floor2", _Floor2);
    in.Field("_floorIndex", _floorIndex);
    in.Field("na", na);
    in.Field("makeEnemy1", makeEnemy1);
    in.Field("makeEnemy2", makeEnemy2);
    in.Field("makeEnemy3", makeEnemy3);
    in.Field("makeBoss", makeBoss);
    in.Field("_let", _let);
}

}  // namespace game
