/*
 * Tests Sc_GameManager by building a small level around it, calling its methods directly and
 * checking what the HUD, the saved keys and the recorded sounds show afterwards. The fixture's
 * Load writes saved keys first, builds the scene, runs one frame and then clears the recorder, so
 * a test begins with a started manager and an empty list of sounds. Score, money, lives, level and
 * the sound switches live in the engine's settings store, so tests seed and read them there. Time
 * passes only when a test runs frames, which makes pauses and scene changes exact to check.
 */
#include "game/control/sc_game_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/data/settings_store.h"
#include "engine/physics/layers.h"
#include "engine/platform/screen.h"
#include "engine/scene/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/game_components.h"
#include "game/services/sc_audio_manager.h"
#include "support/fixture.h"
#include "support/recorded_audio.h"

namespace {

using engine::GameObject;
using game::Sc_GameManager;

/// A sequence that notes when its wait is over, to see whether pause holds it.
class WaitProbe : public engine::Component {
public:
    bool done = false;
    void Begin(float seconds) { StartCoroutine(Wait(seconds)); }

private:
    // The wait runs on the engine's own clock, so it can only advance while frames run, and a
    // paused game should leave done false.
    engine::Sequence Wait(float seconds) {
        co_await engine::WaitForSeconds{seconds};
        done = true;
    }
};

/// A level's manager with a small HUD of its own and an audio manager playing into a recorder.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() {
        // Sets recorder as well as returning the audio system; the tests read played sounds back
        // through that pointer and never free it.
        audio = testing_support::RecordingAudio(recorder);
        testing_support::AddShortClips(
            *audio, {"click", "enemy_death", "money", "bonus500", "music_game", "music_menu"});
        f.e.SetAudio(audio.get());
        game::RegisterGameComponents(f.e.Components());
        // Empty builders are enough here: the leave tests only ask which scene is active, so exit
        // and restart need names to load, not contents.
        f.e.Scenes().Register("SceneMenu", [](engine::Engine&) {});
        f.e.Scenes().Register("Level1", [](engine::Engine&) {});
    }

    /// Builds the level; `prefs` writes saved keys first, as the menu or a previous level would.
    void Load(const std::function<void(engine::SettingsStore&)>& prefs = {},
              std::array<bool, 3> healthAsPlaced = {true, true, true}) {
        // Has to come before the scene is built, because the manager takes its score, lives and
        // sound switches from the store as it starts.
        if (prefs) prefs(f.e.Store());
        f.Load([&](engine::World& w) {
            game::BuildAudioManager(w);
            GameObject& cam = w.CreateObject("Camera");
            // Each Load points gm at the newly built manager, so a test that loads several times
            // must not hold on to an older one.
            gm = &cam.AddComponent<Sc_GameManager>();
            gm->txScore = &w.CreateObject("Score").AddComponent<engine::Text>();
            gm->txMoney = &w.CreateObject("Money").AddComponent<engine::Text>();
            for (int i = 0; i < 3; ++i) {
                gm->gm_Health[i] = &w.CreateObject("Heart" + std::to_string(i));
                gm->gm_Health[i]->SetActive(healthAsPlaced[i]);
            }
            for (int i = 0; i < 3; ++i) gm->gm_Doors.push_back(&w.CreateObject("Door" + std::to_string(i)));
            // This is the index of the last icon, not the number of icons: 2 for three doors, and
            // -1 once none are left.
            gm->doors = 2;
            gm->panelPause = &w.CreateObject("Pause");
            gm->panelPause->SetActive(false);
            // On comes first and off second, the same order as the saved values, where 0 means on
            // and 1 means off.
            gm->sprSound = {"sound_on", "sound_off"};
            gm->sprMusic = {"music_on", "music_off"};
            gm->music[0] = &w.CreateObject("Sound").AddComponent<engine::Image>();
            gm->music[1] = &w.CreateObject("Music").AddComponent<engine::Image>();
            probe = &w.CreateObject("Probe").AddComponent<WaitProbe>();
            std::string error;
            auto money = w.engine().Prefabs().Get("money", error);
            ASSERT_TRUE(money) << error;
            // The template is what CreateMoney copies; it is made during the build, so it exists
            // before any test counts objects.
            gm->Money = &money->AddTemplate(w, "Money");
        });
        f.Frames(1);  // Start has run
        // Drops whatever was played while starting, so Played() lists only what the test itself
        // sets off.
        recorder->Clear();
    }

    std::vector<std::string> Played() const { return testing_support::OneShots(*recorder); }
    engine::SettingsStore& Prefs() { return f.e.Store(); }

    // Declared before the engine so the scene's sources go first.
    std::unique_ptr<engine::AudioSystem> audio;
    engine::RecordingBackend* recorder = nullptr;
    testing_support::EngineFixture f;
    Sc_GameManager* gm = nullptr;
    WaitProbe* probe = nullptr;
};

