// The fight's part of a level file: enemy pools, charges and the lights they bring down.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/data_file.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "game/building/sc_dynamite.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_light.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/scene_catalog.h"
#include "support/level_json.h"

namespace {

using testing_support::TestLevelJson;

// A level has to pass two gates before it can run: ReadLevelText checks the data, then BuildLevel
// checks what only shows once prefabs are made. The table covers the first gate, one broken field
// at a time, and the money prefab at the end covers the second.
TEST(LevelEnemiesTest, BrokenFightDataNamesTheField) {
    struct Broken {
        const char* name;
        // Breaks a good level in place. The edits index straight into the lists, so TestLevelJson
        // has to keep a floor at index 2 with at least one charge, and an entry at index 4 to
        // erase.
        std::function<void(nlohmann::json&)> edit;
        // Searched for inside the error, not compared with all of it, so the file name in front
        // and any wording after it are free to change.
        const char* field;
    };
    const Broken cases[] = {
        {"a charge under a light pair the floor lacks",
         [](nlohmann::json& j) { j["floors"][2]["dynamite"][0]["lightPair"] = 3; },
         "floors[2].dynamite[0].lightPair:"},
        {"a misspelt charge key", [](nlohmann::json& j) { j["floors"][2]["dynamite"][0]["xx"] = 1; },
         "floors[2].dynamite[0].xx: unknown field"},
        {"a floor missing between", [](nlohmann::json& j) { j["floors"].erase(4); },
         "floors: floor 4 is missing"},
        {"no enemy in either pool",
         [](nlohmann::json& j) { j["enemies"]["pool1"]["size"] = 0, j["enemies"]["pool2"]["size"] = 0; },
         "enemies: the pools hold no enemy"},
        {"a pool past reason", [](nlohmann::json& j) { j["enemies"]["pool2"]["size"] = 5000; },
         "enemies.pool2.size:"},
    };
    for (const Broken& c : cases) {
        // A fresh copy for each case, so that one edit cannot hide or cause the next case's error.
        nlohmann::json j = TestLevelJson();
        c.edit(j);
        game::LevelData d;
        std::string error;
        EXPECT_FALSE(game::ReadLevelText(j.dump(), "levels/broken.json", d, error)) << c.name;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.name << ": " << error;
    }
    // A pool prefab without a gunman is caught while the scene is built, and builds nothing.
    nlohmann::json j = TestLevelJson();
    // The prefab named here passes the reader, which does not look for a gunman in it; BuildLevel
    // is the one that refuses it.
    j["enemies"]["pool1"]["prefab"] = "money";
    game::LevelData d;
    std::string error;
    // Reading must succeed first, or the refusal below would say nothing about the builder.
    ASSERT_TRUE(game::ReadLevelText(j.dump(), "levels/broken.json", d, error)) << error;
    engine::Engine e{engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}}};
    game::RegisterScenes(e);
    EXPECT_FALSE(game::BuildLevel(e, d, error));
    EXPECT_NE(error.find("has no Sc_Enemy"), std::string::npos) << error;
}

