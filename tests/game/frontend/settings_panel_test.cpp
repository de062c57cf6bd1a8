// The menu's Settings panel on the real menu scene: the volumes a player sets with the sliders are
// saved, reach the mixer at once, and come back after a restart and in the levels; muting leaves
// them alone; a save without them plays at full volume; the controls' hand and size and the
// full-screen switch keep their choices.

#include "game/frontend/sc_settings_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/platform/screen.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "front_end_fixture.h"
#include "game/frontend/sc_splash.h"
#include "game/rules/player_settings.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_audio_manager.h"
#include "support/recorded_audio.h"
#include "support/script_run.h"

namespace {

using engine::AudioBus;
using testing_support::FrontEnd;

/// One run of the game: the real scenes with a recording mixer and a headless screen, over a
/// store file when given a folder (so a second run is a restart).
struct GameRun {
    explicit GameRun(const std::filesystem::path& dir = {}) : f(dir) {
        audio = testing_support::RecordingAudio(rec);
        testing_support::AddShortClips(*audio, {"click"});
        audio->AddClip(testing_support::Silence("music_menu", 20));
        audio->AddClip(testing_support::Silence("music_game", 20));
        f.e.SetAudio(audio.get());
        f.e.SetScreen(&screen);
    }
    ~GameRun() { f.e.SetScreen(nullptr); }
    void OpenSettings() {
        f.Load("SceneMenu");
        f.Frames(1);
        ASSERT_TRUE(f.e.Ui().PressOperation("BtnSetting"));
        f.Frames(1);
    }
    engine::Slider& SliderAt(const char* name) {
        return *f.e.GetWorld()
                    .FindByPath(std::string("SettingPanel/Window/") + name)
                    ->GetComponent<engine::Slider>();
    }
    std::string TextAt(const std::string& path) {
        return f.e.GetWorld()
            .FindByPath("SettingPanel/Window/" + path)
            ->GetComponent<engine::Text>()
            ->GetText();
    }
    /// A finger down on the slider's track at `value`'s place and up again.
    void Tap(engine::Slider& slider, int value) {
        const engine::Vector2 a = slider.TrackStart(), b = slider.TrackEnd();
        const engine::Vector2 at{a.x + (b.x - a.x) * static_cast<float>(value) / 100.0f, a.y};
        f.e.Ui().PointerDown(1, at);
        f.e.Ui().PointerUp(1, at);
    }
    /// How loud the player hears the newest sound of that clip now.
    float Heard(const std::string& clip) {
        float loudness = -1;
        for (const auto& v : rec->Playing())
            if (v.clip == clip) loudness = rec->Loudness(v);
        return loudness;
    }

