// The simulated advertising service as the game sees it: event order and timing on the frame loop,
// the banner and video overlay the renderer draws, pointer presses, and holding the game while a
// video covers it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace {

using engine::AdService;

// Events are recorded as text in one list, so a test can check their order across several adverts
// as well as their content. The tests step the engine frame by frame, because the service delivers
// its events on the frame loop and not inside the calls.
class AdServiceTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // With no load delay, a load reports on the first frame after `LoadAd`. A length of 1 s is
        // 60 frames, and the reward differs from the default of 1 coin, so a reward that ignored
        // the options would be noticed.
        engine::AdOptions o;
        o.bannerLoadDelay = 0;
        o.videoLoadDelay = 0;
        o.videoLength = 1.0;
        o.videoCloseAfter = 0;
        o.rewardType = "gems";
        o.rewardAmount = 5;
        ads().SetOptions(o);
        ads().SetPauseWhileAdvertInFront(true);
        ads().Initialize("test-app");
        Load([](engine::World&) {});
    }
    AdService& ads() { return e.Ads(); }

    // The callbacks capture the fixture and write to `got`; `who` is copied into each, so it
    // outlives this call.
    engine::BannerEvents Record(std::string who = "banner") {
        engine::BannerEvents on;
        on.onLoaded = [this, who] { got.push_back(who + " loaded"); };
        on.onFailedToLoad = [this, who](const std::string& m) { got.push_back(who + " failed: " + m); };
        on.onOpening = [this, who] { got.push_back(who + " opening"); };
        on.onLeavingApplication = [this, who] { got.push_back(who + " leaving"); };
        on.onClosed = [this, who] { got.push_back(who + " closed"); };
        return on;
    }
    engine::RewardedVideoEvents RecordVideo() {
        engine::RewardedVideoEvents on;
        on.onLoaded = [this] { got.push_back("video loaded"); };
        on.onFailedToLoad = [this](const std::string& m) { got.push_back("video failed: " + m); };
        on.onOpening = [this] { got.push_back("video opening"); };
        on.onFailedToShow = [this](const std::string& m) { got.push_back("video failed to show: " + m); };
        // The amount is cut to a whole number, so 5 is recorded as `gems 5` without decimals.
        on.onUserEarnedReward = [this](const engine::AdReward& r) {
            got.push_back("video reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        };
        on.onClosed = [this] { got.push_back("video closed"); };
        return on;
    }
    // Relies on the zero load delay from `SetUp`: one frame is enough to load. It also clears
    // `got`, so events recorded before the call are lost, those of other adverts included.
    engine::RewardedVideoAd LoadedVideo() {
        engine::RewardedVideoAd video = ads().CreateRewardedVideo("video-unit", RecordVideo());
        video.LoadAd({});
        Frames(1);
        got.clear();
        return video;
    }
    // Frames until `got` has `n` entries, at most `limit`; returns how many ran.
    int FramesUntil(size_t n, int limit) {
        // `n` counts all the entries in `got`, not new ones, so a caller adds those already there.
        // If the event never comes, the loop ends at `limit` and the returned count gives the
        // failure away.
        int i = 0;
        while (got.size() < n && i < limit) {
            Frames(1);
            ++i;
        }
        return i;
    }
    std::vector<std::string> Events(std::initializer_list<const char*> list) {
        return {list.begin(), list.end()};
    }

    std::vector<std::string> got;
};

TEST_F(AdServiceTest, BannerLoadsAfterItsDelayOnTheFrameLoopThenShowsAtTheBottomCentre) {
    ads().SetLoadDelay(0.5);
    engine::BannerView banner = ads().CreateBanner("banner-unit", Record());
    banner.LoadAd({});
    EXPECT_TRUE(got.empty()) << "nothing is delivered inside the call";
    EXPECT_FALSE(banner.IsVisible());
    EXPECT_EQ(ads().BannerStatus(), "loading hidden");

    // 0.5 s of 1/60 s frames is the 30th frame, not sooner.
    EXPECT_EQ(FramesUntil(1, 100), 30);
    EXPECT_EQ(got, Events({"banner loaded"}));
    EXPECT_TRUE(e.GetLog().Contains("Advert: banner loaded"));

    engine::BannerDrawState draw = ads().Banner();
    EXPECT_TRUE(draw.visible);
    // The canvas is 1920 by 1080, so a banner 960 wide is centred at (1920 - 960) / 2 = 480, and
    // one 150 high rests on the bottom edge at 1080 - 150 = 930.
    EXPECT_EQ(draw.rect, (engine::Rect{480, 930, 960, 150}));
    EXPECT_EQ(draw.label, "Test advert");
    EXPECT_EQ(ads().BannerStatus(), "loaded visible");
}

TEST_F(AdServiceTest, BannerHideShowAndDestroy) {
    engine::BannerView banner = ads().CreateBanner("banner-unit", Record());
    // Hiding is remembered by the banner and not undone by its load, so the order of `Hide` and
    // `LoadAd` does not matter to what the player sees.
    banner.Hide();
    banner.LoadAd({});
    Frames(1);
    EXPECT_EQ(got, Events({"banner loaded"}));
    EXPECT_FALSE(banner.IsVisible()) << "hidden before it loaded, it stays hidden";
    EXPECT_FALSE(ads().Banner().visible);

    banner.Show();
    EXPECT_TRUE(ads().Banner().visible);
    banner.Hide();
    EXPECT_FALSE(ads().Banner().visible);
    EXPECT_EQ(ads().BannerStatus(), "loaded hidden");
    banner.Show();

    // A refresh that fails keeps the advert it had on screen.
    ads().FailNextLoad("No fill");
    banner.LoadAd({});
    Frames(1);
    EXPECT_EQ(got.back(), "banner failed: No fill");
    EXPECT_TRUE(banner.IsVisible());

    // Destroyed while loading: it goes at once and its load never reports.
    banner.LoadAd({});
    banner.Destroy();
    EXPECT_FALSE(banner.Valid());
    EXPECT_FALSE(ads().Banner().visible);
    EXPECT_EQ(ads().BannerStatus(), "none");
    // Counted after `Destroy`. With no load delay the dropped load would have reported within the
    // first of these three frames.
    size_t before = got.size();
    Frames(3);
    EXPECT_EQ(got.size(), before);
}

// One way for a load to fail, with the message expected from both kinds of advert.
struct LoadFailureCase {
    const char* name;
    bool initialise;
    const char* unit;
    const char* armed;  // FailNextLoad message, or null
    const char* expected;
};

class AdLoadFailureTest : public ::testing::TestWithParam<LoadFailureCase> {};

TEST_P(AdLoadFailureTest, BothKindsReportTheMessageOnceAndLogIt) {
    const LoadFailureCase& c = GetParam();
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "banner");
        // Each kind gets its own engine, so an armed failure or a status left by the banner cannot
        // reach the video.
        testing_support::EngineFixture f;
        AdService& ads = f.e.Ads();
        ads.SetLoadDelay(0);
        if (c.initialise) ads.Initialize("test-app");
        if (c.armed) ads.FailNextLoad(c.armed);
        std::vector<std::string> got;
        auto failed = [&](const std::string& m) { got.push_back("failed: " + m); };
        auto loaded = [&] { got.push_back("loaded"); };
        // Declared after the engine and after `got`, so the handles are destroyed first, while
        // what their callbacks refer to still exists.
        engine::BannerView banner;
        engine::RewardedVideoAd rewarded;
        if (video) {
            rewarded = ads.CreateRewardedVideo(c.unit, {.onLoaded = loaded, .onFailedToLoad = failed});
            rewarded.LoadAd({});
        } else {
            banner = ads.CreateBanner(c.unit, {.onLoaded = loaded, .onFailedToLoad = failed});
            banner.LoadAd({});
        }
        f.Frames(1);
        // Comparing the whole list proves more than the message: the failure came once, and no
        // loaded event came with it.
        ASSERT_EQ(got, std::vector<std::string>{std::string("failed: ") + c.expected});
        EXPECT_TRUE(f.e.GetLog().Contains(std::string("Advert: ") + (video ? "video" : "banner") +
                                          " failed to load: " + c.expected));
        EXPECT_FALSE(video ? rewarded.IsLoaded() : banner.IsVisible());
        // The banner's status carries its visibility as a second word; the video's does not.
        EXPECT_EQ(video ? ads.VideoStatus() : ads.BannerStatus(), video ? "failed" : "failed hidden");
        if (c.armed) {  // the armed failure is used up by one load
            video ? rewarded.LoadAd({}) : banner.LoadAd({});
            f.Frames(1);
            EXPECT_EQ(got.back(), "loaded");
        }
    }
}

