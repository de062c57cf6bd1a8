/*
 * Plays the settings script in the built game and checks that a slider value of 30 reaches the
 * audio manager as 0.3.
 */
#include <gtest/gtest.h>

#include "support/script_run.h"

namespace {

TEST(SettingsScript, AVolumeSetOnTheSliderIsSavedAppliedAndPlayedInTheNextLevel) {
    const testing_support::ScriptRun run = testing_support::RunScenario("settings");
    EXPECT_EQ(run.status, 0) << run.out;
    // Other output may come between these lines, but the repeated "MusicVolume = 30" has to be
    // printed twice.
    EXPECT_TRUE(testing_support::LinesInOrder(
        run.out, {"MusicVolume = false", "Sc_AudioManager.musicVolume = 1", "MusicVolume = 30",
                  "Sc_AudioManager.musicVolume = 0.3", "SettingPanel/Window/MusicValue:Text.text = 30",
                  "Music = 1", "MusicVolume = 30", "SettingPanel/Window/MusicVolume:Slider.value = 30",
                  "LeftHanded = 1", "ControlsSize = 1", "Sc_AudioManager.musicVolume = 0.3",
                  "LevelControls/Joystick:RectTransform.anchorMin = (1, 1)"}));
}

}  // namespace