// Zero is the exception to the padding and shows four digits, while 500 becomes 000500 and a
// six-digit score such as 123400 is left as it is.
TEST(GameManagerScore, DisplayPadsEveryReachableScoreToSixDigits) {
    const std::pair<int, const char*> table[] = {
        {0, "0000"},      {500, "000500"},   {900, "000900"},   {999, "000999"},    {1000, "001000"},
        {9999, "009999"}, {10000, "010000"}, {99999, "099999"}, {100000, "100000"}, {123400, "123400"},
    };
    for (const auto& [score, shown] : table) EXPECT_EQ(Sc_GameManager::FormatScore(score), shown) << score;
}

TEST_F(GameManagerTest, CreationShowsTheSavedScoreAndBalance) {
    Load([](engine::SettingsStore& s) {
        s.SetInt("Score", 4200);
        s.SetInt("TotalMoeny", 315);
    });
    EXPECT_EQ(gm->txScore->GetText(), "004200");
    EXPECT_EQ(gm->txMoney->GetText(), "315");
    // Showing the saved score must not write a different one back.
    EXPECT_EQ(Prefs().GetInt("Score"), 4200);
    EXPECT_EQ(f.e.Time().timeScale(), 1.0f);
}

TEST_F(GameManagerTest, ALevelKeepsTheScreenAwakeOnceItStarts) {
    engine::Screen screen;  // headless: it keeps what it was asked
    f.e.SetScreen(&screen);
    Load();
    EXPECT_TRUE(screen.KeepAwake());
    // The local screen is destroyed before the fixture's engine, so the engine must let go of its
    // pointer first.
    f.e.SetScreen(nullptr);
}

TEST_F(GameManagerTest, ScoringAddsToTheSavedScoreWithItsSound) {
    Load([](engine::SettingsStore& s) { s.SetInt("Score", 900); });
    // The sound depends on the exact amount, not on its size: 200 adds points silently although
    // 100 is heard. From 900 the total runs 1000, 1300, 1800, 2000 and stays at 2000 for the last
    // row.
    const std::pair<int, std::vector<std::string>> table[] = {
        {100, {"enemy_death"}}, {300, {"enemy_death"}}, {500, {"bonus500"}}, {200, {}}, {0, {}}};
    int expected = 900;
    for (const auto& [n, sounds] : table) {
        recorder->Clear();
        gm->AddScore(n);
        expected += n;
        EXPECT_EQ(Played(), sounds) << n;
        EXPECT_EQ(Prefs().GetInt("Score"), expected);
        EXPECT_EQ(gm->txScore->GetText(), Sc_GameManager::FormatScore(expected));
    }
}

TEST_F(GameManagerTest, HealthIconsFollowTheSavedLives) {
    // Icons placed as on/off/on in the scene show that an out-of-range value leaves them alone.
    const std::pair<int, std::array<bool, 3>> table[] = {{2, {true, true, true}},
                                                         {1, {true, true, false}},
                                                         {0, {true, false, false}},
                                                         {3, {true, false, true}},
                                                         {-1, {true, false, true}}};
    // For 0 to 2 lives, icon i shows when i is not above the saved value, so 1 lights the first
    // two and puts out the third. The middle icon starts off, so lives of 1 or 2 must really
    // switch it on.
    for (const auto& [lives, shown] : table) {
        SCOPED_TRACE(lives);
        Load([lives](engine::SettingsStore& s) { s.SetInt("Health", lives); }, {true, false, true});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(gm->gm_Health[i]->ActiveSelf(), shown[i]) << i;
    }
}

