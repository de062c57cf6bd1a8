// The menu's way back into a game: Continue, shown only for a game left unfinished, and the level
// select, each on the real menu scene; and the saves written before either existed, which must
// open the menu and start a game from Play exactly as they always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "front_end_fixture.h"
#include "game/frontend/sc_level_select.h"
#include "game/frontend/sc_menu_manager.h"
#include "game/frontend/sc_splash.h"

namespace {

using testing_support::FrontEnd;
using Keys = std::vector<std::pair<const char*, int>>;

// SetUp only seeds the store and loads nothing. Each test passes its saved keys to Open, because
// the menu and the level select must find them in place when the scene loads.
class ProgressMenuTest : public ::testing::Test {
protected:
    FrontEnd f;
    game::Sc_MenuManager* menu = nullptr;
    game::Sc_LevelSelect* select = nullptr;

    void SetUp() override { game::Sc_Splash::FirstRunSetUp(f.Store()); }
    // Writes the keys over what the store already holds and removes none, so Open() without keys
    // shows the menu on the save exactly as the last steps left it. It also renews both pointers,
    // which is needed after any press that left the menu scene.
    void Open(const Keys& keys = {}) {
        for (const auto& [key, value] : keys) f.Store().SetInt(key, value);
        f.Load("SceneMenu");
        f.Frames(1);
        menu = f.Find<game::Sc_MenuManager>();
        select = f.Find<game::Sc_LevelSelect>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(select, nullptr);
    }
    // Runs a frame after the press so that a scene change has happened on return. By then the new
    // scene may have written keys of its own; a test that needs the store as the press left it
    // calls PressOperation directly.
    bool Press(const char* operation) {
        const bool pressed = f.e.Ui().PressOperation(operation);
        f.Frames(1);
        return pressed;
    }
    // Integer entries only, so stored names do not appear. The order is the store's own, which is
    // why callers sort before comparing.
    std::vector<std::pair<std::string, int>> Ints() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& entry : f.Store().Entries())
            if (!entry.isString) out.emplace_back(entry.key, entry.i);
        return out;
    }
    // One line per visible card, such as "LEVEL 8 ☆☆☆ NOT WON YET". The card and text lists run in
    // parallel by index, and hidden cards are skipped, so the size is the number of levels on
    // offer.
    std::vector<std::string> CardsShown() {
        std::vector<std::string> out;
        for (size_t i = 0; i < select->cards.size(); ++i)
            if (select->cards[i]->ActiveSelf())
                out.push_back(select->txCardLevel[i]->GetText() + " " + select->txCardStars[i]->GetText() +
                              " " + select->txCardTime[i]->GetText());
        return out;
    }
};

TEST_F(ProgressMenuTest, SavesFromBeforeShowNoContinueAndPlayWritesWhatItAlwaysWrote) {
    // None of these saves has a ContinueLevel key, which is what marks them as older; a Level
    // above 1 alone must not bring up Continue.
    const std::vector<std::pair<const char*, Keys>> saves = {
        {"first run", {}},
        {"a game left at level 3",
         {{"Level", 3}, {"Score", 4500}, {"Health", 1}, {"Video", 1}, {"Shield", 2}}},
        {"a game over on level 2",
         {{"Level", 2},
          {"Score", 3100},
          {"Health", 0},
          {"Video", 0},
          {"GameEntry", 1},
          {"PlayerScore1", 3100}}},
        {"a long game", {{"Level", 14}, {"Score", 41000}, {"Health", 2}, {"TotalMoeny", 930}}},
    };
    for (const auto& [name, keys] : saves) {
        SCOPED_TRACE(name);
        // Starts each case from a newly seeded store, or keys of the case before would stay in it.
        f.Store().DeleteAll();
        game::Sc_Splash::FirstRunSetUp(f.Store());
        Open(keys);
        EXPECT_FALSE(menu->btnContinue->ActiveSelf());
        EXPECT_FALSE(Press("BtnContinue")) << "a hidden control cannot be pressed";

        // Play: the new game's five keys and the game's own score entry mark, nothing else.
        std::vector<std::pair<std::string, int>> expected = Ints();
        const Keys writes = {{"Moeny", 0},  {"Score", 0}, {"Video", 2},
                             {"Health", 2}, {"Level", 1}, {"GameEntry", 0}};
        // Builds the expected store from the one before the press. A key that exists is
        // overwritten and a missing one is added, except GameEntry, which is reset only where it
        // already exists. In the game over case Level goes from 2 to 1, Score from 3100 to 0 and
        // GameEntry from 1 to 0, while PlayerScore1 keeps 3100.
        for (const auto& [key, value] : writes) {
            auto at =
                std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; });
            if (at != expected.end())
                at->second = value;
            else if (std::string(key) != "GameEntry")
                expected.emplace_back(key, value);
        }
        std::sort(expected.begin(), expected.end());
        // Read before the level is built: the level's own start writes keys of its own.
        ASSERT_TRUE(f.e.Ui().PressOperation("BtnGame"));
        auto after = Ints();
        std::sort(after.begin(), after.end());
        // Compares all integer keys, so one extra key written by Play fails the test as surely as
        // a wrong value.
        EXPECT_EQ(after, expected);
        f.Frames(1);
        EXPECT_EQ(f.Scene(), "Level1");
    }
}

