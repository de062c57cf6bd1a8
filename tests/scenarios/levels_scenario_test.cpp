// The four towers played through headless by tests/scenarios/level1.script, level2.script,
// level3.script and scene_game.script: roof to car with the joystick and buttons only, with the
// gunmen out, every entry door visited, the boss fought and beaten, the way down opened and the
// level won, past the dynamite.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "support/script_run.h"

namespace {

using testing_support::LinesInOrder;
using testing_support::Own;
using testing_support::ScenarioFile;

std::string RunScript(const std::string& file, const std::string& name) {
    const testing_support::ScriptRun run = testing_support::RunScriptFile(file, "levels_script_" + name);
    EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
    return run.out;
}

TEST(LevelScripts, EachTowerIsWonFromTheRoofThroughEveryDoor) {
    struct Level {
        const char* script;
        int lastFloor;  // the floor above the street, where the way down opens
        const char* seat;
    };
    const Level levels[] = {
        {"level1", 15, "(-6.48, -46.92, -4)"},
        {"level2", 20, "(-6.48, -61.33, -4)"},
        {"level3", 25, "(-6.48, -75.77, -4)"},
        {"scene_game", 30, "(-6.48, -90.18, -4)"},
    };
    for (const Level& l : levels) {
        const std::string out = RunScript(ScenarioFile(l.script), l.script);
        EXPECT_TRUE(LinesInOrder(
            out, {"Sc_Player.dieBoss = true", "Sc_Player._Floor = " + std::to_string(l.lastFloor),
                  "Sc_GameManager.checkGreenDoors = true", "StreetClosed = false",
                  std::string("Sc_Player.position = ") + l.seat, "Boooom", "YesWin"}))
            << l.script;
        // Five doors and the boss at the least; gunmen shot on the way add to it.
        const size_t at = out.rfind("Score = ");
        ASSERT_NE(at, std::string::npos) << l.script;
        EXPECT_GE(std::stoi(out.substr(at + 8)), 2800) << l.script << "\n" << out;
    }
}

TEST(LevelScripts, SceneGameFindsTheWayDownWhicheverElevatorItOpens) {
    // Which of the five opens is drawn at random; with today's draws these seeds open each of them in
    // turn, and whichever it is, the way through must end in the car.
    std::ifstream in(ScenarioFile("scene_game"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const std::string seedLine = "seed 1\n";
    ASSERT_NE(script.find(seedLine), std::string::npos);
    for (const char* seed : {"6", "13", "4", "28", "11"}) {
        std::string copy = script;
        copy.replace(copy.find(seedLine), seedLine.size(), std::string("seed ") + seed + "\n");
        const std::string file = testing::TempDir() + Own(std::string("scene_game_seed") + seed) + ".script";
        std::ofstream(file) << copy;
        const std::string out = RunScript(file, std::string("seed") + seed);
        std::filesystem::remove(file);
        EXPECT_TRUE(
            LinesInOrder(out, {"StreetClosed = false", "Sc_Player.position = (-6.48, -90.18, -4)", "YesWin"}))
            << "seed " << seed;
    }
}

}  // namespace