// The saved keys run opposite to the flags: 1 in SFX or Music means off, while so and mo are true
// when on. A press has to change the flag, the icon and the key together.
TEST_F(GameManagerTest, SoundSwitchesStartFromTheSavedKeysAndShowTheStateAfterEachPress) {
    Load([](engine::SettingsStore& s) {
        s.SetInt("SFX", 1);
        s.SetInt("Music", 0);
    });
    EXPECT_EQ(gm->music[0]->Sprite(), "sound_off");
    EXPECT_FALSE(gm->so);
    EXPECT_EQ(gm->music[1]->Sprite(), "music_on");
    EXPECT_TRUE(gm->mo);

    gm->BtnSound();
    EXPECT_EQ(gm->music[0]->Sprite(), "sound_on");
    EXPECT_TRUE(gm->so);
    EXPECT_EQ(Prefs().GetInt("SFX"), 0);
    EXPECT_EQ(Played(), std::vector<std::string>{"click"});  // sound coming back on is heard

    gm->BtnSound();
    EXPECT_EQ(gm->music[0]->Sprite(), "sound_off");
    EXPECT_EQ(Prefs().GetInt("SFX"), 1);

    gm->BtnMusic();
    EXPECT_EQ(gm->music[1]->Sprite(), "music_off");
    EXPECT_FALSE(gm->mo);
    EXPECT_EQ(Prefs().GetInt("Music"), 1);
    gm->BtnMusic();
    EXPECT_EQ(gm->music[1]->Sprite(), "music_on");
    EXPECT_EQ(Prefs().GetInt("Music"), 0);
}

TEST_F(GameManagerTest, MoneyChangesAreHeardUnlessNothingChanged) {
    Load([](engine::SettingsStore& s) { s.SetInt("TotalMoeny", 320); });
    gm->AddMoney(0);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(Prefs().GetInt("TotalMoeny"), 320);

    // Spending goes through the same call with a negative amount: 320 less 300 leaves 20, and the
    // 15 added next makes 35.
    gm->AddMoney(-300);
    EXPECT_EQ(Played(), std::vector<std::string>{"money"});
    EXPECT_EQ(Prefs().GetInt("TotalMoeny"), 20);
    EXPECT_EQ(gm->txMoney->GetText(), "20");

    gm->AddMoney(15);
    EXPECT_EQ(gm->txMoney->GetText(), "35");
}

TEST_F(GameManagerTest, DoorVisitsStrikeIconsFromTheLastAndKeepReportingOnceNoneAreLeft) {
    Load();
    const std::pair<int, std::array<bool, 3>> visits[] = {
        {1, {true, true, false}}, {0, {true, false, false}}, {-1, {false, false, false}}};
    for (const auto& [doorsAfter, shown] : visits) {
        // Still false before the third visit, when doors is 0 and one icon is left; the flag turns
        // true only when that visit takes the count to -1.
        EXPECT_FALSE(gm->checkGreenDoors);
        gm->CheckDoor();
        EXPECT_EQ(gm->doors, doorsAfter);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gm->gm_Doors[i]->ActiveSelf(), shown[i]) << doorsAfter << "/" << i;
    }
    EXPECT_TRUE(gm->checkGreenDoors);
    // Another visit hides nothing and does not run the count further down.
    gm->gm_Doors[0]->SetActive(true);
    // With doors at -1 there is no icon to index, so the call has to leave the list alone; icon 0
    // was switched back on so that a stray hide would show.
    gm->CheckDoor();
    EXPECT_EQ(gm->doors, -1);
    EXPECT_TRUE(gm->checkGreenDoors);
    EXPECT_TRUE(gm->gm_Doors[0]->ActiveSelf());
}

TEST_F(GameManagerTest, PauseHoldsEveryPendingWaitUntilResume) {
    Load();
    probe->Begin(0.5f);
    gm->BtnPause();
    EXPECT_TRUE(gm->panelPause->ActiveSelf());
    EXPECT_EQ(Played(), std::vector<std::string>{"click"});
    // 120 frames are two seconds at 60 a second, four times the probe's wait, so only a held clock
    // keeps it pending.
    f.Frames(120);
    EXPECT_FALSE(probe->done);

    gm->BtnResume();
    EXPECT_FALSE(gm->panelPause->ActiveSelf());
    EXPECT_EQ(f.e.Time().timeScale(), 1.0f);
    // 25 frames come to about 0.42 seconds, just short of the 0.5 asked for; the next ten bring it
    // to about 0.58.
    f.Frames(25);
    EXPECT_FALSE(probe->done);  // the paused two seconds did not count towards the wait
    f.Frames(10);
    EXPECT_TRUE(probe->done);
}

