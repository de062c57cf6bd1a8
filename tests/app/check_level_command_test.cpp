// street-level --check-level as a level designer runs it: the game's towers pass, a broken one lists
// each problem with its file, JSON path and rule, and fails.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "fuzz/tower_mutator.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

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

// A tower both used to accept, with its cabin above its shaft: the checker names it, and --level
// shows the same line and does not play it.
TEST(CheckLevelCommand, ATowerTheCheckerRefusesIsNotPlayed) {
    const testing_support::FreshDir dir("refused");
    std::ifstream in(std::string(SL_DATA_DIR) + "/levels/level1.json");
    Json level = Json::parse(in);
    level["elevators"][1]["cabinY"] = 15.22;
    const fs::path file = dir.path / "level1.json";
    std::ofstream(file) << level.dump(1);
    const std::string line = file.string() + ": elevators[1].cabinY: the cabin at 15.22";

    const testing_support::ScriptRun check = CheckLevel(file.string());
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out.find(line), 0u) << check.out;
    const testing_support::ScriptRun play = testing_support::RunCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(SL_APP_PATH) +
        " --headless --frames 60 --data-dir " + (dir.path / "saves").string() + " --level " + file.string());
    EXPECT_EQ(play.code, 1);
    EXPECT_NE(play.out.find(line), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("it is not played"), std::string::npos) << play.out;
}

// A small deterministic mutator: one change a designer's slip (or a fuzzer) makes to a tower.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_rng(seed) {}

    /// Changes `tower` once; says what it did.
    std::string Mutate(Json& tower) {
        // Modulo rather than a distribution: the same mutants on every standard library.
        return fuzzing::MutateTower(tower, [this](size_t n) { return size_t{m_rng()} % n; });
    }

private:
    std::mt19937 m_rng;
};

// Whatever the checker passes builds and plays; whatever it refuses is not played. One tower a
// test, so the four run side by side.
class TowerMutants : public testing::TestWithParam<int> {};

const char* const kTowers[] = {"level1", "level2", "level3", "scene_game"};

TEST_P(TowerMutants, CheckerAndGameGiveOneVerdict) {
    const char* name = kTowers[GetParam()];
    const testing_support::FreshDir dir(std::string("mutants_") + name);
    const std::string game = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(SL_APP_PATH) +
                             " --headless --frames 60 --data-dir " + (dir.path / "saves").string() +
                             " --level ";
    std::ifstream in(std::string(SL_DATA_DIR) + "/levels/" + name + ".json");
    const Json tower = Json::parse(in);
    constexpr int kMutants = 25;
    int passed = 0, refused = 0;
    for (int i = 0; i < kMutants; ++i) {
        Json mutant = tower;
        Mutator mutator(static_cast<uint32_t>(GetParam() * kMutants + i + 1));
        const std::string change = mutator.Mutate(mutant);
        const fs::path file = dir.path / (std::string(name) + "_" + std::to_string(i) + ".json");
        std::ofstream(file) << mutant.dump(1);
        const testing_support::ScriptRun check = CheckLevel(file.string());
        const testing_support::ScriptRun play = testing_support::RunCommand(game + file.string());
        EXPECT_EQ(check.code == 0, play.code == 0) << name << " with " << change << ": the checker says "
                                                   << check.code << ", the game " << play.code << "\n"
                                                   << check.out << play.out;
        (check.code == 0 ? passed : refused)++;
    }
    // Both verdicts must occur, or the mutants test one side only.
    EXPECT_GT(passed, 0);
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(EachTower, TowerMutants, testing::Range(0, 4),
                         [](const auto& info) { return std::string(kTowers[info.param]); });

}  // namespace
