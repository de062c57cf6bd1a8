// The `advert` script commands: test controls and the state read-out, driven the way a headless
// run drives them, and the bad lines that stop a run.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/script/script_driver.h"
#include "support/fixture.h"

namespace {

// Output and error text are kept apart, so one run can be checked for its exact read-out and for
// the exact message of a bad line.
struct ScriptRun {
    int code;
    std::string out, err;
};

// The members are destroyed before the `EngineFixture` base, so the advert handles let go of their
// adverts while the engine still exists.
class AdScriptTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // Without `Initialize` the loads would fail instead of reaching `loaded`, and without the
    // pause option `advert.held` would stay false while a video is in front.
    void SetUp() override {
        Load([](engine::World&) {});
        e.Ads().SetPauseWhileAdvertInFront(true);
        e.Ads().Initialize("test-app");
    }
    // A new driver reads each text, but the engine is the same: adverts, options and armed
    // failures carry over to the next call, while line numbers in error messages start again from
    // 1. `test.script` is the name those messages begin with.
    ScriptRun Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        engine::ScriptDriver driver(e, out, err);
        int code = driver.Run(in, "test.script");
        return {code, out.str(), err.str()};
    }
    // What the game does when it starts: a banner and a rewarded video, both loading.
    void CreateAdverts() {
        banner = e.Ads().CreateBanner("banner-unit", {});
        video = e.Ads().CreateRewardedVideo(
            "video-unit", {.onFailedToLoad = [this](const std::string& m) { failures.push_back(m); }});
        // The order matters to the failure test: an armed load failure is spent by the next load,
        // so it falls on the video and the banner still loads.
        video.LoadAd({});
        banner.LoadAd({});
    }

    // Handles own their adverts, so they are members; locals of `CreateAdverts` would destroy both
    // adverts on return.
    engine::BannerView banner;
    engine::RewardedVideoAd video;
    std::vector<std::string> failures;
};

TEST_F(AdScriptTest, StateFollowsTheAdvertsThroughTheTestControls) {
    EXPECT_EQ(Script("advert state\n").out,
              "advert.banner = none\nadvert.video = none\nadvert.held = false\n");

    // The options are set before the adverts load. The delay of 0.25 s is 15 frames of 1/60 s, and
    // the 3 s countdown is what the 1.5 s further down is taken from.
    EXPECT_EQ(Script("advert delay 0.25\nadvert countdown 3\n").code, engine::ScriptDriver::kOk);
    CreateAdverts();
    ScriptRun r = Script(
        "advert state\n"
        "frames 15\n"  // 0.25 s
        "advert state\n");
    // The first three lines were printed before a frame ran, the last three after the 15 frames
    // that use up the delay.
    EXPECT_EQ(r.out,
              "advert.banner = loading hidden\nadvert.video = loading\nadvert.held = false\n"
              "advert.banner = loaded visible\nadvert.video = loaded\nadvert.held = false\n");

    video.Show();
    // After 1.5 of 3 s the video reports 1.5 left. The second `finish` and the last `close` find
    // nothing to act on; they print a line but are not errors, so the run still ends with `kOk`.
    r = Script(
        "seconds 1.5\n"
        "advert state\n"
        "advert finish\n"
        "advert finish\n"
        "frames 1\n"
        "advert state\n"
        "advert tap 1820 100\n"  // the close control
        "advert state\n"
        "advert close\n"
        "log\n");
    EXPECT_EQ(r.code, engine::ScriptDriver::kOk) << r.err;
    // `advert.held` turns false straight after the tap, with no frame between, but the closed
    // event waits for one, so the log has no closed line yet. Nor does it list the loads, which
    // belong to an earlier run.
    EXPECT_EQ(r.out,
              "advert.banner = loaded visible\nadvert.video = showing 1.5\nadvert.held = true\n"
              "advert finish: no video advert is counting down\n"
              "advert.banner = loaded visible\nadvert.video = ended\nadvert.held = true\n"
              "advert.banner = loaded visible\nadvert.video = closed\nadvert.held = false\n"
              "advert close: no video advert is in front\n"
              "Advert: video opening\nAdvert: video reward earned: coins 1\n");

    // The first frame delivers the close left over from the last run. With the video gone, 100,100
    // hits nothing, while 960,1000 lies inside the banner and sends it away.
    r = Script(
        "frames 1\n"
        "advert tap 100 100\n"
        "advert tap 960 1000\n"
        "frames 1\n"
        "advert state\n");
    EXPECT_EQ(r.out,
              "advert tap: no advert there\n"
              "advert.banner = loaded visible away\nadvert.video = closed\nadvert.held = false\n");
}

TEST_F(AdScriptTest, FailuresArmedByScriptReachTheNextLoadAndShow) {
    ScriptRun r = Script(
        "advert delay 0\n"
        "advert failload No fill today   # the rest of the line is the message\n");
    ASSERT_EQ(r.code, engine::ScriptDriver::kOk) << r.err;
    CreateAdverts();  // the video loads first
    // An unquoted message stops before the `#` and loses its trailing spaces; a quoted one keeps
    // its own, which is why the log line below has three spaces after the colon, one from the
    // format and two from the message.
    r = Script("frames 1\nadvert state\nadvert failshow \"  Internal error \"\n");
    EXPECT_EQ(failures, std::vector<std::string>{"No fill today"});
    EXPECT_EQ(r.out, "advert.banner = loaded visible\nadvert.video = failed\nadvert.held = false\n");

    // This load succeeds because the armed failure was spent on the first one. The video has to be
    // loaded here, or the show would fail for that reason and not with the armed message.
    video.LoadAd({});
    Script("frames 1\n");
    video.Show();
    r = Script("frames 1\nlog\nadvert state\n");
    EXPECT_EQ(r.out,
              "Advert: video failed to show:   Internal error \n"
              "advert.banner = loaded visible\nadvert.video = idle\nadvert.held = false\n");
}

TEST_F(AdScriptTest, BadAdvertLinesStopTheRunWithExitCode2) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"advert",
         "advert: expected a subcommand (failload, failshow, close, finish, delay, countdown, "
         "autoclose, tap, state)"},
        {"advert play", "advert: unknown subcommand \"play\""},
        {"advert failload", "advert failload: expected a message"},
        {"advert failshow \"\"", "advert failshow: expected a message"},
        {"advert delay", "advert delay: expected a number of seconds"},
        {"advert delay -1", "advert delay: \"-1\" is not a number from 0 to 3600"},
        {"advert countdown soon", "advert countdown: \"soon\" is not a number from 0 to 3600"},
        {"advert close now", "advert close: expected no arguments"},
        {"advert state all", "advert state: expected no arguments"},
        {"advert autoclose maybe", "advert autoclose: expected on or off, got \"maybe\""},
        {"advert tap 5", "advert tap: expected canvas x and y"},
        {"advert tap 5 2000", "advert tap: \"2000\" is not a number from 0 to 1080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line sits between two good ones: the delay of 2 shows that lines before it took
        // effect, and the 7 would show up if the run went on. Setting 2 first also gives each case
        // the same start on the shared engine.
        ScriptRun r = Script(std::string("advert delay 2\n") + c.line + "\nadvert delay 7\n");
        EXPECT_EQ(r.code, engine::ScriptDriver::kBadLine);
        EXPECT_EQ(r.err, std::string("test.script:2: ") + c.message + "\n");
        EXPECT_EQ(e.Ads().Options().videoLoadDelay, 2) << "the run stopped at the bad line";
    }
}

}  // namespace
