/*
 * Puts a level's enemies and dynamite into the scene from a LevelData that has already been read
 * and checked. Both entry points spawn a manager prefab through LevelBuild and fill its lists, and
 * both need the tower's Sc_Floor components to exist first. Each returns null when the level has
 * nothing of its kind as well as when building fails.
 */
#include "game/scenes/level_enemies.h"

#include <string>

#include "engine/engine.h"
#include "engine/scene/pool.h"
#include "engine/scene/prefab.h"
#include "engine/scene/world.h"
#include "game/building/sc_dynamite.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_floor.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"

namespace game {

namespace {

using engine::GameObject;

// Searches by number because the position in the list need not match it; null when no floor has
// that number.
Sc_Floor* FloorNumbered(const std::vector<Sc_Floor*>& floors, int n) {
    for (Sc_Floor* f : floors)
        if (f->_Floor == n) return f;
    return nullptr;
}

/// A pool is a plain parent of switched-off copies: the manager takes them in turn and never makes more.
void BuildPool(LevelBuild& b, const LevelPool& pool, const char* name, int& number,
               std::vector<GameObject*>& out) {
    if (pool.size == 0) return;
    GameObject& parent = b.world.CreateObject(name);
    for (int i = 0; i < pool.size; ++i) {
        GameObject* member = b.Spawn(pool.prefab, &parent);
        if (!member) return;
        auto* e = member->GetComponent<Sc_Enemy>();
        if (!e) return void(b.reader.Fail("enemies", "the prefab \"" + pool.prefab + "\" has no Sc_Enemy"));
        member->SetName(member->Name() + "_" + std::to_string(i));
        // `number` is shared by both pools, so it is unique across them: a first pool of 4 takes 0
        // to 3 and the second starts at 4. The suffix in the name starts again at 0 in each pool.
        e->numberEnemy = number++;
        // Behind everything and out of the way until a door hands him out.
        member->transform().SetPosition({0, 5, 0});
        member->SetActive(false);
        engine::FillPools(*member);  // his bullets, before play rather than on his first call
        out.push_back(member);
    }
}

}  // namespace

Sc_EnemyManager* BuildLevelEnemies(LevelBuild& b, const LevelData& d, const std::vector<Sc_Floor*>& floors) {
    if (!d.enemies.present) return nullptr;
    GameObject* root = b.Spawn("enemy_manager");
    if (!root) return nullptr;
    auto* m = root->GetComponent<Sc_EnemyManager>();
    if (!m) return b.reader.Fail("enemies", "the enemy_manager prefab has no Sc_EnemyManager"), nullptr;
    if (!b.Apply(*root, d.enemies.settings)) return nullptr;
    // Cleared after the settings are applied, so that index n - 1 holds floor n whatever the list
    // held before.
    m->_Floors.clear();
    for (int n = 1; n <= d.endFloor; ++n) m->_Floors.push_back(FloorNumbered(floors, n));
    int number = 0;
    m->Enemy1.clear();
    m->Enemy2.clear();
    BuildPool(b, d.enemies.pool1, "Enemies1", number, m->Enemy1);
    BuildPool(b, d.enemies.pool2, "Enemies2", number, m->Enemy2);
    if (!b.Ok()) return nullptr;
    m->WarmSequences();
    // ReadEnemies refuses two empty pools, so when the first has no member the second does. One
    // gunman warms the routines for all: pools of 4 and 3 ask for 9.
    GameObject* any = !m->Enemy1.empty() ? m->Enemy1[0] : m->Enemy2[0];
    // Every gunman may run every routine at once, and a few frames spare for the rest of the level.
    any->GetComponent<Sc_Enemy>()->WarmSequences(number + 2);
    return m;
}

Sc_DynamiteManager* BuildLevelDynamite(LevelBuild& b, const LevelData& d,
                                       const std::vector<Sc_Floor*>& floors) {
    bool any = false;
    // A level without charges gets neither the manager nor the explosion template.
    for (const LevelFloor& f : d.floors) any = any || !f.dynamite.empty();
    if (!any || !b.Ok()) return nullptr;
    // The charges name the explosion by its template, so it must exist before the first of them.
    std::string error;
    if (auto explosion = b.world.engine().Prefabs().Get("explosion", error))
        explosion->AddTemplate(b.world, "Explosion");
    else
        return b.reader.Fail("floors", error), nullptr;
    GameObject* root = b.Spawn("dynamite_manager");
    auto* manager = root ? root->GetComponent<Sc_DynamiteManager>() : nullptr;
    if (!manager) return nullptr;
    for (const LevelFloor& f : d.floors) {
        Sc_Floor* floor = FloorNumbered(floors, f.floor);
        for (size_t i = 0; floor && i < f.dynamite.size(); ++i) {
            const LevelCharge& c = f.dynamite[i];
            GameObject* o = b.Spawn("dynamite");
            auto* charge = o ? o->GetComponent<Sc_Dynamite>() : nullptr;
            if (!charge) return nullptr;
            o->SetName("Dynamite" + std::to_string(f.floor) + "_" + std::to_string(i));
            // The charge stands at its floor's height; the depth stays as the prefab has it.
            o->transform().SetPosition({c.x, d.FloorHeight(f.floor), o->transform().Position().z});
            if (c.lightPair >= 0) {
                // The name must match the one given to the floor's light pairs. If the pair or one
                // of its halves is not found, that light stays null.
                engine::Transform* pair = floor->transform().Find("Lights" + std::to_string(c.lightPair));
                engine::Transform* left = pair ? pair->Find("LightL") : nullptr;
                engine::Transform* right = pair ? pair->Find("LightR") : nullptr;
                charge->_LightLeft = left ? &left->gameObject() : nullptr;
                charge->_LightRight = right ? &right->gameObject() : nullptr;
            }
            // The two lists run in parallel: the same index gives a charge and its floor, so they
            // must grow together.
            manager->_Floors.push_back(f.floor);
            manager->_dynamites.push_back(charge);
        }
    }
    return manager;
}

}  // namespace game