// Health 1 and level 3 differ from the 2 and 1 a restart writes, and the other values are not
// zero, so a reset or a wiped key shows up.
void WriteGameKeys(engine::SettingsStore& s) {
    s.SetInt("Score", 3400);
    s.SetInt("Health", 1);
    s.SetInt("Level", 3);
    s.SetInt("Video", 1);
    s.SetInt("TotalMoeny", 600);
    s.SetInt("Shield", 2);
    s.SetInt("Shield1", 4);
}

// Leaving a paused game: both drop the score and neither records it (an abandoned game is not a
// finished one); a restart also starts over from the first level with two spare lives.
struct LeaveCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it must not capture anything.
    void (*press)(Sc_GameManager&);
    // Expected after the press: exit leaves the saved 1 and 3 alone, restart writes 2 and 1.
    int health;
    int level;
    const char* scene;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LeaveCase;
// failures then print the case's name instead of its raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class GameManagerLeaveTest : public GameManagerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(GameManagerLeaveTest, DropsTheScoreKeepsMoneyAndStocksAndLoadsItsScene) {
    const LeaveCase& c = GetParam();
    Load(WriteGameKeys);
    // Leaving from a paused game gives the later time scale check its point: the button itself
    // must set time running again, or the next scene would start frozen.
    gm->BtnPause();
    c.press(*gm);
    EXPECT_EQ(Prefs().GetInt("Score"), 0);
    EXPECT_EQ(Prefs().GetInt("Health"), c.health);
    EXPECT_EQ(Prefs().GetInt("Level"), c.level);
    EXPECT_EQ(Prefs().GetInt("Video"), 1);
    EXPECT_EQ(Prefs().GetInt("TotalMoeny"), 600);
    EXPECT_EQ(Prefs().GetInt("Shield"), 2);
    EXPECT_EQ(Prefs().GetInt("Shield1"), 4);
    EXPECT_FALSE(Prefs().HasKey("PlayerScore1"));
    EXPECT_EQ(f.e.Time().timeScale(), 1.0f);
    // The scene change is checked after a frame, while the keys and the time scale must already be
    // right when the press returns.
    f.Frames(1);
    EXPECT_EQ(f.e.Scenes().ActiveName(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Buttons, GameManagerLeaveTest,
                         ::testing::Values(LeaveCase{"Exit", [](Sc_GameManager& m) { m.BtnExit(); }, 1, 3, "SceneMenu"},
                                           LeaveCase{"Restart", [](Sc_GameManager& m) { m.BtnRestart(); }, 2, 1, "Level1"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

TEST_F(GameManagerTest, DroppedMoneyIsAMoneyTaggedCopyAtThePoint) {
    Load();
    // Only objects past this count are searched, which keeps the template and the HUD object also
    // named Money out of the result.
    const size_t before = f.world().Objects().size();
    gm->CreateMoney({1.5f, -2.25f});
    gm->CreateMoney({-3.0f, 4.0f});
    std::vector<GameObject*> coins;
    for (size_t i = before; i < f.world().Objects().size(); ++i)
        if (f.world().Objects()[i]->CompareTag("Money")) coins.push_back(f.world().Objects()[i].get());
    // Stops the test here on a wrong count, since the lines below index both coins.
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[0]->transform().Position(), (engine::Vector3{1.5f, -2.25f, 0}));
    EXPECT_EQ(coins[1]->transform().Position(), (engine::Vector3{-3.0f, 4.0f, 0}));
    EXPECT_EQ(coins[0]->Layer(), engine::Layer::Money);
}

TEST_F(GameManagerTest, LevelNumberIsCopiedEveryFrame) {
    Load([](engine::SettingsStore& s) { s.SetInt("Level", 2); });
    EXPECT_EQ(gm->lv, 2);
    // Changes the key behind the manager's back; one frame must be enough for lv to follow,
    // without a reload.
    Prefs().SetInt("Level", 5);
    f.Frames(1);
    EXPECT_EQ(gm->lv, 5);
}

}  // namespace