TEST_F(ProgressMenuTest, ContinueGoesOnAtTheLevelWithWhatTheGameBroughtThere) {
    // Level 1 won with 2800, both spare lives; Level 2 lost and left by the exit (score given up).
    Open({{"Level", 2},
          {"Score", 0},
          {"Health", 0},
          {"Video", 1},
          {"ContinueLevel", 2},
          {"ContinueScore", 2800},
          {"ContinueHealth", 2},
          {"LevelReached", 2}});
    ASSERT_TRUE(menu->btnContinue->ActiveSelf());
    EXPECT_EQ(menu->txContinue->GetText(), "CONTINUE  LEVEL 2");
    ASSERT_TRUE(Press("BtnContinue"));
    EXPECT_EQ(f.Scene(), "Level2");
    EXPECT_EQ(f.Store().GetInt("Level"), 2);
    // Score and lives come from the Continue keys, 2800 and 2, not from the 0 and 0 the lost level
    // left in Score and Health.
    EXPECT_EQ(f.Store().GetInt("Score"), 2800);
    EXPECT_EQ(f.Store().GetInt("Health"), 2);
    // Video stays at 1: going on is not a new game, which would set it to 2.
    EXPECT_EQ(f.Store().GetInt("Video"), 1);

    // Level 5 and on play SceneGame; Play afterwards ends the offer.
    Open({{"Level", 5}, {"ContinueLevel", 5}, {"ContinueScore", 9100}, {"ContinueHealth", 1}});
    EXPECT_EQ(menu->txContinue->GetText(), "CONTINUE  LEVEL 5");
    ASSERT_TRUE(Press("BtnContinue"));
    EXPECT_EQ(f.Scene(), "SceneGame");
    // Taking the offer does not use it up; the same save shows Continue again until Play starts a
    // new game.
    Open();
    ASSERT_TRUE(menu->btnContinue->ActiveSelf());
    ASSERT_TRUE(Press("BtnGame"));
    Open();
    EXPECT_FALSE(menu->btnContinue->ActiveSelf());
}

