/*
 * Plays one scripted run through the real binary and judges it by its exit status and printed
 * lines alone. The lines are matched in sequence, so a repeated one such as Scene.index = 1 stands
 * for a separate, later print. Values build on earlier steps of the same run, so the list has to
 * follow the order of the script.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include "support/script_run.h"

namespace {

TEST(FrontEndScript, WalksFromTheOpeningThroughTheMenuAndTheStoreIntoLevel1) {
    const testing_support::ScriptRun run = testing_support::RunScenario("front_end");
    // Not fatal, so the order check still runs after a bad exit. There the order carries the
    // meaning: Shield1 goes from 1 to 4 after the balance read 300 and TotalMoeny printed 0, and
    // the offer asks for 2 videos before VideoMoney = 3 and for 3 after it.
    EXPECT_EQ(run.status, 0) << run.out;
    // Printed in this order by the script.
    EXPECT_TRUE(testing_support::LinesInOrder(
        run.out, {"Update = 1",
                  "Name = Player",
                  "CountName = 1",
                  "N1 = Player",
                  "NPlayer = 1",
                  "Lose = 1",
                  "Score = 0",
                  "VideoShield1 = 3",
                  "Shield1 = 1",
                  "Scene.index = 1",
                  "Name = Agent 47",
                  "CountName = 2",
                  "N2 = Agent 47",
                  "NAgent 47 = 1",
                  "CountName = 2",
                  "SFX = 1",
                  "SFX = 0",
                  "Music = 1",
                  "Menu:Sc_MenuManager.mo = false",
                  "ScorePanel/Window/Row0/Name:Text.text = Player",
                  "ScorePanel/Window/Row0/Score:Text.text = 900",
                  "ScorePanel/Window/Row1/Name:Text.text = Agent 47",
                  "ScorePanel/Window/Row2/Score:Text.text = 500",
                  "StorePanel/Window/Balance/Money:Text.text = 300",
                  "TotalMoeny = 0",
                  "Shield1 = 4",
                  "StorePanel/Window/OfferMoney/Line:Text.text = Watch 2 Videos and get $1200",
                  "VideoMoney = 3",
                  "StorePanel/Window/OfferMoney/Line:Text.text = Watch 3 Videos and get $1200",
                  "Scene.name = Level1",
                  "Level = 1",
                  "Health = 2",
                  "Video = 2",
                  "Score = 0",
                  "Moeny = 0",
                  "Scene.index = 1"}));
}

}  // namespace
