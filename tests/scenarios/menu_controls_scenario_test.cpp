/*
 * Plays scripted menu and level runs through the game program and judges them by the text they
 * print. The first three tests each run one scenario and hold its output against a list of
 * expected lines in order, so a list has to change together with the steps of its script. The last
 * test runs scripts with recording on, replays each recording and compares the closing state hash
 * lines. There the order matters: the replay needs the file and the saves that the recorded run
 * left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/script_run.h"

namespace {

// Gives the last state hash line with its "state hash: " prefix, or an empty string when none was
// printed. Two outputs without a hash would therefore compare equal, so a caller has to rule out
// the empty result first.
std::string HashLine(const std::string& out) {
    const size_t at = out.rfind("state hash: ");
    // The length runs from the match up to the line's end: a match at 2 with the newline at 16
    // gives 14 characters. With no newline after it, the subtraction leaves a huge count and
    // substr stops at the end of the output.
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The front end and a level, by keyboard alone and by gamepad alone: every step the scripts take
// is a key or a pad button, and the focus is read after each move.
TEST(MenuControlsScript, KeyboardAloneTypesANameVisitsTheStoreAndSettingsStartsAndPausesAGame) {
    const testing_support::ScriptRun run = testing_support::RunScenario("menu_keyboard");
    EXPECT_EQ(run.status, 0) << run.out;
    // Order carries the meaning here, since many lines occur more than once. Closing the store or
    // the settings must put the focus back on the front button that leads there, and the second
    // pair of timeScale lines is a second pause and resume. Name is read again at the end to show
    // that the typed name outlasted the game.
    EXPECT_TRUE(
        testing_support::LinesInOrder(run.out, {"Ui.focus = Front/Play",  // the keys were used on the title
                                                "Ui.focus = Front/NameCard/NameField",
                                                "Name = Sam",
                                                "CountName = 2",
                                                "N2 = Sam",
                                                "Ui.focus = Front/Levels",
                                                "Ui.focus = Front/Store",
                                                "StorePanel = true",
                                                "Ui.focus = StorePanel/Window/CardShield1/Buy",
                                                "Ui.focus = StorePanel/Window/OfferShield1/Watch",
                                                "StorePanel = false",
                                                "Ui.focus = Front/Store",
                                                "Ui.focus = Front/Settings",
                                                "Ui.focus = SettingPanel/Window/Sound",
                                                "Ui.focus = SettingPanel/Window/SoundVolume",
                                                "SoundVolume = 95",
                                                "SettingPanel = false",
                                                "Ui.focus = Front/Settings",
                                                "Ui.focus = Front/Play",
                                                "Ui.focus = StartPanel/Window/ShieldChoice/Shield1",
                                                "Ui.focus = StartPanel/Window/ShieldChoice/NoShield",
                                                "Ui.focus = ",  // in play: no ring
                                                "Time.timeScale = 0",
                                                "PausePanel = true",
                                                "Ui.focus = PausePanel/Window/Resume",
                                                "Time.timeScale = 1",
                                                "PausePanel = false",
                                                "Time.timeScale = 0",
                                                "Time.timeScale = 1",
                                                "PausePanel = false",
                                                "Name = Sam"}))
        << run.out;
}

TEST(MenuControlsScript, GamepadAloneVisitsTheStoreStartsWithAShieldAndPausesAGame) {
    const testing_support::ScriptRun run = testing_support::RunScenario("menu_pad");
    EXPECT_EQ(run.status, 0) << run.out;
    // The three pauses differ only in the button that ends them, so each needs its own 0 and 1
    // pair. The expected focus path never enters the name card, which is why the name still reads
    // Player at the end.
    EXPECT_TRUE(testing_support::LinesInOrder(run.out, {"Ui.focus = Front/Play",
                                                        "Ui.focus = Front/Levels",
                                                        "Ui.focus = Front/Store",
                                                        "StorePanel = true",
                                                        "Ui.focus = StorePanel/Window/CardShield1/Buy",
                                                        "Ui.focus = StorePanel/Window/CardShield2/Buy",
                                                        "StorePanel = false",
                                                        "Ui.focus = Front/Store",
                                                        "Ui.focus = StartPanel/Window/ShieldChoice/Shield1",
                                                        "Ui.focus = StartPanel/Window/ShieldChoice/Shield2",
                                                        "Shield = 2",
                                                        "Ui.focus = ",
                                                        "Time.timeScale = 0",
                                                        "Ui.focus = PausePanel/Window/Resume",
                                                        "Time.timeScale = 1",  // start
                                                        "Time.timeScale = 0",
                                                        "Time.timeScale = 1",  // B
                                                        "Time.timeScale = 0",
                                                        "Time.timeScale = 1",  // A
                                                        "PausePanel = false",
                                                        "Name = Player"}))
        << run.out;
}

TEST(MenuControlsScript, EveryPanelWithAWayBackLeavesByEscOrPadB) {
    const testing_support::ScriptRun run = testing_support::RunScenario("menu_panels_back");
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<std::string> lines;
    // The order of the panels is part of the check and has to follow the order in which the script
    // opens them.
    for (const char* panel :
         {"ScorePanel", "SettingPanel", "StoryPanel", "LevelsPanel", "StorePanel/DetailShield1",
          "StorePanel/DetailShield2", "StorePanel/DetailInvisible"}) {
        // Open has to be seen before closed: a panel that never opened would read false as well.
        // ScorePanel, for example, adds "ScorePanel = true" and then "ScorePanel = false".
        lines.push_back(std::string(panel) + " = true");
        lines.push_back(std::string(panel) + " = false");
    }
    // A detail panel's back leaves the store open; the store's own back closes it.
    for (const char* line : {"StorePanel = true", "StorePanel = false", "PausePanel = true",
                             "PausePanel = false", "Time.timeScale = 1"})
        lines.emplace_back(line);
    // Seven panels give 14 lines and the loop above adds five, so 19 are looked for. The last one
    // shows that leaving the pause panel also sets time running again.
    EXPECT_TRUE(testing_support::LinesInOrder(run.out, lines)) << run.out;
}

// What the keys and buttons did is recorded as the focus moves and presses they made, so a
// replay without any device comes out the same: the name typed, the level reached, the pause, and
// a key given on the Keys panel (the replay starts from the keys the recorded run started with,
// not from those its saves hold by now).
TEST(MenuControlsScript, BothRunsReplayToTheStateTheyRecorded) {
    for (const char* name : {"menu_keyboard", "menu_pad", "keys"}) {
        // The directory is named after the script, so the recording and saves of one pass stay
        // apart from those of the next.
        const testing_support::FreshDir fresh(std::string(name) + "_replay");
        const std::string rec = (fresh.path / "run.rec").string();
        // Both commands below get this same directory, so the replay starts over saves the
        // recorded run has already changed. The leading space separates the option from whatever
        // it is appended to.
        const std::string saves = " --data-dir " + (fresh.path / "saves").string();
        const testing_support::ScriptRun recorded =
            testing_support::RunCommand(testing_support::HeadlessProgram() + " --headless --script " +
                                        testing_support::ScenarioFile(name) + saves + " --record " + rec);
        // A failed ASSERT leaves the whole test, so the remaining scripts are not tried either.
        ASSERT_EQ(recorded.code, 0) << recorded.out;
        const std::string hash = HashLine(recorded.out);
        // Without this check, a hash missing from both outputs would pass as a match in the last
        // comparison.
        ASSERT_FALSE(hash.empty()) << recorded.out;
        const testing_support::ScriptRun replayed = testing_support::RunCommand(
            testing_support::HeadlessProgram() + " --headless --replay " + rec + saves);
        // EXPECT rather than ASSERT, so a failing exit code still lets the hashes be compared and
        // reported.
        EXPECT_EQ(replayed.code, 0) << replayed.out;
        EXPECT_EQ(HashLine(replayed.out), hash) << name << "\n" << replayed.out;
    }
}

}  // namespace
