// tests/scenarios/fight.script through the real binary: shots, a light, a jump and money on the first
// floor; falls, the put-back, the game-over panel with both continues; the car and the next level.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include "support/script_run.h"

namespace {

TEST(FightScript, ShootsFallsLosesPlaysOnAndWinsHeadlessThroughTheBinary) {
    const testing_support::ScriptRun run = testing_support::RunScenario("fight");
    EXPECT_EQ(run.status, 0) << run.out;
    // In order: each line must come after the one before it.
    EXPECT_TRUE(testing_support::LinesInOrder(
        run.out,
        {
            // Crouched shot, out and back at the wall; standing shot into a light.
            "Sc_Player._State = Sit",
            "Sc_Player.stBullet = Sit",
            "Agent/Bullet:Pool.idle = 5",
            "Sc_Player._State = Attack",
            "Sc_Player.stBullet = Jump",
            "Agent/Bullet:Pool.idle = 6",
            "Floor1/Lights1/OutL = true",
            "Floor1/Lights1/OutR = false",
            // The jump.
            "Sc_Player.jump = true",
            "Sc_Player.currentAnimation = jump",
            // Falls, each put back on the fourth floor beside the gap.
            "Sc_Player._Floor = 4",
            "Sc_Player.whyDie = fall",
            "Sc_Player.dieReason = 1",
            "Health = 1",
            "HUD/Health/Heart2 = false",
            "Sc_Player.position = (1.7, -12.337999, -4)",
            "Sc_Player._Floor = 4",
            "Sc_Player._State = Idle",
            "Health = 0",
            "HUD/Health/Heart1 = false",
            "Sc_Player.position = (-1.7, -12.337999, -4)",
            // Game over with the video offer, the score recorded, the pay control dimmed at 15 money.
            "HUD/Health/Heart0 = false",
            "LosePanel/Window/VideoOffer = true",
            "LosePanel/Window/NoVideo = false",
            "LosePanel/Window/Score:Text.text = 1200",
            "PlayerScore1 = 1200",
            "LosePanel/Window/Money:Image.color = #ffffff80",
            // The video continue.
            "Video = 1",
            "Advert: video reward earned: coins 1",
            "Health = 0",
            "HUD/Health/Heart0 = true",
            // Game over again: the offer ran out, 300 money play on.
            "LosePanel/Window/NoVideo = true",
            "LosePanel/Window/Money:Image.color = #ffffffff",
            "TotalMoeny = 0",
            "LosePanel = false",
            "Health = 0",
            // The street, the car, the panel and the next level.
            "Sc_Player._Floor = 6",
            "WinPanel = false",
            "WinPanel/Window/Score:Text.text = 700",
            "Level = 2",
        }));
}

}  // namespace
