// The banner component against the simulated advertising service: one survivor across scenes,
// hidden until its advert has loaded unless "adsShow" says otherwise, and its event log lines.

#include <gtest/gtest.h>

#include <string>

#include "engine/ads/ad_service.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/services/sc_ad_banner.h"
#include "support/fixture.h"

namespace {

using game::Sc_AdBanner;

// Scene tests share this fixture: both scenes create a banner of their own, so going from LevelA
// to LevelB puts a second copy beside the one that survived.
struct AdBannerTest : ::testing::Test {
    AdBannerTest() {
        // A load that takes time leaves a pending state to test; the tests run 40 frames when they
        // need it finished.
        f.e.Ads().SetLoadDelay(0.5);
        for (const char* name : {"LevelA", "LevelB"})
            f.e.Scenes().Register(name, [](engine::Engine& eng) {
                eng.GetWorld().CreateObject("Banner").AddComponent<Sc_AdBanner>();
            });
    }
    void Enter(const char* scene) {
        f.e.Scenes().LoadScene(scene);
        f.Frames(1);
    }
    // Dereferences the instance unchecked, so a test must call Enter first.
    Sc_AdBanner& Banner() { return *Sc_AdBanner::instance; }
    const engine::Log& Log() { return f.e.GetLog(); }

    testing_support::EngineFixture f;
};

TEST(AdBannerShowTest, StaysHiddenUntilLoadedThenTheSameBannerIsReusedLater) {
    for (bool adsShowSet : {false, true}) {
        SCOPED_TRACE(adsShowSet ? "adsShow 1" : "adsShow absent");
        // A new fixture for each pass, because the check that no loaded line has been logged yet
        // would fail on a log kept from the pass before.
        testing_support::EngineFixture g;
        g.e.Ads().SetLoadDelay(0.5);
        // Stored before the scene is built, so the value is already there when the component is
        // created. Both passes then expect the same behaviour.
        if (adsShowSet) g.e.Store().SetInt("adsShow", 1);
        g.Load([](engine::World& w) { w.CreateObject("Banner").AddComponent<Sc_AdBanner>(); });
        Sc_AdBanner& banner = *Sc_AdBanner::instance;
        EXPECT_TRUE(g.e.Ads().PausesWhileAdvertInFront());
        EXPECT_TRUE(g.e.GetLog().Contains("Advert: service initialised for app test-app"));

        banner.ShowBanner();  // what a level's manager does when it is created
        ASSERT_TRUE(banner.bannerView.Valid());
        const uint32_t id = banner.bannerView.Id();
        g.Frames(20);  // a third of the load
        EXPECT_FALSE(banner.bannerView.IsVisible());
        EXPECT_FALSE(g.e.GetLog().Contains("HandleAdLoaded event received"));
        g.Frames(20);
        EXPECT_TRUE(g.e.GetLog().Contains("HandleAdLoaded event received"));
        EXPECT_TRUE(banner.bannerView.IsVisible());
        EXPECT_EQ(g.e.Ads().BannerStatus(), "loaded visible");

        banner.HideBanner();  // the menu
        EXPECT_FALSE(banner.bannerView.IsVisible());
        // No frame runs between this call and the check, so a new request, with its 0.5 delay,
        // could not be visible yet. The unchanged id confirms that the loaded banner was reused.
        banner.ShowBanner();  // the next level: at once, no new request
        EXPECT_TRUE(banner.bannerView.IsVisible());
        EXPECT_EQ(banner.bannerView.Id(), id);
    }
}

TEST_F(AdBannerTest, TheMenuHidesAPendingBannerAndItsLoadedHandlerShowsItAnyway) {
    Enter("LevelA");
    Banner().ShowBanner();
    // No frame has run since ShowBanner, so this hide lands while the advert is still loading. It
    // does not cancel the load, and the handler that runs later has the last word.
    Banner().HideBanner();
    f.Frames(40);
    EXPECT_TRUE(Banner().bannerView.IsVisible());
}

TEST_F(AdBannerTest, SecondCopyRemovesItselfAndTheBannerOutlivesTheScene) {
    Enter("LevelA");
    Sc_AdBanner* first = Sc_AdBanner::instance;
    first->ShowBanner();
    f.Frames(40);
    ASSERT_TRUE(first->bannerView.IsVisible());

    Enter("LevelB");
    f.Frames(1);
    // The pointer shows that the survivor is LevelA's banner and not LevelB's; the count of one
    // shows that the newcomer is gone.
    EXPECT_EQ(Sc_AdBanner::instance, first);
    EXPECT_EQ(f.world().FindObjectsOfType<Sc_AdBanner>().size(), 1u);
    EXPECT_TRUE(first->bannerView.IsVisible());
}

TEST_F(AdBannerTest, FailedLoadIsLoggedWithTheMessageAndNothingShows) {
    Enter("LevelA");
    // Must come before ShowBanner, which makes the request that this failure applies to.
    f.e.Ads().FailNextLoad("No fill");
    Banner().ShowBanner();
    f.Frames(40);
    EXPECT_TRUE(Log().Contains("HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_FALSE(Log().Contains("HandleAdLoaded event received"));
    EXPECT_FALSE(Banner().bannerView.IsVisible());
}

TEST_F(AdBannerTest, PressingTheBannerLogsOpenedLeftAndClosed) {
    Enter("LevelA");
    Banner().ShowBanner();
    f.Frames(40);
    // Marked after the load has finished: "HandleAdLoaded event received" also starts with
    // "Handle" and would otherwise be collected below.
    const uint64_t from = Log().NextIndex();
    ASSERT_TRUE(f.e.Ads().HandlePointer(engine::AdService::kBannerRect.Center()));
    f.Frames(3);
    std::vector<std::string> ours;
    for (const std::string& line : Log().Since(from))
        if (line.starts_with("Handle")) ours.push_back(line);
    // Comparing whole vectors checks the order too, and fails on a repeated or extra handler line.
    EXPECT_EQ(ours, (std::vector<std::string>{"HandleAdOpened event received",
                                              "HandleAdLeftApplication event received",
                                              "HandleAdClosed event received"}));
}

TEST(AdBannerIdsTest, ProductionIdentifiersReplaceTheTestOnesOnlyWhenTestAdsIsOff) {
    struct Case {
        bool testAds;
        const char* appId;
        const char* unit;
    };
    for (const Case& c : {Case{true, "test-app", "test-banner"}, Case{false, "prod-app", "prod-banner"}}) {
        testing_support::EngineFixture g;
        g.Load([&c](engine::World& w) {
            auto& b = w.CreateObject("Banner").AddComponent<Sc_AdBanner>();
            // Set after AddComponent has returned, so the component must choose its identifiers
            // later than that. The production pair is filled in for both cases: with TESTADS true
            // it must be ignored, giving "test-app" and "test-banner".
            b.TESTADS = c.testAds;
            b.a_appId = "prod-app";
            b.a_adBanner = "prod-banner";
        });
        EXPECT_EQ(Sc_AdBanner::instance->appId, c.appId);
        EXPECT_EQ(Sc_AdBanner::instance->adBanner, c.unit);
        // The log line shows that the chosen id also reached the service, not just the component's
        // field.
        EXPECT_TRUE(g.e.GetLog().Contains(std::string("Advert: service initialised for app ") + c.appId));
    }
}

}  // namespace