// Loads the scene by name, runs one frame and then follows the references between player,
// managers, floors, gunmen, boss and charge. A link left out by the builder shows up here as a
// null or wrong pointer.
TEST(LevelEnemiesTest, BuildingTestWiresTheSpawnerTheCastAndTheCharge) {
    engine::Engine e{engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}}};
    game::RegisterScenes(e);
    e.Store().SetInt("Level", 1);
    e.Scenes().LoadScene("BuildingTest");
    e.RunFrame(1.0 / 60);
    engine::World& w = e.GetWorld();
    auto* m = w.FindObjectOfType<game::Sc_EnemyManager>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->_Floors.size(), 7u);  // floors 1 to 7, the street
    // The list starts at floor 1, so index and floor number differ by one: index 0 holds floor 1
    // and index 6 holds floor 7.
    for (size_t k = 0; k < m->_Floors.size(); ++k) EXPECT_EQ(m->_Floors[k]->_Floor, static_cast<int>(k) + 1);
    auto* agent = w.FindObjectOfType<game::Sc_Player>();
    auto* gm = w.FindObjectOfType<game::Sc_GameManager>();
    auto* dm = w.FindObjectOfType<game::Sc_DynamiteManager>();
    ASSERT_NE(dm, nullptr);
    // The builder hands the cast to each other; nobody searches the scene for them.
    EXPECT_EQ(agent->_enemyManager, m);
    EXPECT_EQ(agent->_DynamiteManager, dm);
    EXPECT_EQ(m->_player, agent);
    EXPECT_EQ(m->_manager, gm);
    // The link runs both ways: the manager lists its floors, and each floor points back to the
    // manager.
    for (game::Sc_Floor* f : m->_Floors) EXPECT_EQ(f->_scEnemyManager, m);
    EXPECT_FLOAT_EQ(m->_Dis, -1.0f);
    ASSERT_EQ(m->Enemy1.size(), 4u);
    ASSERT_EQ(m->Enemy2.size(), 4u);
    // Runs on across both pools and does not restart: four gunmen each give Enemy1 the numbers 0
    // to 3 and Enemy2 the numbers 4 to 7, so no two share one.
    int number = 0;
    for (const auto* pool : {&m->Enemy1, &m->Enemy2})
        for (engine::GameObject* o : *pool) {
            EXPECT_FALSE(o->ActiveSelf());
            auto* g = o->GetComponent<game::Sc_Enemy>();
            EXPECT_EQ(g->numberEnemy, number++);
            EXPECT_EQ(g->enemyName, pool == &m->Enemy1 ? "Enemy1" : "Enemy2");
            EXPECT_NE(g->_collider[2], nullptr);
            EXPECT_NE(g->_Bullets, nullptr);
            // Switched off in their pool, they have their references before they first start.
            EXPECT_EQ(g->_Player, agent);
            EXPECT_EQ(g->_manager, gm);
            EXPECT_EQ(g->_enemyManager, m);
        }
    auto* boss = w.FindByPath("Boss")->GetComponent<game::Sc_Boss>();
    EXPECT_EQ(boss->_Player, agent);
    EXPECT_EQ(boss->_manager, gm);

    // The level has one charge, on floor 2, so the manager's floor list and its charge list hold
    // one entry each.
    EXPECT_EQ(dm->_Floors, std::vector<int>{2});
    ASSERT_EQ(dm->_dynamites.size(), 1u);
    engine::GameObject* pair = w.FindByPath("Floor2/Lights1");
    ASSERT_NE(pair, nullptr);
    // The charge points at the very light objects of its pair, by position: child 2 is the left
    // light and child 3 the right. Reordering the pair's children would make the charge bring down
    // the wrong objects.
    EXPECT_EQ(dm->_dynamites[0]->_LightLeft, &pair->transform().GetChild(2)->gameObject());
    EXPECT_EQ(dm->_dynamites[0]->_LightRight, &pair->transform().GetChild(3)->gameObject());
    EXPECT_NE(dm->_dynamites[0]->_Fire, nullptr);
    EXPECT_EQ(dm->_dynamites[0]->_Player, agent);
    EXPECT_EQ(dm->_dynamites[0]->_enemyManager, m);
    // The pair's first two children are what a fall leaves behind; the lights hang on static bodies.
    EXPECT_FALSE(pair->transform().GetChild(0)->gameObject().ActiveSelf());
    EXPECT_FALSE(pair->transform().GetChild(1)->gameObject().ActiveSelf());
    // Children 2 and 3 are the same two lights the charge refers to above; both must still hang
    // while the charge has not gone off.
    for (int i = 2; i < 4; ++i)
        EXPECT_TRUE(pair->transform().GetChild(i)->gameObject().GetComponent<game::Sc_Light>()->Hanging());
}

}  // namespace
