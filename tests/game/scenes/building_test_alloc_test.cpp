// A whole level at play takes nothing from the heap frame after frame. The first time something
// happens (a routine of a new shape, a first log line) a pool grows once; after that, riding the
// elevator round its stops allocates nothing. Drawing is proven allocation-free on its own.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene/pool.h"
#include "engine/scene/world.h"
#include "game/scenes/scene_catalog.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace {

TEST(BuildingTestSteadyFrames, RidingTheElevatorRoundItsStopsAllocatesNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    engine::Engine e(testing_support::QuietConfig());
    game::RegisterScenes(e);
    e.Scenes().LoadScene("BuildingTest");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(1.0 / 60.0);
    };
    frames(1500);  // the opening walk, then the start elevator's round trip with him aboard
    uint64_t before = testing_support::AllocationCount();
    frames(900);
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
}

TEST(BuildingTestSteadyFrames, AGunmansFirstCallFindsHisBulletsAlreadyMade) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    engine::Engine e(testing_support::QuietConfig());
    game::RegisterScenes(e);
    e.Scenes().LoadScene("BuildingTest");
    e.RunFrame(1.0 / 60.0);
    int gunmen = 0;
    for (const char* cast : {"Enemies1", "Enemies2"}) {
        engine::GameObject* parent = e.GetWorld().FindByPath(cast);
        ASSERT_NE(parent, nullptr) << cast;
        for (int i = 0; i < parent->transform().ChildCount(); ++i, ++gunmen) {
            engine::GameObject& gunman = parent->transform().GetChild(i)->gameObject();
            auto* bullets = gunman.GetComponentInChildren<engine::Pool>(/*includeInactive=*/true);
            ASSERT_NE(bullets, nullptr) << gunman.Path();
            EXPECT_GT(bullets->Idle(), 0) << gunman.Path() << ": his bullets wait for his first call";
            // Waking him the first time is what a door does in play: nothing may come from the heap.
            const uint64_t before = testing_support::AllocationCount();
            gunman.SetActive(true);
            gunman.SetActive(false);
            EXPECT_EQ(testing_support::AllocationCount() - before, 0u) << gunman.Path();
        }
    }
    EXPECT_GT(gunmen, 0);
}

}  // namespace