    // The audio system and the screen outlive the engine, whose sources stop through it as they go.
    engine::RecordingBackend* rec = nullptr;
    std::unique_ptr<engine::AudioSystem> audio;
    engine::Screen screen;
    FrontEnd f;
};

TEST(SettingsPanelTest, AVolumeSetOnItsSliderIsSavedHeardAtOnceAndBackAfterARestart) {
    testing_support::FreshDir dir("settings_volume");
    {
        GameRun run(dir.path);
        game::Sc_Splash::FirstRunSetUp(run.f.Store());
        run.OpenSettings();
        ASSERT_FLOAT_EQ(run.Heard("music_menu"), 0.6f) << "the menu tune at its own volume";
        run.Tap(run.SliderAt("MusicVolume"), 30);
        EXPECT_EQ(run.f.Store().GetInt(game::keys::kMusicVolume), 30);
        EXPECT_FLOAT_EQ(run.rec->BusVolume(AudioBus::Music), 0.3f);
        EXPECT_FLOAT_EQ(run.Heard("music_menu"), 0.6f * 0.3f) << "the tune already playing follows";
        EXPECT_FLOAT_EQ(run.rec->BusVolume(AudioBus::Effects), 1) << "effects keep theirs";
        EXPECT_EQ(run.TextAt("MusicValue"), "30");
    }
    // A new run on the same save: the mixer starts at 30 before anything plays, and the panel
    // shows it without counting it as a change.
    GameRun again(dir.path);
    again.OpenSettings();
    EXPECT_FLOAT_EQ(again.rec->BusVolume(AudioBus::Music), 0.3f);
    EXPECT_FLOAT_EQ(again.Heard("music_menu"), 0.6f * 0.3f);
    EXPECT_EQ(again.SliderAt("MusicVolume").Value(), 30);
    EXPECT_EQ(again.SliderAt("SoundVolume").Value(), 100);
    EXPECT_EQ(again.TextAt("MusicValue"), "30");

    // The audio manager lives across scenes: a level plays at the same volume.
    again.f.Load("Level1");
    game::Sc_AudioManager::instance->PlayGame();
    EXPECT_FLOAT_EQ(again.Heard("music_game"), 0.6f * 0.3f);
}

TEST(SettingsPanelTest, MutingKeepsTheVolumeAndUnmutingComesBackAtIt) {
    GameRun run;
    game::Sc_Splash::FirstRunSetUp(run.f.Store());
    run.OpenSettings();
    run.Tap(run.SliderAt("SoundVolume"), 40);
    ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnSound"));  // off
    EXPECT_EQ(run.f.Store().GetInt(game::keys::kSFX), 1);
    EXPECT_EQ(run.f.Store().GetInt(game::keys::kSoundVolume), 40);
    EXPECT_EQ(run.SliderAt("SoundVolume").Value(), 40);
    ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnMusic"));  // off, then on again
    ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnMusic"));
    EXPECT_EQ(run.f.Store().GetInt(game::keys::kMusic), 0);
    EXPECT_FALSE(run.f.Store().HasKey(game::keys::kMusicVolume)) << "a switch writes no volume";

    run.rec->Clear();
    ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnSound"));  // on: the click is heard at 40
    EXPECT_EQ(testing_support::OneShotsOf(*run.rec, "click"), 1);
    EXPECT_FLOAT_EQ(run.Heard("click"), 0.4f);
}

// A save from before the volumes existed, or one edited by hand, plays as the game always did or at
// the nearest volume there is.
TEST(SettingsPanelTest, AbsentOrStrangeVolumesReadAsFullOrTheNearestEnd) {
    const struct {
        const char* what;
        bool write;
        int stored;
        int read;
    } cases[] = {
        {"absent", false, 0, 100},
        {"zero", true, 0, 0},
        {"too loud", true, 250, 100},
        {"negative", true, -3, 0},
    };
    for (const auto& c : cases) {
        GameRun run;
        game::Sc_Splash::FirstRunSetUp(run.f.Store());
        if (c.write) run.f.Store().SetInt(game::keys::kSoundVolume, c.stored);
        run.OpenSettings();
        EXPECT_EQ(run.SliderAt("SoundVolume").Value(), c.read) << c.what;
        EXPECT_FLOAT_EQ(run.rec->BusVolume(AudioBus::Effects), static_cast<float>(c.read) / 100) << c.what;
        EXPECT_EQ(run.f.Store().HasKey(game::keys::kSoundVolume), c.write)
            << c.what << ": showing writes nothing";
        EXPECT_FLOAT_EQ(run.rec->BusVolume(AudioBus::Music), 1) << c.what;
    }
}

TEST(SettingsPanelTest, TheControlsChoicesCycleAndAreSaved) {
    GameRun run;
    game::Sc_Splash::FirstRunSetUp(run.f.Store());
    run.OpenSettings();
    EXPECT_EQ(run.TextAt("ControlsSize/State"), "NORMAL");
    EXPECT_EQ(run.TextAt("LeftHanded/State"), "OFF");
    const struct {
        const char* shown;
        int saved;
    } sizes[] = {{"LARGE", 1}, {"SMALL", -1}, {"NORMAL", 0}};
    for (const auto& s : sizes) {
        ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnControlsSize"));
        EXPECT_EQ(run.TextAt("ControlsSize/State"), s.shown);
        EXPECT_EQ(run.f.Store().GetInt(game::keys::kControlsSize), s.saved);
    }
    ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnLeftHanded"));
    EXPECT_EQ(run.TextAt("LeftHanded/State"), "ON");
    EXPECT_TRUE(game::LeftHanded(run.f.Store()));
    ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnLeftHanded"));
    EXPECT_FALSE(game::LeftHanded(run.f.Store()));
}

// The switch and the keyboard's toggle agree: each shows and saves what the other did, and the
// opening of the next run keeps a window when that was the choice.
TEST(SettingsPanelTest, FullScreenIsSavedByTheSwitchAndTheToggleAndKeptAtTheNextStart) {
    testing_support::FreshDir dir("settings_full_screen");
    {
        GameRun run(dir.path);
        run.f.Load("SceneOpening");
        EXPECT_TRUE(run.screen.FullScreen()) << "with nothing saved the opening goes full screen";
        game::Sc_Splash::FirstRunSetUp(run.f.Store());
        run.OpenSettings();
        EXPECT_EQ(run.TextAt("FullScreen/State"), "ON");
        ASSERT_TRUE(run.f.e.Ui().PressOperation("BtnFullScreen"));
        EXPECT_FALSE(run.screen.FullScreen());
        EXPECT_EQ(run.TextAt("FullScreen/State"), "OFF");
        EXPECT_EQ(run.f.Store().GetInt(game::keys::kFullScreen), 0);

        // The game window hands F11 to the screen, and the game keeps it through the toggle hook.
        run.screen.SetToggleHook([&run](bool full) { game::SaveFullScreen(run.f.Store(), full); });
        run.screen.ToggleFullScreen();
        run.f.Frames(1);
        EXPECT_EQ(run.TextAt("FullScreen/State"), "ON") << "the open panel follows the keyboard";
        EXPECT_EQ(run.f.Store().GetInt(game::keys::kFullScreen), 1);
        run.screen.ToggleFullScreen();
        EXPECT_EQ(run.f.Store().GetInt(game::keys::kFullScreen), 0);
    }
    GameRun again(dir.path);
    again.f.Load("SceneOpening");
    EXPECT_FALSE(again.screen.FullScreen()) << "the window the player chose";
}

}  // namespace
