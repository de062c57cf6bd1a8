/*
 * Runs the opening and title scenes on simulated time and checks when they hand over, what a press
 * changes and which keys they leave in the store. Timing tests measure from the moment of the
 * call, so consecutive waits add up. One test uses a store file and reads its rows through a
 * separate SQLite connection, and the last calls FirstRunSetUp directly on prepared stores.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/screen.h"
#include "front_end_fixture.h"
#include "game/frontend/sc_splash.h"
#include "game/frontend/sc_splash1.h"

namespace {

using testing_support::FrontEnd;

// Lists the keys in the file itself, past the engine's own store. If the file cannot be opened or
// the query fails, the list is empty and the comparison in the test fails.
std::vector<std::string> SavedKeys(const std::filesystem::path& db) {
    std::vector<std::string> keys;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(db.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT key FROM settings ORDER BY key", -1, &st, nullptr);
        // A failed prepare leaves st null, which skips the loop; finalizing null does nothing.
        while (st && sqlite3_step(st) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // SQLite wants the handle closed even after a failed open, so this stands outside the if.
    sqlite3_close(raw);
    return keys;
}

TEST(SplashTest, OpeningShowsItsMarkThenHandsOverOnItsTimeline) {
    FrontEnd f;
    engine::Screen screen;
    f.e.SetScreen(&screen);
    f.Load("SceneOpening");
    EXPECT_EQ(f.e.Scenes().ActiveBuildIndex(), 0);
    EXPECT_EQ(screen.Size(), (engine::ScreenSize{1920, 1080}));
    EXPECT_TRUE(screen.FullScreen());
    engine::GameObject* act = f.Find<game::Sc_Splash1>()->_Act;
    ASSERT_NE(act, nullptr);
    EXPECT_FALSE(act->ActiveSelf());
    // SecondsUntil gives -1 when time runs out, which fails the comparison too. The tolerance of
    // 0.02 is a little more than one frame.
    EXPECT_NEAR(f.SecondsUntil([&] { return act->ActiveSelf(); }, 1), 0.2, 0.02);
    // Counted from the moment the mark appeared, so the hand-over comes about 2.5 s after the
    // scene was loaded.
    EXPECT_NEAR(f.SecondsUntil([&] { return f.Scene() == "SceneSplash"; }, 4), 2.3, 0.05);
    // The screen is declared after the fixture and is destroyed first, so the engine must let go
    // of it here.
    f.e.SetScreen(nullptr);
}

TEST(SplashTest, TitleHandsOverToTheMenuAfterSixSecondsOrAtAPress) {
    FrontEnd f;
    // A positive marker means the store is already set up. Without it the title would wipe the
    // score set on the next line.
    f.Store().SetInt("Update", 1);
    f.Store().SetInt("Score", 750);
    f.Load("SceneSplash");
    // 300 frames are 5 s, which leaves about 1 s of the six. The score is still untouched then; it
    // is cleared at the hand-over.
    f.Frames(300);
    EXPECT_EQ(f.Scene(), "SceneSplash");
    EXPECT_EQ(f.Store().GetInt("Score"), 750);
    EXPECT_NEAR(f.SecondsUntil([&] { return f.Scene() == "SceneMenu"; }, 2), 1.0, 0.05);
    EXPECT_EQ(f.Store().GetInt("Lose"), 1);
    EXPECT_EQ(f.Store().GetInt("Score"), 0);

    // A press moves each splash on at once; the title still records the hand-over.
    for (const char* scene : {"SceneOpening", "SceneSplash"}) {
        // Cleared before each scene, so the 1 expected after the loop can only come from the
        // pressed title.
        f.Store().SetInt("Lose", 0);
        f.Load(scene);
        // A few frames let the scene get going but stay far below its own timeline, so the change
        // must come from the press.
        f.Frames(3);
        f.e.Input().NoteAnyPress();
        f.Frames(2);
        EXPECT_EQ(f.Scene(), std::string(scene) == "SceneOpening" ? "SceneSplash" : "SceneMenu") << scene;
    }
    EXPECT_EQ(f.Store().GetInt("Lose"), 1);
}

TEST(SplashTest, FreshInstallHoldsExactlyTheFirstRunKeysAtTheHandOver) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "splash_fresh";
    // Removes what an earlier run may have left, or the install would not be fresh.
    std::filesystem::remove_all(dir);
    FrontEnd f(dir);
    f.Load("SceneSplash");
    // Stops while the menu load is still pending. Once the menu runs it adds keys of its own, such
    // as VideoShield1, and the list would no longer match.
    ASSERT_TRUE(f.Until([&] { return f.e.Scenes().HasPendingLoad(); }, 7));
    // The order is by byte value, so capitals sort before small letters and NPlayer comes before
    // Name.
    EXPECT_EQ(SavedKeys(dir / "settings.db"),
              (std::vector<std::string>{"CountName", "Lose", "Music", "N1", "NPlayer", "Name", "SFX", "Score",
                                        "Stage", "Update"}));
    EXPECT_EQ(f.Store().GetString("Name"), "Player");
    EXPECT_EQ(f.Store().GetString("N1"), "Player");
    EXPECT_EQ(f.Store().GetInt("CountName"), 1);
    EXPECT_EQ(f.Store().GetInt("Update"), 1);
    EXPECT_EQ(f.Store().GetInt("Stage"), 1);
}

TEST(SplashTest, SetUpKeepsASetUpStoreAndWipesOneWhoseMarkerIsNotPositive) {
    struct Case {
        int update;
        bool wiped;
    };
    // Both sides of the limit: 1 and 7 keep the store, 0 and -3 wipe it. A kept marker is not
    // rewritten, so 7 stays 7.
    for (const Case c : {Case{1, false}, Case{7, false}, Case{0, true}, Case{-3, true}}) {
        FrontEnd f;
        engine::SettingsStore& s = f.Store();
        s.SetInt("Update", c.update);
        s.SetInt("TotalMoeny", 4200);
        s.SetInt("Shield2", 6);
        s.SetString("Name", "Mara");
        s.SetInt("CountName", 2);
        s.SetString("N2", "Mara");
        s.SetInt("MaraScore1", 1300);
        s.SetInt("Music", 1);
        game::Sc_Splash::FirstRunSetUp(s);
        const std::string label = "Update " + std::to_string(c.update);
        EXPECT_EQ(s.HasKey("TotalMoeny"), !c.wiped) << label;
        EXPECT_EQ(s.HasKey("MaraScore1"), !c.wiped) << label;
        EXPECT_EQ(s.HasKey("N2"), !c.wiped) << label;
        // A wiped key reads as 0. The starting shield is not given here but when the menu opens.
        EXPECT_EQ(s.GetInt("Shield2"), c.wiped ? 0 : 6) << label;
        EXPECT_EQ(s.GetString("Name"), c.wiped ? "Player" : "Mara") << label;
        EXPECT_EQ(s.GetInt("CountName"), c.wiped ? 1 : 2) << label;
        EXPECT_EQ(s.GetInt("Music"), c.wiped ? 0 : 1) << label;
        EXPECT_EQ(s.GetInt("Update"), c.wiped ? 1 : c.update) << label;
    }
}

}  // namespace
