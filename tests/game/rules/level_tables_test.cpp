// The level tables against the game's published numbers, level by level: the three towers of their
// own, SceneGame's tower for level 4 and every later one, and the values only the level number sets.
#include "game/rules/level_tables.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/field_io.h"
#include "engine/data/published.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "support/fixture.h"

namespace {

namespace T = game::level_tables;

std::vector<int> List(const T::Stops& s) {
    return {s.stop.begin(), s.stop.begin() + static_cast<std::ptrdiff_t>(s.count)};
}

/// What a tower fixes: the car seat's height, the boss floor (as the agent numbers it), the lowest
/// stops the agent sets on his end elevators away from the street, and the game manager's way down.
struct Tower {
    float seatY;
    int bossFloor;
    std::vector<int> agentStops, managerStops;
    int hiddenMarker;
    T::Pick pick;
    int chosen;
};
const Tower kLevel1{-46.92f, 14, {3}, {3}, 1, T::Pick::Fixed, 0};
const Tower kLevel2{-61.33f, 19, {3, 3}, {3, 3}, 2, T::Pick::InBand, -1};
const Tower kLevel3{-75.77f, 24, {6}, {6}, 1, T::Pick::Fixed, 0};
const Tower kSceneGame{-90.18f, 29, {6, 6, 6, 5, 4}, {5, 6, 4, 6, 6}, 5, T::Pick::AwayFromAgent, -1};

struct Case {
    int level;
    const Tower& tower;
    T::EnemyRules enemy;
    T::BossTuning boss;
    T::SpawnDelays delays;
};

TEST(LevelTablesTest, EachLevelPlaysByItsPublishedNumbers) {
    const Case cases[] = {
        {1, kLevel1, {4, 1.1f, false}, {65, 1.5f, 0.1f}, {1.0f, 4, 6}},
        {2, kLevel2, {4, 1.0f, false}, {70, 1.5f, 0.07f}, {0.9f, 4, 5}},
        {3, kLevel3, {3, 0.9f, false}, {75, 1.4f, 0.06f}, {0.8f, 5, 6}},
        {4, kSceneGame, {3, 0.9f, false}, {75, 1.4f, 0.05f}, {0.7f, 4, 5}},
        // From level 5 the enemies fall back on their default row, and say so in the log.
        {5, kSceneGame, {3, 0.8f, true}, {80, 1.4f, 0.041f}, {0.5f, 4, 4.5f}},
        {6, kSceneGame, {3, 0.8f, true}, {85, 1.4f, 0.041f}, {0.5f, 4, 4.5f}},
        {99, kSceneGame, {3, 0.8f, true}, {85, 1.4f, 0.041f}, {0.5f, 4, 4.5f}},
        // A store wiped mid-game reads level 0: the default rows, in SceneGame's tower.
        {0, kSceneGame, {3, 0.8f, true}, {85, 1.4f, 0.041f}, {0.5f, 4, 4.5f}},
        {-1, kSceneGame, {3, 0.8f, true}, {85, 1.4f, 0.041f}, {0.5f, 4, 4.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(T::SeatY(c.level), c.tower.seatY);
        EXPECT_EQ(T::BossFloor(c.level), c.tower.bossFloor);
        EXPECT_EQ(List(T::Row(T::kAgentEndStops, c.level)), c.tower.agentStops);
        const T::EndForm& form = T::Row(T::kEndForms, c.level);
        EXPECT_EQ(List(form.base), c.tower.managerStops);
        EXPECT_EQ(form.hiddenMarker, c.tower.hiddenMarker);
        EXPECT_EQ(form.pick, c.tower.pick);
        EXPECT_EQ(form.chosen, c.tower.chosen);

        // Compared whole and exactly: the rows must hold the very numbers.
        EXPECT_EQ(T::Row(T::kEnemy, c.level), c.enemy);
        EXPECT_EQ(T::Row(T::kBoss, c.level), c.boss);
        EXPECT_EQ(T::Row(T::kSpawnDelays, c.level), c.delays);
    }
}

// What the tables set afresh is shown, not offered: a script's `set` would be undone the next time
// the row is read, so it is refused and says why.
TEST(LevelTablesTest, TheValuesARowSetsAreReadOutsASetIsRefusedFor) {
    testing_support::EngineFixture f;
    std::vector<engine::Component*> components;
    f.Load([&](engine::World& w) {
        components = {&w.CreateObject("Enemy").AddComponent<game::Sc_Enemy>(),
                      &w.CreateObject("Boss").AddComponent<game::Sc_Boss>(),
                      &w.CreateObject("Spawner").AddComponent<game::Sc_EnemyManager>()};
    });
    const std::vector<std::vector<std::string>> fields{{"_fire", "_fireAgain", "_bulletPlayer"},
                                                       {"DetectBullet", "DelayFire", "_addHealth"},
                                                       {"makeEnemy1", "makeEnemy2", "makeEnemy3"}};
    for (size_t i = 0; i < components.size(); ++i)
        for (const std::string& field : fields[i]) {
            engine::Component& c = *components[i];
            engine::FieldReader before(field);
            c.Inspect(before);
            std::string error;
            EXPECT_FALSE(engine::WriteField(c, field, nlohmann::json(7), error)) << field;
            EXPECT_EQ(error, c.TypeName() + "." + field + " is a read-out and cannot be set");
            engine::FieldReader after(field);
            c.Inspect(after);
            EXPECT_EQ(after.Value(), before.Value()) << field;
        }
}

}  // namespace
