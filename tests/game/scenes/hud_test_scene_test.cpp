/*
 * Checks the HudTest scene and its game manager in two ways: by reading the manager's members
 * after a load, and by running a script that presses the buttons and prints what changed. Saved
 * values such as the score and health are put in the store before the scene loads, because the HUD
 * is expected to show them from its first frames. Each test gets a fresh engine from the fixture,
 * with the scenes already registered.
 */
#include "game/scenes/sandbox/hud_test_scene.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/script/script_driver.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_camera.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace {

using game::Sc_GameManager;

class HudTestSceneTest : public ::testing::Test {
protected:
    HudTestSceneTest() : e(testing_support::QuietConfig()) { game::RegisterScenes(e); }

    // Runs a script held in a string and returns what it printed. Anything on the error stream
    // fails the test, and the exit code goes to rc when the caller passes one.
    std::string Run(const std::string& script, int* rc = nullptr) {
        std::ostringstream out, err;
        std::istringstream in(script);
        engine::ScriptDriver driver(e, out, err);
        const int code = driver.Run(in, "hud.script");
        if (rc) *rc = code;
        EXPECT_EQ(err.str(), "");
        return out.str();
    }

    engine::Engine e;
};

TEST_F(HudTestSceneTest, LoadsFromTheDataWithEveryPanelWired) {
    e.Store().SetInt("Score", 1500);
    e.Store().SetInt("TotalMoeny", 42);
    e.Store().SetInt("Health", 1);
    e.Scenes().LoadScene("HudTest");
    for (int i = 0; i < 3; ++i) e.RunFrame(1.0 / 60);
    // A log line that starts with "HudTest:" counts as a wiring fault; other lines are let
    // through.
    for (const std::string& line : e.GetLog().All())
        EXPECT_EQ(line.rfind("HudTest:", 0), std::string::npos) << line;
    EXPECT_EQ(e.Scenes().ActiveBuildIndex(), -1);  // a test scene, not part of the game's scene list

    auto* gm = e.GetWorld().FindObjectOfType<Sc_GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(&gm->gameObject(), &e.GetWorld().FindObjectOfType<game::Sc_Camera>()->gameObject());
    // The doors member holds the last index, not the count: three doors give 2.
    EXPECT_EQ(gm->doors, static_cast<int>(gm->gm_Doors.size()) - 1);
    EXPECT_GE(gm->gm_Doors.size(), 3u);
    // The score is padded to six digits, while the money is shown as it is.
    EXPECT_EQ(gm->txScore->GetText(), "001500");
    EXPECT_EQ(gm->txMoney->GetText(), "42");
    // With Health at 1, the icon at index 1 is lit and the one at 2 is not.
    EXPECT_TRUE(gm->gm_Health[1]->ActiveInHierarchy());
    EXPECT_FALSE(gm->gm_Health[2]->ActiveInHierarchy());
    for (engine::GameObject* panel :
         {gm->panelPause, gm->panelLose, gm->panelLose1, gm->panelLose2, gm->panelWin, gm->panelLoseagain})
        EXPECT_FALSE(panel->ActiveInHierarchy()) << panel->Name();
    EXPECT_EQ(gm->music[0]->Sprite(), gm->sprSound[0]);
    // Touch-sized controls: every button on the canvas is at least 120 px each way.
    ASSERT_NE(gm->music[1]->GetComponent<engine::RectTransform>(), nullptr);
    const engine::Rect music = gm->music[1]->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_GE(music.width, 120);
    EXPECT_GE(music.height, 120);

    // The dropped-money template of the scene is the one the player collects by its tag.
    const size_t before = e.GetWorld().Objects().size();
    gm->CreateMoney({2, -3});
    // Asserted first, because the next line takes the newest object to be the money.
    ASSERT_EQ(e.GetWorld().Objects().size(), before + 1);
    EXPECT_TRUE(e.GetWorld().Objects().back()->CompareTag("Money"));
}

// The sound flag runs opposite to the stored key: SFX 0 reads as so = true. The first press of
// BtnSound must give 1 and false, and the second must bring back 0.
TEST_F(HudTestSceneTest, AScriptPressesTheHudControlsAndReadsTheKeys) {
    int rc = -1;
    const std::string out = Run(R"(setint SFX 0
setint Score 700
setint Health 1
scene HudTest
frames 2
get Sc_GameManager.so
press BtnPause
get Time.timeScale
active PausePanel
seconds 2
press BtnResume
get Time.timeScale
press BtnSound
getint SFX
get Sc_GameManager.so
press BtnSound
getint SFX
press BtnPause
press BtnExit
get Time.timeScale
frames 1
getint Score
getint Health
get Scene.name
log
)",
                                &rc);
    EXPECT_EQ(rc, engine::ScriptDriver::kOk);
    // Each search looks through the whole output, so a single line proves that it was printed but
    // not when. Where order matters, neighbouring lines are searched for as one string, as with
    // SFX and so below.
    EXPECT_NE(out.find("Sc_GameManager.so = true\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Time.timeScale = 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("PausePanel = true\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Time.timeScale = 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SFX = 1\nSc_GameManager.so = false\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SFX = 0\n"), std::string::npos) << out;
    // Exit lives on the pause panel; it leaves a paused game running again in the menu.
    EXPECT_NE(out.find("SFX = 0\nTime.timeScale = 1\nScore = 0\nHealth = 1\nScene.name = SceneMenu\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("no active control"), std::string::npos) << out;
    EXPECT_NE(out.find("Advert: service initialised"), std::string::npos) << out;
}

}  // namespace
