// The bot through the program itself: a new game from the opening scene, the menu, Level1 played to
// the car for a fixed seed and Level2, Level3 and SceneGame after it, the run's recording replayed to the same
// state, and a run that does not get through leaving its recording where its last line says.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;

using testing_support::FreshDir;

const std::string kGame = testing_support::HeadlessProgram() + " --headless";

std::string StateHash(const std::string& out) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("state hash: ([0-9a-f]{16})")) ? m[1].str() : "";
}

TEST(Autoplay, WinsLevelOneFromANewGameAndEveryTowerAfterItAndItsRecordingReplaysToTheSameState) {
    const FreshDir fresh("autoplay_level1");
    const fs::path& dir = fresh.path;
    const fs::path saves = dir / "saves", recording = dir / "levels1-4.slrec";
    const auto run = RunCommand(kGame + " --autoplay --autoplay-to 4 --seed 7 --data-dir " + saves.string() +
                                " --record " + recording.string());
    ASSERT_EQ(run.code, 0) << run.out;
    // Past each win panel and its between-levels video into the next tower, up to the tallest.
    EXPECT_NE(run.out.find("autoplay: level 1 won in "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("autoplay: level 2 won in "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("autoplay: level 3 won in "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("autoplay: level 4 won in "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("autoplay: won"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("level 5"), std::string::npos) << "the run goes on past its last level\n"
                                                          << run.out;
    const std::string hash = StateHash(run.out);
    ASSERT_FALSE(hash.empty()) << run.out;
    // An asked-for recording stays, also after a win.
    ASSERT_TRUE(fs::exists(recording));

    // Through the menu as a player: the name typed there is the one the game was saved under; the
    // score holds four towers' doors and bosses, and the run ended on level 4's win panel.
    std::ofstream(dir / "check.script") << "getstr Name\ngetint Level\ngetint Score\n";
    const auto check =
        RunCommand(kGame + " --data-dir " + saves.string() + " --script " + (dir / "check.script").string());
    EXPECT_NE(check.out.find("Name = Bot"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("Level = 4"), std::string::npos) << check.out;
    std::smatch score;
    ASSERT_TRUE(std::regex_search(check.out, score, std::regex("Score = ([0-9]+)"))) << check.out;
    EXPECT_GE(std::stoi(score[1].str()), 4 * (5 * 500 + 300)) << check.out;

    const auto replayed = RunCommand(kGame + " --replay " + recording.string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(StateHash(replayed.out), hash) << replayed.out;
}

TEST(Autoplay, ARunThatDoesNotGetThroughKeepsItsRecordingAndSaysWhere) {
    const FreshDir fresh("autoplay_cut_short");
    const fs::path& dir = fresh.path;
    // Three seconds of play: the level is still on its start panel when the frames run out.
    const auto run =
        RunCommand("TMPDIR=" + dir.string() + " " + kGame +
                   " --autoplay-level 2 --frames 180 --seed 3 --data-dir " + (dir / "saves").string());
    EXPECT_EQ(run.code, 1) << run.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        run.out, m,
        std::regex("the bot did not get through \\(([^)]*), level 2\\); its recording is kept "
                   "in (\\S+) \\(street-level --replay \\S+\\)")))
        << run.out;
    const fs::path kept = m[2].str();
    EXPECT_EQ(kept.parent_path(), dir) << run.out;
    ASSERT_TRUE(fs::exists(kept)) << run.out;
    const auto replayed = RunCommand(kGame + " --replay " + kept.string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(StateHash(replayed.out), StateHash(run.out)) << replayed.out;
}

}  // namespace
