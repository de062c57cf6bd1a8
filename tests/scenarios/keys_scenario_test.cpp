/*
 * Runs the binary twice, one script each time, on a shared save folder, so the second process
 * shows what the first left on disk. The first run moves a key and plays with it; the second has
 * to start from that binding before it resets it.
 */
#include <gtest/gtest.h>

#include "support/script_run.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::LinesInOrder;
using testing_support::ScenarioFile;

TEST(KeysScript, JumpMovedOntoReturnJumpsThereInLevel1StaysAfterARestartAndResetsAndAPadWorksThePanel) {
    const testing_support::FreshDir saves("keys_script_data");
    // Both calls name the same folder through the captured saves; a fresh folder for each run
    // would lose the moved key in between.
    const auto run = [&](const char* script) {
        return testing_support::RunCommand(HeadlessProgram() + " --headless --script " +
                                           ScenarioFile(script) + " --data-dir " + saves.path.string());
    };
    const testing_support::ScriptRun first = run("keys");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_TRUE(LinesInOrder(
        first.out,
        {"KeysPanel = true", "Sc_KeysPanel.waiting = Jump", "KeysPanel/Window/Jump/Key:Text.text = Return",
         "KeysPanel/Window/Note:Text.text = Jump is on Return now.", "KeyJump = Return",
         "Ui.focus = KeysPanel/Window/Left", "KeysPanel/Window/Left/Key:Text.text = Left",
         "KeysPanel = false", "SettingPanel = false", "Sc_Player.jump = false", "Sc_Player.jump = true"}));

    const testing_support::ScriptRun second = run("keys_restart");
    // Jump has to show Return before Space: the saved key comes back first, and the reset follows.
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_TRUE(LinesInOrder(
        second.out,
        {"KeysPanel/Window/Jump/Key:Text.text = Return", "KeysPanel/Window/Fire/Key:Text.text = J",
         "KeysPanel/Window/Jump/Key:Text.text = Space", "KeyJump = Space", "Sc_KeysPanel.waiting = Left",
         "KeysPanel/Window/Left/Key:Text.text = Left", "KeysPanel = false",
         "Ui.focus = SettingPanel/Window/Sound"}));
}

}  // namespace
