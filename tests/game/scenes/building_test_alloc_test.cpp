// A whole level at play takes nothing from the heap frame after frame. The first time something
// happens (a routine of a new shape, a first log line) a pool grows once; after that, riding the
// elevator round its stops allocates nothing. Drawing is proven allocation-free on its own.

#include <gtest/gtest.h>

#include "engine/engine.h"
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

}  // namespace
