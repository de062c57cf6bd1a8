// A whole level at play takes nothing from the heap frame after frame. The first time something
// happens (a sprite seen at a new size, a routine of a new shape) its cache or pool grows once;
// after that, riding the elevator round its stops and drawing every frame allocates nothing.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/offscreen_renderer.h"
#include "game/scenes/scene_catalog.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace {

TEST(BuildingTestSteadyFrames, RidingTheElevatorRoundItsStopsAndDrawingAllocateNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    engine::Engine e(testing_support::QuietConfig());
    game::RegisterScenes(e.Scenes());
    e.Scenes().LoadScene("BuildingTest");
    engine::OffscreenRenderer shot(e);
    ASSERT_TRUE(shot.Ok()) << shot.Error();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e.RunFrame(1.0 / 60.0);
            shot.Draw();
        }
    };
    frames(1500);  // the opening walk, then the start elevator's round trip with him aboard
    uint64_t before = testing_support::AllocationCount();
    frames(900);
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
}

}  // namespace
