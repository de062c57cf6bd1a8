// The rewarded video component against the simulated advertising service, driven by its test
// controls (instant loads, finishing and closing the video) and engine frames: the log lines, the
// trace markers, the continue count and who is handed the reward or the close.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/control/sc_game_manager.h"
#include "game/frontend/sc_store_manager.h"
#include "game/services/sc_ad_video.h"
#include "support/fixture.h"

namespace {

using game::Sc_AdVideo;

// The tests compare these texts whole, so each has to match the component's log line character for
// character.
const std::string kLoaded = "HandleRewardedAdLoaded event received";
const std::string kOpening = "HandleRewardedAdOpening event received";
const std::string kRewarded = "HandleRewardedAdRewarded event received for 1 coins";
const std::string kClosed = "HandleRewardedAdClosed event received";
const std::string kNotReady = "Rewarded ad is not ready yet";

struct AdVideoTest : ::testing::Test {
    /// A level's game-over panel as the continue flow sees it, or a store scene without a trace text.
    void Load(bool store = false, double loadDelay = 0) {
        f.e.Ads().SetLoadDelay(loadDelay);
        f.e.Store().SetInt("Video", 2);
        f.Load([this, store](engine::World& w) {
            game::VideoRewards* rewards = nullptr;
            if (store) {
                rewards = &w.CreateObject("Store").AddComponent<game::Sc_StoreManager>();
            } else {
                auto& gmObject = w.CreateObject("GameManager");
                gm = &gmObject.AddComponent<game::Sc_GameManager>();
                gm->panelLoseagain = &w.CreateObject("PanelLoseagain");
                gm->panelLose = &w.CreateObject("PanelLose");
                gm->panelLose1 = &w.CreateObject("PanelLose1", gm->panelLose);
                gm->panelLose2 = &w.CreateObject("PanelLose2", gm->panelLose);
                gm->panelLoseagain->SetActive(false);
                gm->panelLose1->SetActive(false);  // the offer is up
                rewards = gm;
            }
            video = &w.CreateObject("AdVideo").AddComponent<Sc_AdVideo>();
            video->_rewards = rewards;
            if (!store) video->txVideo = &w.CreateObject("TxVideo").AddComponent<engine::Text>();
        });
        from = f.e.GetLog().NextIndex();
    }
    /// The game's own log lines since Load, without the service's "Advert: ..." ones.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (std::string& line : f.e.GetLog().Since(from))
            if (!line.starts_with("Advert:")) out.push_back(std::move(line));
        return out;
    }
    std::string Trace() { return video->txVideo ? video->txVideo->GetText() : std::string(); }
    int Video() { return f.e.Store().GetInt("Video"); }
    engine::AdService& Ads() { return f.e.Ads(); }

    testing_support::EngineFixture f;
    // Stays null in a store scene; only the level variant of Load fills it.
    game::Sc_GameManager* gm = nullptr;
    Sc_AdVideo* video = nullptr;
    uint64_t from = 0;
};

TEST_F(AdVideoTest, StartsWithTheTestIdentifiersAndTracesTheLoad) {
    Load();
    EXPECT_EQ(video->appId, "test-app");
    EXPECT_EQ(video->adVideo, "test-rewarded");
    EXPECT_TRUE(Ads().PausesWhileAdvertInFront());
    EXPECT_EQ(Trace(), "_Create_");
    // Even with no delay the load is not reported inside Load; it takes the next frame to turn
    // CheckLoad true.
    EXPECT_FALSE(video->CheckLoad);
    f.Frames(1);
    // Markers are appended, never replaced: "_Create_" followed by "_Loaded_" gives the double
    // underscore in the middle.
    EXPECT_EQ(Trace(), "_Create__Loaded_");
    EXPECT_TRUE(video->CheckLoad);
    EXPECT_EQ(Lines(), std::vector<std::string>{kLoaded});
}

