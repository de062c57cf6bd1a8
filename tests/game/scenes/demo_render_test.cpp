// The demo drawn as a player sees it: the picture shows the room, the agent and the controls, and a
// steady drawn frame of the whole demo takes nothing from the heap.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/offscreen_renderer.h"
#include "game/scenes/scene_catalog.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace {

class DemoRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterScenes(e);
        e.Scenes().LoadScene("Demo");
        for (int i = 0; i < 120; ++i) e.RunFrame(1.0 / 60.0);
    }
    engine::Engine e{testing_support::QuietConfig()};
};

TEST_F(DemoRenderTest, TheFrameShowsTheRoomTheAgentAndTheControls) {
    engine::OffscreenRenderer shot(e);
    ASSERT_TRUE(shot.Ok()) << shot.Error();
    shot.Draw();
    // Count pixel families across the frame rather than pinning single pixels to the art.
    int navy = 0, cream = 0, distinct = 0;
    engine::Rgba8 last{};
    for (int y = 0; y < 1080; y += 4)
        for (int x = 0; x < 1920; x += 4) {
            engine::Rgba8 p = shot.PixelAt(x, y);
            if (p.b > p.r + 20 && p.b > 40 && p.r < 80) ++navy;             // suit, buttons, night windows
            if (p.r > 200 && p.g > 190 && p.b > 150 && p.b < 220) ++cream;  // the wall
            if (p.r != last.r || p.g != last.g || p.b != last.b) ++distinct;
            last = p;
        }
    EXPECT_GT(cream, 20000) << "the cream wall fills most of the room";
    EXPECT_GT(navy, 2000);
    EXPECT_GT(distinct, 5000) << "a drawn scene, not a blank fill";
}

TEST_F(DemoRenderTest, SteadyDrawnFramesOfTheDemoAllocateNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    engine::OffscreenRenderer shot(e);
    ASSERT_TRUE(shot.Ok()) << shot.Error();
    e.Input().SetJoystick(1, 0);
    for (int i = 0; i < 30; ++i) {
        e.RunFrame(1.0 / 60.0);
        shot.Draw();
    }
    uint64_t before = testing_support::AllocationCount();
    for (int i = 0; i < 60; ++i) {
        e.RunFrame(1.0 / 60.0);
        shot.Draw();
    }
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
}

}  // namespace
