// First-time hints through whole runs: tests/scenarios/first_hints.script shows the door's hint to a
// new name once and never again for it, and to a second name again; and the hints are drawn only —
// the same play with them on and off ends in the same state but for their own seen markers, in a
// scripted fight and in the bot's run of a tower.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/script/script_driver.h"
#include "game/control/sc_hints.h"
#include "game/rules/saved_keys.h"
#include "game/scenes/scene_catalog.h"
#include "support/script_run.h"

namespace {

using testing_support::LinesInOrder;

size_t Count(const std::string& out, const std::string& line) {
    size_t n = 0;
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
    return n;
}

TEST(HintsScenario, TheDoorHintShowsOnTheFirstDoorOfANewNameAndNeverAgainForIt) {
    const testing_support::ScriptRun run = testing_support::RunScenario("first_hints");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string shown = "HUD/Hint/Line:Text.text = PUSH UP TO VISIT THIS DOOR: 500 POINTS";
    EXPECT_TRUE(LinesInOrder(
        run.out, {"HintDoorNewbie = 1", shown, "Sc_Player.onDLeft = true", "Sc_Player.onDLeft = true",
                  "Sc_Hints.showing = None", "HintDoorSecond = 1", "HintDoorNewbie = 1", shown}));
    EXPECT_EQ(Count(run.out, shown), 2u) << "once for each name\n" << run.out;
}

/// Every saved key but the hints' seen markers, and every object's name, active flag and world
/// position: the state a replay is checked against, less what the hints own.
std::vector<std::string> StateBesideHints(engine::Engine& e) {
    std::vector<std::string> state;
    for (const engine::SettingsStore::Entry& entry : e.Store().Entries())
        if (!entry.key.starts_with("Hint"))
            state.push_back(entry.key + " = " + (entry.isString ? entry.s : std::to_string(entry.i)));
    for (const auto& o : e.GetWorld().Objects())
        if (!o->IsDestroyed())
            state.push_back(o->Path() + (o->ActiveInHierarchy() ? " on " : " off ") +
                            engine::FormatValue(o->transform().Position()));
    return state;
}

struct Played {
    std::vector<std::string> state;
    int markers = 0;  // seen markers written
};

/// tests/scenarios/replay.script (a fight on BuildingTest) from the opening scene, in process.
Played PlayTheFight(bool hints) {
    game::hints::SetEnabled(hints);
    engine::Engine e({.seed = 1, .echoLog = false, .dataDir = {}});
    game::RegisterScenes(e);
    e.Store().SetString(game::keys::kName, "Mara");
    e.Scenes().LoadScene("SceneOpening");
    std::ostringstream out, err;
    engine::ScriptDriver driver(e, out, err);
    driver.Step(1);
    std::ifstream in(testing_support::ScenarioFile("replay"));
    EXPECT_EQ(driver.Run(in, "replay.script"), engine::ScriptDriver::kOk) << err.str();
    game::hints::SetEnabled(true);
    Played p{StateBesideHints(e)};
    for (const engine::SettingsStore::Entry& entry : e.Store().Entries())
        p.markers += entry.key.starts_with("Hint");
    return p;
}

TEST(HintsScenario, AFightPlaysOutTheSameWithHintsOnAndOff) {
    const Played on = PlayTheFight(true), off = PlayTheFight(false);
    EXPECT_GT(on.markers, 0) << "the fight met no hint, so it proves nothing";
    EXPECT_EQ(off.markers, 0);
    ASSERT_EQ(on.state.size(), off.state.size());
    for (size_t i = 0; i < on.state.size(); ++i) ASSERT_EQ(on.state[i], off.state[i]) << i;
}

TEST(HintsScenario, TheBotWinsATowerFrameForFrameTheSameWithHintsOnAndOff) {
    const testing_support::FreshDir dir("hints_bot");
    const auto run = [&](const std::string& saves, const std::string& more) {
        return testing_support::RunCommand(testing_support::HeadlessProgram() +
                                           " --headless --autoplay-level 1 --seed 7 --data-dir " +
                                           (dir.path / saves).string() + more);
    };
    const testing_support::ScriptRun on = run("on", ""), off = run("off", " --no-hints");
    ASSERT_EQ(on.code, 0) << on.out;
    ASSERT_EQ(off.code, 0) << off.out;
    const std::regex won("level 1 won in [0-9.]+ s of game time \\(([0-9]+) frames\\)");
    std::smatch a, b;
    ASSERT_TRUE(std::regex_search(on.out, a, won)) << on.out;
    ASSERT_TRUE(std::regex_search(off.out, b, won)) << off.out;
    EXPECT_EQ(a[1].str(), b[1].str());

    // The run with hints wrote their markers under the bot's name; the other wrote none.
    const auto markers = [&](const std::string& saves) {
        const std::string script = (dir.path / (saves + ".script")).string();
        std::ofstream(script) << "haskey HintDoorBot\nhaskey HintCabinBot\n";
        return testing_support::RunCommand(testing_support::HeadlessProgram() + " --headless --script " +
                                           script + " --data-dir " + (dir.path / saves).string())
            .out;
    };
    EXPECT_TRUE(LinesInOrder(markers("on"), {"HintDoorBot = true", "HintCabinBot = true"}));
    EXPECT_TRUE(LinesInOrder(markers("off"), {"HintDoorBot = false", "HintCabinBot = false"}));
}

}  // namespace