// The case name becomes the end of the test's name, so it must be made of letters, digits or
// underscores. `NotInitialised` arms no failure and passes a unit, which leaves the skipped
// `Initialize` as the cause.
INSTANTIATE_TEST_SUITE_P(Cases, AdLoadFailureTest,
                         ::testing::Values(LoadFailureCase{"Armed", true, "unit", "No fill", "No fill"},
                                           LoadFailureCase{"NotInitialised", false, "unit", nullptr,
                                                           "Advertising service not initialised"},
                                           LoadFailureCase{"NoUnit", true, "", nullptr,
                                                           "Invalid ad unit id"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServiceTest, VideoWatchedToTheEndGrantsTheRewardThenClosesWhenThePlayerCloses) {
    // Overrides the zero delay of the fixture: 1 s is 60 frames, which is the count expected
    // below.
    ads().SetLoadDelay(1.0);
    engine::RewardedVideoAd video = ads().CreateRewardedVideo("video-unit", RecordVideo());
    video.LoadAd({});
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_EQ(FramesUntil(1, 200), 60);
    EXPECT_EQ(got, Events({"video loaded"}));
    EXPECT_TRUE(video.IsLoaded());

    video.Show();
    // `Show` puts the overlay up at once, but its opening event waits for the next frame, so `got`
    // still holds just the loaded entry.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(ads().VideoOverlay().visible) << "the video is in front from the call";
    Frames(1);
    EXPECT_EQ(got.back(), "video opening");

    engine::VideoOverlayDrawState overlay = ads().VideoOverlay();
    EXPECT_EQ(overlay.title, "Test video advert");
    EXPECT_EQ(overlay.rect, (engine::Rect{0, 0, 1920, 1080}));
    EXPECT_FALSE(overlay.finished);
    // One frame has run since `Show`, so 1/60 s is already off the countdown.
    EXPECT_NEAR(overlay.secondsLeft, 1.0 - 1.0 / 60, 1e-6);

    // The 1 s countdown began with the frame after Show: the reward comes on its 60th frame.
    EXPECT_EQ(FramesUntil(3, 200), 59);
    EXPECT_EQ(got, Events({"video loaded", "video opening", "video reward gems 5"}));
    EXPECT_TRUE(e.GetLog().Contains("Advert: video reward earned: gems 5"));
    overlay = ads().VideoOverlay();
    EXPECT_TRUE(overlay.finished);
    EXPECT_TRUE(overlay.closeShown);
    EXPECT_EQ(ads().VideoStatus(), "ended");

    Frames(30);
    EXPECT_EQ(got.size(), 3u) << "without auto close it waits for the player";
    // The press takes the overlay away within the call; the closed event follows on the next
    // frame.
    EXPECT_TRUE(ads().HandlePointer(overlay.closeRect.Center()));
    EXPECT_FALSE(ads().VideoOverlay().visible);
    EXPECT_EQ(got.size(), 3u);
    Frames(1);
    EXPECT_EQ(got.back(), "video closed");
    EXPECT_FALSE(video.IsLoaded()) << "one load serves one showing";
    EXPECT_EQ(ads().VideoStatus(), "closed");

    // Loaded again, it plays again; with auto close the close follows the reward in the same frame.
    engine::AdOptions o = ads().Options();
    o.autoCloseVideo = true;
    ads().SetOptions(o);
    video.LoadAd({});
    // The load delay is still 1 s, so loading takes 60 frames, and the 61st is to spare. The same
    // goes for the 60 frames of countdown after the show below.
    Frames(61);
    got.clear();
    video.Show();
    Frames(61);
    EXPECT_EQ(got, Events({"video opening", "video reward gems 5", "video closed"}));
}

TEST_F(AdServiceTest, ClosingEarlyGivesNoRewardAndTheCloseControlWaitsItsTurn) {
    engine::AdOptions o = ads().Options();
    // The close control appears after 2 of the 5 s, so the test can press its place both before
    // and after.
    o.videoLength = 5;
    o.videoCloseAfter = 2;
    ads().SetOptions(o);
    engine::RewardedVideoAd video = LoadedVideo();
    video.Show();
    // 60 frames are 1 s, half of the wait for the close control.
    Frames(60);
    engine::VideoOverlayDrawState overlay = ads().VideoOverlay();
    EXPECT_FALSE(overlay.closeShown);
    EXPECT_TRUE(ads().HandlePointer(overlay.closeRect.Center())) << "swallowed, but nothing happens";
    Frames(1);
    EXPECT_TRUE(ads().VideoOverlay().visible);

    Frames(60);
    overlay = ads().VideoOverlay();
    EXPECT_TRUE(overlay.closeShown);
    // 60 + 1 + 60 = 121 frames have run, about 2.017 s, which is past the 2 s wait and leaves 5 -
    // 2.017 = 2.983 s, shown as 2.98.
    EXPECT_EQ(ads().VideoStatus(), "showing 2.98");
    ads().HandlePointer(overlay.closeRect.Center());
    // 300 frames are the full 5 s, so a countdown that went on after the close would have granted
    // its reward by now.
    Frames(300);
    EXPECT_EQ(got, Events({"video opening", "video closed"}));

    // The test control does the same.
    video.LoadAd({});
    Frames(1);
    got.clear();
    video.Show();
    Frames(10);
    EXPECT_TRUE(ads().CloseVideo());
    EXPECT_FALSE(ads().CloseVideo());
    Frames(400);
    EXPECT_EQ(got, Events({"video opening", "video closed"}));
}

TEST_F(AdServiceTest, FinishEndsTheCountdownAtOnce) {
    engine::RewardedVideoAd video = LoadedVideo();
    EXPECT_FALSE(ads().FinishVideo());
    video.Show();
    Frames(1);
    // The call ends the countdown at once, but the reward is delivered on the next frame, like the
    // other events.
    EXPECT_TRUE(ads().FinishVideo());
    EXPECT_FALSE(ads().FinishVideo()) << "a finished countdown cannot finish again";
    EXPECT_TRUE(ads().VideoOverlay().closeShown);
    Frames(1);
    EXPECT_EQ(got, Events({"video opening", "video reward gems 5"}));
}

TEST_F(AdServiceTest, ShowsThatCannotHappenReportFailedToShow) {
    engine::RewardedVideoAd video = ads().CreateRewardedVideo("video-unit", RecordVideo());
    video.Show();  // never loaded
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(got, Events({"video failed to show: Advert not loaded"}));
    EXPECT_TRUE(e.GetLog().Contains("Advert: video failed to show: Advert not loaded"));
    EXPECT_FALSE(ads().VideoOverlay().visible);
    // A show that fails must not hold the game: no video is in front, so no close would come to
    // let it go.
    EXPECT_FALSE(e.IsHeld());

    video.LoadAd({});
    Frames(1);
    // The video is loaded first, so that the armed message is what fails the show and not the
    // missing load.
    ads().FailNextShow("Internal error");
    video.Show();
    Frames(1);
    EXPECT_EQ(got.back(), "video failed to show: Internal error");
    EXPECT_FALSE(video.IsLoaded()) << "a failed show spends the advert";
    EXPECT_FALSE(ads().VideoOverlay().visible);

    engine::RewardedVideoAd second = LoadedVideo();
    // The failed show spent the advert, so it is loaded again. Both videos are then ready, and the
    // second show can fail for one reason alone: the other video is in front.
    video.LoadAd({});
    Frames(1);
    got.clear();
    second.Show();
    video.Show();
    Frames(1);
    EXPECT_EQ(got, Events({"video opening", "video failed to show: Another advert is in front"}));
}

TEST_F(AdServiceTest, TheGameIsHeldExactlyWhileAVideoIsInFrontAndScaledTimeStops) {
    engine::RewardedVideoAd video = LoadedVideo();
    // Two seconds, so that the 60 frames below leave the video in front with 1 s to go.
    ads().SetVideoLength(2);
    EXPECT_FALSE(e.IsHeld());
    video.Show();
    EXPECT_TRUE(e.IsHeld());
    const double frozen = e.Time().time();
    const uint64_t frames = e.Time().frameCount();
    Frames(60);
    EXPECT_TRUE(e.IsHeld());
    // Compared exactly, since held time does not advance at all, not even by a rounding error.
    EXPECT_EQ(e.Time().time(), frozen);
    EXPECT_EQ(e.Time().frameCount(), frames + 60) << "frames still run, only scaled time stops";
    EXPECT_NEAR(ads().VideoOverlay().secondsLeft, 1.0, 1e-6) << "the countdown runs on real time";

    ads().CloseVideo();
    EXPECT_FALSE(e.IsHeld());
    Frames(1);
    // One frame after the close, time has moved by one frame. The second spent under the video is
    // not caught up.
    EXPECT_NEAR(e.Time().time(), frozen + 1.0 / 60, 1e-9);

    // With the option off the game plays on underneath.
    ads().SetPauseWhileAdvertInFront(false);
    video.LoadAd({});
    Frames(1);
    video.Show();
    EXPECT_FALSE(e.IsHeld());
    const double before = e.Time().time();
    // Ten frames are far less than the 2 s countdown, so the video is still in front when the
    // option is switched back on.
    Frames(10);
    EXPECT_GT(e.Time().time(), before);
    // Switched on mid-video it holds at once; a destroyed video lets go without a closed event.
    ads().SetPauseWhileAdvertInFront(true);
    EXPECT_TRUE(e.IsHeld());
    // Drops the opening recorded above, so that an empty list at the end means `Destroy` queued
    // nothing.
    got.clear();
    video.Destroy();
    EXPECT_FALSE(e.IsHeld());
    EXPECT_FALSE(ads().VideoOverlay().visible);
    Frames(2);
    EXPECT_TRUE(got.empty());
}

TEST_F(AdServiceTest, PressingTheBannerLeavesForTheAdvertiserAndComesBackNextFrame) {
    engine::BannerView banner = ads().CreateBanner("banner-unit", Record());
    EXPECT_FALSE(ads().HandlePointer({960, 1000})) << "nothing there before it loads";
    banner.LoadAd({});
    Frames(1);
    got.clear();
    // The banner's top edge is at y = 930, so 900 misses it.
    EXPECT_FALSE(ads().HandlePointer({960, 900})) << "just above the banner";
    // The log is read from this mark on, which leaves out the line for the banner's load.
    uint64_t mark = e.GetLog().NextIndex();
    EXPECT_TRUE(ads().HandlePointer({960, 1000}));
    EXPECT_TRUE(ads().HandlePointer({960, 1000})) << "a second press while away is taken, not repeated";
    EXPECT_TRUE(got.empty());
    Frames(1);
    // Opening and leaving arrive together on the first frame and closed on the one after, so the
    // `away` status can be seen for one frame.
    EXPECT_EQ(got, Events({"banner opening", "banner leaving"}));
    EXPECT_EQ(ads().BannerStatus(), "loaded visible away");
    Frames(1);
    EXPECT_EQ(got, Events({"banner opening", "banner leaving", "banner closed"}));
    // The line about the advertiser's page has no callback of its own, so the log is the place to
    // check it.
    EXPECT_EQ(
        e.GetLog().Since(mark),
        (std::vector<std::string>{"Advert: banner opening", "Advert: banner leaving the application",
                                  "Advert: would open the advertiser's page", "Advert: banner closed"}));

    // A hidden banner takes no press even though it is still loaded, so whatever is under its
    // place can be pressed again.
    banner.Hide();
    EXPECT_FALSE(ads().HandlePointer({960, 1000}));
}

TEST_F(AdServiceTest, AVideoInFrontTakesEveryPressBeforeTheBanner) {
    engine::BannerView banner = ads().CreateBanner("banner-unit", Record());
    banner.LoadAd({});
    // The one frame inside `LoadedVideo` also loads the banner, whose zero delay has run out too,
    // and the clearing there removes its loaded event.
    engine::RewardedVideoAd video = LoadedVideo();
    video.Show();
    // This point lies inside the banner, but no banner event may follow. Both presses are reported
    // as taken, so the game underneath does not act on them.
    EXPECT_TRUE(ads().HandlePointer({960, 1000}));
    EXPECT_TRUE(ads().HandlePointer({10, 10}));
    Frames(1);
    EXPECT_EQ(got, Events({"video opening"}));
}

TEST_F(AdServiceTest, CallbacksMayActOnTheServiceAndTheirEventsWaitForTheNextFrame) {
    // The callbacks capture these handles by reference and change them while running, so they are
    // declared before the adverts are made.
    engine::BannerView banner;
    engine::RewardedVideoAd video;
    int loads = 0;
    banner = ads().CreateBanner("banner-unit", {.onLoaded = [&] {
                                    ++loads;
                                    if (loads == 1)
                                        banner.LoadAd({});  // refresh at once
                                    else
                                        banner.Destroy();  // its own banner
                                }});
    video = ads().CreateRewardedVideo("video-unit", {.onFailedToLoad = [&](const std::string&) {
                                          // Replacing the advert whose callback runs.
                                          video = ads().CreateRewardedVideo("video-unit", {});
                                      }});
    // Armed directly before the video's load, because the next load of either kind spends it; the
    // banner's load then succeeds.
    ads().FailNextLoad("No fill");
    video.LoadAd({});
    banner.LoadAd({});
    Frames(1);
    // With a zero delay the refresh is due at once. Were it delivered in the same pass, a banner
    // that refreshes in `onLoaded` could keep the service busy without end.
    EXPECT_EQ(loads, 1) << "the refresh's loaded waits for the next Tick";
    EXPECT_TRUE(video.Valid());
    Frames(1);
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(banner.Valid());
    EXPECT_EQ(ads().BannerStatus(), "none");
}

TEST_F(AdServiceTest, HandlesOwnTheirAdvert) {
    engine::RewardedVideoAd kept;
    {
        engine::RewardedVideoAd video = LoadedVideo();
        video.Show();
        kept = std::move(video);
        EXPECT_FALSE(video.Valid());
        video.Show();  // an empty handle does nothing
    }
    // The moved-from handle has just gone out of scope. The video survives because ownership left
    // that handle with the move.
    EXPECT_TRUE(kept.Valid());
    EXPECT_TRUE(e.IsHeld());
    kept = engine::RewardedVideoAd();  // dropping the last handle destroys the video
    EXPECT_FALSE(e.IsHeld());
    Frames(2);
    EXPECT_TRUE(got.empty()) << "its queued opening is dropped with it";
}

// What the player is watching outlives its handle when the handle lets go of it: the service keeps
// it in front, holding the game, with the callbacks handed over at the release — the opening already
// queued included — and drops it after its close. A released video not in front simply goes.
TEST_F(AdServiceTest, AReleasedVideoInFrontStaysUntilClosedThenGoes) {
    // Two loaded videos, one of which will be shown, so that the two outcomes of `Release` can be
    // compared.
    engine::RewardedVideoAd waiting = LoadedVideo();
    engine::RewardedVideoAd shown = LoadedVideo();
    shown.Show();
    // The `left` prefix differs from the `video` of `RecordVideo`, so the list tells which set of
    // callbacks ran.
    const engine::RewardedVideoEvents left{
        .onOpening = [this] { got.push_back("left opening"); },
        .onUserEarnedReward = [this](const engine::AdReward& r) { got.push_back("left reward " + r.type); },
        .onClosed = [this] { got.push_back("left closed"); },
    };
    // No frame has run since `Show`, so the opening is still queued, and it must reach the new
    // callbacks and not the old ones.
    shown.Release(left);
    waiting.Release(left);
    EXPECT_FALSE(shown.Valid());
    EXPECT_FALSE(waiting.Valid());
    EXPECT_TRUE(ads().VideoInFront());
    EXPECT_TRUE(e.IsHeld());
    Frames(1);
    EXPECT_EQ(got, Events({"left opening"}));
    // One frame of the 1 s countdown has passed: 1 - 1/60 is about 0.983, shown as 0.98.
    EXPECT_EQ(ads().VideoStatus(), "showing 0.98");

    ASSERT_TRUE(ads().FinishVideo());
    Frames(1);
    // Taken after the reward was delivered, so the log from here on holds just the close.
    const uint64_t mark = e.GetLog().NextIndex();
    EXPECT_TRUE(ads().HandlePointer(ads().VideoOverlay().closeRect.Center()));
    // The hold ends with the press, one frame before the closed event, even though no handle owns
    // the video any more.
    EXPECT_FALSE(e.IsHeld());
    Frames(1);
    EXPECT_EQ(got, Events({"left opening", "left reward gems", "left closed"}));
    EXPECT_EQ(e.GetLog().Since(mark), std::vector<std::string>{"Advert: video closed"});
    EXPECT_EQ(ads().VideoStatus(), "none") << "neither video is left once the released one has closed";
    Frames(2);
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(AdServiceTest, SteadyFramesWithABannerUpAndAVideoCountingDownAllocateNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    engine::BannerView banner = ads().CreateBanner("banner-unit", Record());
    banner.LoadAd({});
    // Ten seconds keep the end of the countdown out of the measured frames. With the fixture's 1
    // s, the reward would come on frame 60 of the 65, and recording it in `got` could allocate.
    ads().SetVideoLength(10);
    engine::RewardedVideoAd video = LoadedVideo();
    video.Show();
    // These frames let the opening be delivered, logged and recorded before counting starts; what
    // is measured afterwards is the steady state.
    Frames(5);
    uint64_t before = testing_support::AllocationCount();
    Frames(60);
    (void)ads().Banner();
    (void)ads().VideoOverlay();
    // The count must not move at all. It covers the 60 frames and also the two draw-state reads.
    EXPECT_EQ(testing_support::AllocationCount(), before);
}

}  // namespace