TEST_F(AdVideoTest, LoadAndShowFailuresAreLoggedAndTracedWithTheirMessages) {
    // Has to come before Load, which already starts the load that is to fail.
    Ads().FailNextLoad("No fill");
    Load();
    f.Frames(1);
    EXPECT_EQ(Trace(), "_Create__FailedToLoad_No fill");
    EXPECT_FALSE(video->CheckLoad);
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"HandleRewardedAdFailedToLoad event received with message: No fill"});

    video->CreateAndLoadRewardedAd();  // what the next reward or close would do
    f.Frames(1);
    Ads().FailNextShow("Gone");
    video->ShowVideo(false);
    f.Frames(1);
    // Only the end is compared, since the text still begins with the failed first load.
    EXPECT_TRUE(Trace().ends_with("_Create__Loaded__FailedToShow_Gone")) << Trace();
    EXPECT_EQ(Lines().back(), "HandleRewardedAdFailedToShow event received with message: Gone");
}

TEST_F(AdVideoTest, NothingShowsBeforeTheVideoHasLoaded) {
    // With a one-second load delay the two frames below end well before the video is there.
    Load(false, 1.0);
    video->ShowVideo(true);
    video->ShowVideoForStore();
    f.Frames(2);
    // Two requests leave a single line, so one of the two entry points refuses without logging.
    // The store's "Video" line and its "_CLK_" marker are missing too, as they belong to a request
    // that goes through.
    EXPECT_EQ(Lines(), std::vector<std::string>{kNotReady});
    EXPECT_EQ(Video(), 2) << "an unshown continue video must not use up a continue";
    EXPECT_FALSE(video->state);
    EXPECT_FALSE(Ads().VideoInFront());
    EXPECT_EQ(Trace(), "_Create_");
}

TEST_F(AdVideoTest, TheGameOverPanelsVideoControlAsksForAContinueVideo) {
    Load();
    f.Frames(1);
    // The button names the method without an argument. That the state flag is set and the count
    // drops from 2 to 1 shows that the call arrives as a continue request.
    auto& control = f.world().CreateObject("BtnVideo").AddComponent<engine::Button>(video, "ShowVideo");
    ASSERT_TRUE(control.Click());
    EXPECT_TRUE(video->state);
    EXPECT_EQ(Video(), 1);
}

/// What the player sees of the game-over panels: each one shown with all it hangs under.
struct Panels {
    bool lose, lose1, lose2, loseAgain;
};

struct VideoCase {
    const char* name;
    bool forContinue;  // ShowVideo's argument
    bool watched;      // to its end, or closed early
    std::vector<std::string> lines;
    std::string trace;
    int videosLeft;
    Panels panels;
    int health;  // -1 before: nothing but the continue writes it back to 0
};

void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << c.name;
}

class AdVideoOutcomeTest : public AdVideoTest, public ::testing::WithParamInterface<VideoCase> {
protected:
    void ExpectPanels(const Panels& p, const char* when) {
        EXPECT_EQ(gm->panelLose->ActiveInHierarchy(), p.lose) << when;
        EXPECT_EQ(gm->panelLose1->ActiveInHierarchy(), p.lose1) << when;
        EXPECT_EQ(gm->panelLose2->ActiveInHierarchy(), p.lose2) << when;
        EXPECT_EQ(gm->panelLoseagain->ActiveInHierarchy(), p.loseAgain) << when;
    }
};

// A video shown from the game-over panel or between levels, watched to its end or closed early:
// what is logged and traced, the continues left, and the game-over panel the hand-over to the game
// manager leaves behind — a paid-out continue puts the player back (panel away, one spare life
// left), a close withdraws the video offer, a between-levels video changes neither.
TEST_P(AdVideoOutcomeTest, ShownThenFinishedOrClosed) {
    const VideoCase& c = GetParam();
    Load();
    f.e.Store().SetInt("Health", -1);
    f.Frames(1);
    video->ShowVideo(c.forContinue);
    EXPECT_EQ(video->state, c.forContinue);
    EXPECT_EQ(Video(), c.videosLeft);
    f.Frames(2);
    ASSERT_TRUE(Ads().VideoInFront());
    EXPECT_TRUE(f.e.IsHeld());

    if (c.watched) {
        ASSERT_TRUE(Ads().FinishVideo());
        f.Frames(3);  // the reward, then the fresh video it asked for loads behind the one in front
        ExpectPanels(c.panels, "after the reward");
    }
    ASSERT_TRUE(Ads().CloseVideo()) << "the reward's reload must not take the watched video off screen";
    f.Frames(3);
    EXPECT_FALSE(Ads().VideoInFront());
    EXPECT_FALSE(f.e.IsHeld());
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(Trace(), c.trace);
    EXPECT_TRUE(video->CheckLoad);
    EXPECT_EQ(Ads().VideoStatus(), "loaded");
    EXPECT_EQ(Video(), c.videosLeft);
    ExpectPanels(c.panels, "after the close");
    EXPECT_EQ(f.e.Store().GetInt("Health"), c.health);
}

