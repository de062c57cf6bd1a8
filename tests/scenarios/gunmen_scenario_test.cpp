// Gunmen in BuildingTest: the scripted run through the binary, and steady frames with them walking.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/scene/world.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/scenes/scene_catalog.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"
#include "support/script_run.h"

namespace {

TEST(GunmenScript, SpawnsWalksDiesToAShotAndTheChargeGoesOffUnderThem) {
    const testing_support::ScriptRun run = testing_support::RunScenario("gunmen");
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    // Presence only, in no order. The added newline pins the end of the line, so a floor 10 would
    // not pass for Sc_Enemy._Floor = 1, while the start stays open to an object path in front. The
    // loop also backs the order check below: a missing Boooom gives npos, which EXPECT_LT alone
    // would accept.
    for (const char* line : {"Sc_Enemy._Floor = 1", "Sc_Enemy.currentAnimation = walk", "CreateEnemy1",
                             "_dynamites  2", "Boooom", "Score = 0",
                             "Enemies2/Enemy2_0:Sc_Enemy._State = Die"})
        EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << out;
    // The blast comes after the agent reached its floor, never before.
    EXPECT_LT(out.find("_dynamites  2\n"), out.find("Boooom\n"));
}

TEST(GunmenSteadyFrames, WalkingGunmenAllocateNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    engine::Engine e(testing_support::QuietConfig());
    game::RegisterScenes(e);
    e.Store().SetInt("Level", 1);
    e.Scenes().LoadScene("BuildingTest");
    // 1500 frames are 25 s of game time, run before the count is taken so that what loading and
    // warming up allocate stays out of it.
    for (int i = 0; i < 1500; ++i) e.RunFrame(1.0 / 60.0);
    auto* manager = e.GetWorld().FindObjectOfType<game::Sc_EnemyManager>();
    ASSERT_NE(manager, nullptr);
    int walking = 0;
    const uint64_t before = testing_support::AllocationCount();
    for (int i = 0; i < 900; ++i) {
        e.RunFrame(1.0 / 60.0);
        // This loop sits inside the measured window, so it must not allocate either: the pools are
        // reached by pointer, not copied.
        for (const auto* pool : {&manager->Enemy1, &manager->Enemy2})
            for (engine::GameObject* o : *pool)
                if (o->ActiveInHierarchy() &&
                    o->GetComponent<game::Sc_Enemy>()->_State == game::Sc_Enemy::ItemState::Walk) {
                    // Counts gunman-frames, not gunmen: two walking through the same 31 frames
                    // give 62, enough for the check below.
                    ++walking;
                }
    }
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    EXPECT_GT(walking, 60) << "the window must hold gunmen on the move";
}

}  // namespace
