// A level's records and a game's progress between levels: the star rating, the texts the results
// and the level select show, the Continue rule over saves old and new, and the best kept per level.
#include "game/rules/level_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/settings_store.h"
#include "support/fixture.h"

namespace {

namespace P = game::progress;

using Keys = std::vector<std::pair<const char*, int>>;

class Records : public ::testing::Test {
protected:
    engine::Engine e{testing_support::QuietConfig()};
    engine::SettingsStore& store = e.Store();

    void Write(const Keys& keys) {
        for (const auto& [key, value] : keys) store.SetInt(key, value);
    }
    std::vector<std::pair<std::string, int>> Ints() const {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& entry : store.Entries()) out.emplace_back(entry.key, entry.i);
        return out;
    }
};

TEST(RatingTest, OneStarForTheWinOneForNoLifeLostOneForTheParTime) {
    struct Case {
        int level;
        int livesLost;
        int ms;
        int stars;
    };
    const Case cases[] = {
        {1, 0, 160'000, 3},                      // on the par time exactly
        {1, 0, 160'001, 2},                      // a millisecond over
        {1, 1, 60'000, 2},                       // fast, one life lost
        {1, 3, 900'000, 1},                      // slow, lives lost (continues count as lives lost)
        {2, 0, 210'000, 3},                      // Level2: 21 floors
        {2, 0, 210'100, 2}, {3, 0, 260'000, 3},  // Level3: 26 floors
        {4, 0, 310'000, 3},                      // level 4 and up: the 31 floors of SceneGame's tower
        {9, 0, 310'001, 2}, {9, 2, 310'000, 2},
        {0, 0, 310'000, 3},  // a level number outside the towers' plays SceneGame's tower
        {1, 0, -1, 2},       // no time taken (the car never reached) is no time star
    };
    for (const Case& c : cases) {
        P::LevelResults r;
        r.level = c.level;
        r.livesLost = c.livesLost;
        r.milliseconds = c.ms;
        EXPECT_EQ(P::Stars(r), c.stars)
            << "level " << c.level << ", lives lost " << c.livesLost << ", " << c.ms << " ms";
    }
}

TEST(RatingTest, TextsOfStarsAndTimes) {
    const std::pair<int, const char*> stars[] = {
        {0, "\u2606\u2606\u2606"},  {1, "\u2605\u2606\u2606"}, {3, "\u2605\u2605\u2605"},
        {-2, "\u2606\u2606\u2606"}, {7, "\u2605\u2605\u2605"},
    };
    for (const auto& [n, text] : stars) EXPECT_EQ(P::StarsText(n), text) << n;
    const std::pair<int, const char*> times[] = {
        {0, "0:00.0"},      {99, "0:00.0"},         {110'400, "1:50.4"}, {59'999, "0:59.9"},
        {60'000, "1:00.0"}, {3'600'000, "60:00.0"}, {-5, "0:00.0"},      {INT_MAX, "35791:23.6"},
    };
    for (const auto& [ms, text] : times) EXPECT_EQ(P::TimeText(ms), text) << ms;
    const std::pair<double, int> ms[] = {
        {107.8, 107'800},
        {0.0004, 0},
        {-3, 0},
        {1e12, INT_MAX},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [seconds, expected] : ms) EXPECT_EQ(P::Milliseconds(seconds), expected) << seconds;
}

TEST(RatingTest, EachLevelNumberPlaysItsScene) {
    const std::pair<int, const char*> cases[] = {{1, "Level1"},    {2, "Level2"},     {3, "Level3"},
                                                 {4, "SceneGame"}, {17, "SceneGame"}, {0, "SceneGame"}};
    for (const auto& [level, scene] : cases) EXPECT_STREQ(P::SceneForLevel(level), scene) << level;
}

TEST_F(Records, ContinueIsOfferedOnlyForAGameThatEnteredItsLevelByAWin) {
    struct Case {
        const char* save;
        Keys keys;
        int continueAt;
        int highest;
    };
    const std::vector<Case> cases = {
        {"fresh install", {}, 0, 1},
        // Saves from before Continue existed: no mark, whatever they played last.
        {"old save, a game at level 3", {{"Level", 3}, {"Score", 4500}, {"Health", 1}}, 0, 3},
        {"old save, lost on level 2", {{"Level", 2}, {"Score", 3100}, {"Health", 0}, {"GameEntry", 1}}, 0, 2},
        {"old save, a new game begun", {{"Level", 1}, {"Score", 0}, {"Health", 2}}, 0, 1},
        // Saves that carry the mark.
        {"won level 1, at level 2", {{"Level", 2}, {"ContinueLevel", 2}, {"LevelReached", 2}}, 2, 2},
        {"won level 6, at level 7", {{"Level", 7}, {"ContinueLevel", 7}, {"LevelReached", 7}}, 7, 7},
        {"a new game since", {{"Level", 1}, {"ContinueLevel", 4}, {"LevelReached", 4}}, 0, 4},
        {"a restart since", {{"Level", 1}, {"ContinueLevel", 2}, {"LevelReached", 2}}, 0, 2},
        {"level 1 from the level select", {{"Level", 1}, {"ContinueLevel", 1}, {"LevelReached", 5}}, 0, 5},
        {"a mark the level does not match", {{"Level", 3}, {"ContinueLevel", 2}, {"LevelReached", 3}}, 0, 3},
        {"a broken mark", {{"Level", -4}, {"ContinueLevel", -4}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        store.DeleteAll();
        Write(c.keys);
        EXPECT_EQ(P::ContinueLevel(store), c.continueAt);
        EXPECT_EQ(P::HighestLevel(store), c.highest);
        const auto before = Ints();
        if (c.continueAt == 0) {
            EXPECT_EQ(P::WriteContinue(store), 0);
            EXPECT_EQ(Ints(), before) << "nothing to continue writes nothing";
        }
    }
}

TEST_F(Records, ContinueBringsBackWhatTheGameCarriedIntoItsLevel) {
    // Level 1 won with 2800 and one life spent; level 2 entered, played to a game over at 3500 that
    // took the table's first slot, and left through the exit, which gives the score up.
    Write({{"Level", 1}, {"Score", 2800}, {"Health", 1}, {"Shield", 1}, {"Video", 1}});
    store.SetInt("Level", 2);
    P::EnterLevel(store, 2);
    EXPECT_EQ(store.GetInt("LevelReached"), 2);
    Write({{"Score", 3500}, {"Health", 0}, {"GameEntry", 1}});
    store.SetInt("Score", 0);

    EXPECT_EQ(P::WriteContinue(store), 2);
    EXPECT_EQ(store.GetInt("Level"), 2);
    EXPECT_EQ(store.GetInt("Score"), 2800);
    EXPECT_EQ(store.GetInt("Health"), 1);
    EXPECT_EQ(store.GetInt("GameEntry"), 0) << "the game over's entry stays in the table";
    EXPECT_EQ(store.GetInt("Shield"), 1) << "the worn shield and the videos are as the game left them";
    EXPECT_EQ(store.GetInt("Video"), 1);
    // Still offered afterwards: Continue itself is not the end of the game.
    EXPECT_EQ(P::ContinueLevel(store), 2);

    // A level reached once stays reached when a later game enters a lower one.
    P::EnterLevel(store, 1);
    EXPECT_EQ(store.GetInt("LevelReached"), 2);
}

TEST_F(Records, ANewGameWritesWhatPlayWritesWithTheLevelChosen) {
    Write({{"Score", 900},
           {"Health", 0},
           {"Video", 0},
           {"Level", 5},
           {"GameEntry", 3},
           {"TotalMoeny", 700},
           {"Shield", 2},
           {"Shield1", 4},
           {"ContinueLevel", 5}});
    P::WriteNewGame(store, 3);
    const Keys expected = {{"Moeny", 0},   {"Score", 0},        {"Video", 2},        {"Health", 2},
                           {"Level", 3},   {"GameEntry", 0},    {"TotalMoeny", 700}, {"Shield", 2},
                           {"Shield1", 4}, {"ContinueLevel", 5}};
    for (const auto& [key, value] : expected) EXPECT_EQ(store.GetInt(key), value) << key;
}

TEST_F(Records, TheMostStarsAndTheShortestTimeAreKeptEachOnItsOwn) {
    struct Win {
        int livesLost;
        int ms;
        int bestStars;
        int bestMs;
    };
    // Level 2, par 210 s.
    const Win wins[] = {
        {2, 300'000, 1, 300'000},  // a first win sets both
        {1, 200'000, 2, 200'000},  // better at both
        {0, 280'000, 2, 200'000},  // no life lost but over par: 2 stars again, and slower: nothing kept
        {3, 190'000, 2, 190'000},  // faster with deaths: the time only
        {0, 205'000, 3, 190'000},  // three stars, slower than the best time: the stars only
        {0, 400'000, 3, 190'000},  // worse at both: nothing changes
    };
    for (const Win& w : wins) {
        SCOPED_TRACE(w.ms);
        P::LevelResults r;
        r.level = 2;
        r.livesLost = w.livesLost;
        r.milliseconds = w.ms;
        P::KeepBest(store, r);
        const P::Best best = P::BestOf(store, 2);
        EXPECT_EQ(best.stars, w.bestStars);
        EXPECT_EQ(best.milliseconds, w.bestMs);
    }
    EXPECT_EQ(store.GetInt("BestStars2"), 3);
    EXPECT_EQ(store.GetInt("BestTime2"), 190'000);
    EXPECT_EQ(P::BestOf(store, 1).stars, 0) << "another level's records are its own";
    EXPECT_FALSE(store.HasKey("BestTime1"));
}

}  // namespace
