// The level's results with the real HUD and panels (the HudTest scene, the level's HUD without a
// tower): what the game manager counts while the level is played, what the level-complete panel
// shows and keeps, and the two ways on from it.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/control/sc_game_manager.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace {

using game::Sc_GameManager;

class LevelResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterScenes(e);
        Open();
    }
    void Open() {
        // No shields in stock: the start panel shows its caption and closes by itself.
        Write({{"Level", 2}, {"Score", 2800}, {"Health", 2}, {"Video", 2}, {"Shield1", 0}, {"Shield2", 0}});
        e.Scenes().LoadScene("HudTest");
        Frames(1);
        gm = e.GetWorld().FindObjectOfType<Sc_GameManager>();
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(testing_support::FramesUntil(
            e, [this] { return !gm->panelStart->ActiveSelf(); }, 5));
        playFrom = e.Time().time();
    }
    void Write(std::initializer_list<std::pair<const char*, int>> keys) {
        for (const auto& [key, value] : keys) e.Store().SetInt(key, value);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(1.0 / 60);
    }
    /// A text of the panel's window, or "(none)" when the panel lacks it.
    std::string Shown(const std::string& path) {
        const engine::Text* text = Sc_GameManager::ChildText(gm->panelWin, "Window/" + path);
        return text ? text->GetText() : "(none)";
    }

    engine::Engine e{testing_support::QuietConfig()};
    Sc_GameManager* gm = nullptr;
    double playFrom = 0;
};

TEST_F(LevelResultsTest, ThePanelShowsWhatTheLevelCountedAndKeepsItsBest) {
    const int icons = static_cast<int>(gm->gm_Doors.size());
    ASSERT_GE(icons, 3);
    gm->CheckDoor();
    gm->CheckDoor();
    for (int i = 0; i < 3; ++i) gm->AddMoney(15);
    e.Store().SetInt("TotalMoeny", 400);
    gm->AddMoney(-300);  // a paid continue spends; it picks nothing up
    for (int i = 0; i < 4; ++i) {
        gm->AddScore(100);
        gm->GunmanShot();
    }
    gm->AddScore(300);  // the boss is no gunman
    gm->Death();        // a spare life spent
    Frames(60 * 5);
    // Paused for ten seconds: the clock holds with the game.
    gm->BtnPause();
    Frames(60 * 10);
    gm->BtnResume();
    Frames(60 * 20);
    const double reached = e.Time().time();
    gm->Win();
    Frames(30);
    gm->Win();  // a second report of the same win keeps the first time
    EXPECT_FALSE(gm->panelWin->ActiveSelf());
    Frames(40);
    ASSERT_TRUE(gm->panelWin->ActiveSelf());

    const int ms = game::progress::Milliseconds(reached - playFrom);
    EXPECT_NEAR(ms, 25'000, 50) << "five seconds, the pause, twenty more";
    const game::progress::LevelResults r = gm->Results();
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.milliseconds, ms);
    EXPECT_EQ(Shown("Results/Doors/Value"), "2 / " + std::to_string(icons));
    EXPECT_EQ(Shown("Results/Gunmen/Value"), "4");
    EXPECT_EQ(Shown("Results/Money/Value"), "45");
    EXPECT_EQ(Shown("Results/Lives/Value"), "1");
    EXPECT_EQ(Shown("Results/Time/Value"), game::progress::TimeText(ms));
    // Inside the par time, one life lost.
    EXPECT_EQ(Shown("Stars"), "\u2605\u2605\u2606");
    EXPECT_EQ(gm->txWScore->GetText(), "3500");
    EXPECT_EQ(e.Store().GetInt("BestStars2"), 2);
    EXPECT_EQ(e.Store().GetInt("BestTime2"), ms);
    EXPECT_EQ(Shown("Best"), "BEST  \u2605\u2605\u2606  " + game::progress::TimeText(ms));
}

TEST_F(LevelResultsTest, TheBestShownIsTheOneKeptNotJustThisWin) {
    Write({{"BestStars2", 3}, {"BestTime2", 3'200}});
    gm->Death();
    Frames(60 * 5);
    gm->Win();
    Frames(70);
    ASSERT_TRUE(gm->panelWin->ActiveSelf());
    EXPECT_EQ(Shown("Stars"), "\u2605\u2605\u2606");
    EXPECT_EQ(Shown("Best"), "BEST  \u2605\u2605\u2605  0:03.2");
    EXPECT_EQ(e.Store().GetInt("BestTime2"), 3'200);
}

TEST_F(LevelResultsTest, NextLevelAndMenuBothEnterTheNextLevelWithTheGameAsItStands) {
    struct Way {
        const char* operation;
        const char* scene;
    };
    // The menu first: the next level asks for the video between levels, which then stays in front.
    for (const Way w : {Way{"BtnMenu", "SceneMenu"}, Way{"BtnNextLevel", "Level3"}}) {
        SCOPED_TRACE(w.operation);
        Open();
        Write({{"Score", 4100}, {"Health", 1}, {"Shield", 1}});
        gm->Win();
        Frames(70);
        ASSERT_TRUE(e.Ui().PressOperation(w.operation));
        EXPECT_EQ(e.Store().GetInt("Level"), 3);
        EXPECT_EQ(e.Store().GetInt("Score"), 4100) << "the score goes on with the game";
        EXPECT_EQ(e.Store().GetInt("ContinueLevel"), 3);
        EXPECT_EQ(e.Store().GetInt("ContinueScore"), 4100);
        EXPECT_EQ(e.Store().GetInt("ContinueHealth"), 1);
        EXPECT_EQ(e.Store().GetInt("LevelReached"), 3);
        EXPECT_EQ(e.Store().GetInt("Shield"), 1);
        Frames(1);
        EXPECT_EQ(e.Scenes().ActiveName(), w.scene);
    }
}

}  // namespace
