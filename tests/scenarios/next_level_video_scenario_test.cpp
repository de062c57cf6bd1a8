// tests/scenarios/next_level_video.script through the real binary: the video between levels is still
// in front when the next level opens, the level waits behind it, and plays once it is closed.

#include <gtest/gtest.h>

#include "support/script_run.h"

namespace {

TEST(NextLevelVideoScript, TheVideoBetweenLevelsHoldsTheNextLevelUntilItIsClosed) {
    const testing_support::ScriptRun run = testing_support::RunScenario("next_level_video");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(testing_support::LinesInOrder(
        run.out, {
                     // Level 2 has opened behind the video.
                     "Scene.name = Level2",
                     "advert.video = showing 4.98",
                     "advert.held = true",
                     // Three seconds on, the start panel is still up and the agent has not come in.
                     "StartPanel = true",
                     "Sc_Player.move1 = false",
                     "advert.video = showing 1.98",
                     "advert.held = true",
                     // Closed: the panel keeps its 2 s from here, then the level plays.
                     "advert.held = false",
                     "StartPanel = true",
                     "StartPanel = false",
                     "Sc_Player.movePlayer = true",
                     "Video = 2",
                     // Logged as any video is, in the level it was watched in.
                     "HandleRewardedAdOpening event received",
                     "HandleRewardedAdRewarded event received for 1 coins",
                     "HandleRewardedAdClosed event received",
                 }));
}

}  // namespace
