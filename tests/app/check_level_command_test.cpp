// street-level --check-level as a level designer runs it: the game's towers pass, a broken one lists
// each problem with its file, JSON path and rule, and fails.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;

testing_support::ScriptRun CheckLevel(const std::string& file) {
    return testing_support::RunCommand(std::string(SL_APP_PATH) + " --check-level " + file);
}

TEST(CheckLevelCommand, TheFourTowersPass) {
    for (const char* name : {"level1", "level2", "level3", "scene_game"}) {
        const std::string file = std::string(SL_DATA_DIR) + "/levels/" + name + ".json";
        const testing_support::ScriptRun run = CheckLevel(file);
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.out, file + ": every rule holds\n");
    }
}

TEST(CheckLevelCommand, ABrokenTowerListsEveryProblemAndFails) {
    std::ifstream in(std::string(SL_DATA_DIR) + "/levels/level1.json");
    nlohmann::json level = nlohmann::json::parse(in);
    // Two faults at once: the end elevator's stop list cut short, and the car moved off its seat.
    for (auto& e : level["elevators"])
        if (e["name"] == "Elevator3") e["settings"]["Sc_Elevator"]["max_Floor"] = 2;
    level["car"]["x"] = 2.0;
    const fs::path file = fs::path(testing::TempDir()) / "broken_level1.json";
    std::ofstream(file) << level.dump(2);

    const testing_support::ScriptRun run = CheckLevel(file.string());
    EXPECT_EQ(run.code, 1);
    for (const std::string& line : {
             file.string() + ": car.x: the seat at x -6.48 must lie in the car (car seat)\n",
             file.string() +
                 ": manager.settings.Sc_GameManager.Sc_elevators[0]: Elevator3's stop list (max_Floor + 2 "
                 "stops) must hold stop 4, the one the way down opens (stop list)\n",
         })
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in\n" << run.out;
    EXPECT_EQ(run.out.find("every rule holds"), std::string::npos);
}

// A file that does not read whole names its first fault under the rule "readable".
TEST(CheckLevelCommand, AFileThatCannotBeReadSaysWhereUnderItsRule) {
    const fs::path dir = fs::path(testing::TempDir()) / testing_support::Own("check-level");
    fs::create_directories(dir);
    std::ofstream(dir / "not_json.json") << "{\"name\": ";
    std::ifstream in(std::string(SL_DATA_DIR) + "/levels/level1.json");
    const nlohmann::json tower = nlohmann::json::parse(in);
    nlohmann::json level = tower;
    level["betFloor"] = "high";
    std::ofstream(dir / "wrong_kind.json") << level.dump(2);
    level = tower;
    // Faults in three places: each is listed, not only the first the reader meets; a field of the
    // wrong kind is listed and, being needed, ends the list.
    level["colour"] = "red";
    level["floors"][3]["bogus"] = 1;
    level["floors"][5]["colour"] = "blue";
    std::ofstream(dir / "three_faults.json") << level.dump(2);
    level["betFloor"] = "high";
    std::ofstream(dir / "then_wrong_kind.json") << level.dump(2);
    struct Case {
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {"/nonexistent/level.json", "/nonexistent/level.json: cannot open file (readable)\n"},
        {(dir / "not_json.json").string(), (dir / "not_json.json").string() + ": invalid JSON"},
        {(dir / "wrong_kind.json").string(),
         (dir / "wrong_kind.json").string() + ": betFloor: expected a number (readable)\n"},
    };
    const std::string three = (dir / "three_faults.json").string();
    const testing_support::ScriptRun all = CheckLevel(three);
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.out, three + ": colour: unknown field (readable)\n" + three +
                           ": floors[3].bogus: unknown field (readable)\n" + three +
                           ": floors[5].colour: unknown field (readable)\n");
    const std::string then = (dir / "then_wrong_kind.json").string();
    const testing_support::ScriptRun stops = CheckLevel(then);
    EXPECT_EQ(stops.out, then + ": colour: unknown field (readable)\n" + then +
                             ": betFloor: expected a number (readable)\n");
    for (const Case& c : cases) {
        const testing_support::ScriptRun run = CheckLevel(c.file);
        EXPECT_EQ(run.code, 1) << c.file;
        EXPECT_EQ(run.out.find(c.line), 0u) << c.line << "in\n" << run.out;
        EXPECT_NE(run.out.find("(readable)\n"), std::string::npos) << run.out;
    }
    fs::remove_all(dir);
}

}  // namespace
