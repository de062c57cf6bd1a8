#include "game/enemies/sc_enemy_manager.h"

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

}  // namespace game
