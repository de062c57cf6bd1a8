// tests/scenarios/progress.script through the real binary, joined on to level1.script so that the
// level is won as a player wins it: the results of the win and the record kept, Level 2 lost, then
// the menu's Continue and level select, and Continue back into Level 2 with Level 1's score.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/script_run.h"

namespace {

using testing_support::LinesInOrder;
using testing_support::Own;
using testing_support::ScenarioFile;

std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProgressScript, AGameWonOnLevel1AndLostOnLevel2GoesOnFromTheMenuAtLevel2) {
    const std::string joined = testing::TempDir() + Own("progress_joined") + ".script";
    std::ofstream(joined) << Read(ScenarioFile("level1")) << Read(ScenarioFile("progress"));
    const testing_support::ScriptRun run = testing_support::RunScriptFile(joined, "progress_script_data");
    std::filesystem::remove(joined);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(LinesInOrder(run.out, {
                                          // Won with every door, no life lost, inside the par time.
                                          "YesWin",
                                          "WinPanel/Window/Stars:Text.text = \u2605\u2605\u2605",
                                          "WinPanel/Window/Results/Doors/Value:Text.text = 5 / 5",
                                          "WinPanel/Window/Results/Lives/Value:Text.text = 0",
                                          "BestStars1 = 3",
                                          // Level 2 entered with what Level 1 ended on.
                                          "ContinueLevel = 2",
                                          "ContinueScore = 2800",
                                          "ContinueHealth = 2",
                                          "LevelReached = 2",
                                          // Lost there and left: the exit gives the score up.
                                          "Sc_GameManager.livesLost = 1",
                                          "Level = 2",
                                          "Score = 0",
                                          "Front/Continue = true",
                                          "Front/Continue/Label:Text.text = CONTINUE  LEVEL 2",
                                          "LevelsPanel/Window/Page:Text.text = LEVELS 1 TO 2",
                                          "LevelsPanel/Window/Card1/Level:Text.text = LEVEL 1",
                                          "LevelsPanel/Window/Card1/Stars:Text.text = \u2605\u2605\u2605",
                                          "LevelsPanel/Window/Card2/Level:Text.text = LEVEL 2",
                                          "LevelsPanel/Window/Card2/Stars:Text.text = \u2606\u2606\u2606",
                                          "LevelsPanel/Window/Card2/Time:Text.text = NOT WON YET",
                                          "LevelsPanel/Window/Card3 = false",
                                          // Continue: back at Level 2 with Level 1's score and lives.
                                          "Level = 2",
                                          "Score = 2800",
                                          "Health = 2",
                                          "HUD/ScorePlate/Score:Text.text = 002800",
                                      }));
    // The card shows the time the results panel showed, as it was kept.
    const auto after = [&run](const std::string& prefix) {
        const size_t at = run.out.find(prefix);
        if (at == std::string::npos) return std::string("(missing)");
        const size_t from = at + prefix.size();
        return run.out.substr(from, run.out.find('\n', from) - from);
    };
    const std::string time = after("WinPanel/Window/Results/Time/Value:Text.text = ");
    EXPECT_EQ(after("LevelsPanel/Window/Card1/Time:Text.text = "), "BEST " + time);
    EXPECT_NE(time, "0:00.0");
    EXPECT_NE(time, "(missing)");
}

}  // namespace