const std::string kTwoLoads = "_Create__Loaded__Create__Loaded_";
const std::string kThreeLoads = kTwoLoads + "_Create__Loaded_";

INSTANTIATE_TEST_SUITE_P(
    Videos, AdVideoOutcomeTest,
    ::testing::Values(VideoCase{"WatchedContinue",
                                true,
                                true,
                                {kLoaded, kOpening, kRewarded, kLoaded, kClosed, kLoaded},
                                kThreeLoads,
                                1,
                                Panels{false, false, false, true},
                                0},
                      VideoCase{"ContinueClosedEarly",
                                true,
                                false,
                                {kLoaded, kOpening, kClosed, kLoaded},
                                kTwoLoads,
                                1,
                                Panels{true, true, false, false},
                                -1},
                      VideoCase{"BetweenLevels",
                                false,
                                true,
                                {kLoaded, kOpening, kRewarded, kLoaded, kClosed, kLoaded},
                                kThreeLoads,
                                2,
                                Panels{true, false, true, false},
                                -1}),
    [](const ::testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

// The video between levels is asked for the frame before its scene goes. The player still watches
// and closes it in the next scene, its events logged as any video's; the payout and the next load
// went with the scene that asked. A continue video left in front the same way (its scene left by a
// control pressed by name) pays the gone game manager nothing.
TEST_F(AdVideoTest, AVideoInFrontOutlivesTheSceneThatAskedForIt) {
    for (const bool forContinue : {false, true}) {
        SCOPED_TRACE(forContinue ? "continue video" : "between levels");
        Load();
        f.e.Store().SetInt("Health", -1);
        f.Frames(1);
        video->ShowVideo(forContinue);
        f.Load([](engine::World& w) { w.CreateObject("NextScene"); }, "Next");
        gm = nullptr;
        video = nullptr;
        ASSERT_TRUE(Ads().VideoInFront());
        EXPECT_TRUE(f.e.IsHeld());
        f.Frames(2);
        ASSERT_TRUE(Ads().FinishVideo());
        f.Frames(2);
        ASSERT_TRUE(Ads().CloseVideo());
        f.Frames(2);
        EXPECT_FALSE(f.e.IsHeld());
        EXPECT_EQ(Lines(), (std::vector<std::string>{kLoaded, kOpening, kRewarded, kClosed}));
        EXPECT_EQ(Ads().VideoStatus(), "none") << "the next video was the gone scene's to ask for";
        EXPECT_EQ(f.e.Store().GetInt("Health"), -1) << "nobody is left to put back";
    }
}

TEST_F(AdVideoTest, StoreVideoInAStoreSceneWithoutATraceTextRunsItsWholeLife) {
    Load(true);
    ASSERT_EQ(video->txVideo, nullptr);
    f.Frames(1);
    // If the store request did not clear this flag, the reward would be taken for that of a
    // continue.
    video->state = true;  // left over from an earlier continue video
    video->ShowVideoForStore();
    EXPECT_FALSE(video->state);
    f.Frames(2);
    ASSERT_TRUE(Ads().FinishVideo());
    f.Frames(2);
    ASSERT_TRUE(Ads().CloseVideo());
    f.Frames(2);
    // "Video" is logged at the tap, ahead of the opening event. Every later step also has to cope
    // with the null trace text for the list to reach its last load.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{kLoaded, "Video", kOpening, kRewarded, kLoaded, kClosed, kLoaded}));
    EXPECT_EQ(Video(), 2);
}

TEST_F(AdVideoTest, StoreVideoTapIsTracedOnTheTraceText) {
    Load();
    f.Frames(1);
    video->ShowVideoForStore();
    // Read without running a frame: the tap leaves its marker and log line at once, before the
    // video opens.
    EXPECT_EQ(Trace(), "_Create__Loaded__CLK_");
    EXPECT_EQ(Lines().back(), "Video");
}

}  // namespace