TEST_F(ProgressMenuTest, TheLevelSelectPagesThroughTheLevelsReachedWithTheirBest) {
    // Six cards make a page, so 8 levels reached give levels 1 to 6 on page 0 and 7 and 8 on page
    // 1. Best times are in milliseconds: 107800 reads 1:47.8 and 401000 reads 6:41.0.
    Open({{"LevelReached", 8},
          {"BestStars1", 3},
          {"BestTime1", 107'800},
          {"BestStars7", 1},
          {"BestTime7", 401'000}});
    ASSERT_TRUE(Press("BtnLevels"));
    ASSERT_TRUE(select->panelLevels->ActiveSelf());
    // It opens where the player got to.
    EXPECT_EQ(select->page, 1);
    // Level 8 is reached but has no best saved, so it shows three empty stars and no time.
    EXPECT_EQ(CardsShown(), (std::vector<std::string>{"LEVEL 7 \u2605\u2606\u2606 BEST 6:41.0",
                                                      "LEVEL 8 \u2606\u2606\u2606 NOT WON YET"}));
    EXPECT_EQ(select->txPage->GetText(), "LEVELS 7 TO 8 OF 8");
    // The last page hides the next button, and a hidden button refuses the press, so paging cannot
    // run past the end. The previous button is hidden on page 0 in the same way.
    EXPECT_FALSE(select->btnNext->ActiveSelf());
    EXPECT_FALSE(Press("BtnLevelsNext"));
    ASSERT_TRUE(Press("BtnLevelsPrevious"));
    EXPECT_EQ(select->page, 0);
    EXPECT_EQ(CardsShown().size(), 6u);
    EXPECT_EQ(CardsShown()[0], "LEVEL 1 \u2605\u2605\u2605 BEST 1:47.8");
    EXPECT_EQ(select->txPage->GetText(), "LEVELS 1 TO 6 OF 8");
    EXPECT_FALSE(select->btnPrevious->ActiveSelf());
    ASSERT_TRUE(Press("BtnExit"));
    EXPECT_FALSE(select->panelLevels->ActiveSelf());

    // A fresh install lists level 1 alone and says how to get further.
    f.Store().DeleteAll();
    game::Sc_Splash::FirstRunSetUp(f.Store());
    Open();
    ASSERT_TRUE(Press("BtnLevels"));
    EXPECT_EQ(CardsShown(), (std::vector<std::string>{"LEVEL 1 \u2606\u2606\u2606 NOT WON YET"}));
    EXPECT_EQ(select->txPage->GetText(), "WIN LEVEL 1 TO OPEN LEVEL 2");
    // Level 2 has not been reached, so its card is hidden and cannot start a game.
    EXPECT_FALSE(Press("BtnLevelCard2"));
}

TEST_F(ProgressMenuTest, ACardStartsANewGameAtItsLevelThatContinueCanTakeUp) {
    // One level with a scene of its own and one from 5 up, where levels share SceneGame.
    const std::pair<const char*, const char*> cards[] = {{"BtnLevelCard3", "Level3"},
                                                         {"BtnLevelCard5", "SceneGame"}};
    int level = 3;
    for (const auto& [card, scene] : cards) {
        SCOPED_TRACE(card);
        // With 6 levels reached the panel opens on its first page, where card 3 is level 3. The
        // second round writes the old game's values again, but the Continue keys of the first
        // round remain and must move from 3 to 5.
        Open({{"LevelReached", 6},
              {"Level", 2},
              {"Score", 5600},
              {"Health", 0},
              {"Video", 0},
              {"GameEntry", 2},
              {"TotalMoeny", 410},
              {"Shield", 1}});
        ASSERT_TRUE(Press("BtnLevels"));
        ASSERT_TRUE(Press(card));
        EXPECT_EQ(f.Scene(), scene);
        // A new game as Play starts it, but at the card's level and with the Continue keys set at
        // once to score 0 and 2 lives. The total and the shield are kept, and LevelReached stays 6
        // although a lower level was picked.
        const Keys expected = {{"Moeny", 0},         {"Score", 0},          {"Video", 2},
                               {"Health", 2},        {"Level", level},      {"GameEntry", 0},
                               {"TotalMoeny", 410},  {"Shield", 1},         {"ContinueLevel", level},
                               {"ContinueScore", 0}, {"ContinueHealth", 2}, {"LevelReached", 6}};
        // Checks single keys rather than the whole store, because the level has already run a
        // frame and may have added its own.
        for (const auto& [key, value] : expected) EXPECT_EQ(f.Store().GetInt(key), value) << key;
        level = 5;
    }
}

}  // namespace
