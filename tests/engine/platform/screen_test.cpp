// A headless screen keeps what was asked of it, so scenes that set the resolution or keep the display
// awake can be checked without a window.

#include "engine/platform/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log.h"

namespace {

TEST(ScreenTest, HeadlessRecordsRequests) {
    engine::Log log;
    log.SetEcho(false);
    engine::Screen screen(&log);
    EXPECT_TRUE(screen.Headless());
    EXPECT_EQ(screen.Size(), engine::Screen::kHeadlessSize);
    EXPECT_FALSE(screen.FullScreen());

    EXPECT_TRUE(screen.SetResolution(1280, 720, true));
    EXPECT_EQ(screen.Size(), (engine::ScreenSize{1280, 720}));
    EXPECT_TRUE(screen.FullScreen());
    screen.SetFullScreen(false);
    EXPECT_FALSE(screen.FullScreen());
    EXPECT_EQ(screen.Size(), (engine::ScreenSize{1280, 720}));
    EXPECT_EQ(screen.RequestCount(), 2u);

    screen.SetKeepAwake(true);
    EXPECT_TRUE(screen.KeepAwake());
    screen.SetKeepAwake(false);
    EXPECT_FALSE(screen.KeepAwake());
}

// The player's toggle flips the mode and says so; what code asks for does not reach the hook, so a
// scene setting the mode is never saved as the player's choice.
TEST(ScreenTest, OnlyThePlayersToggleReachesTheToggleHook) {
    engine::Screen screen;
    std::vector<bool> heard;
    screen.SetToggleHook([&heard](bool full) { heard.push_back(full); });
    screen.SetResolution(1920, 1080, true);
    screen.SetFullScreen(false);
    EXPECT_TRUE(heard.empty());
    screen.ToggleFullScreen();
    EXPECT_TRUE(screen.FullScreen());
    screen.ToggleFullScreen();
    EXPECT_FALSE(screen.FullScreen());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(ScreenTest, RefusesSizesThatAreNotPositive) {
    engine::Log log;
    log.SetEcho(false);
    engine::Screen screen(&log);
    screen.SetResolution(800, 600, false);
    EXPECT_FALSE(screen.SetResolution(0, 600, true));
    EXPECT_FALSE(screen.SetResolution(800, -1, false));
    EXPECT_EQ(screen.Size(), (engine::ScreenSize{800, 600}));
    EXPECT_FALSE(screen.FullScreen());
    EXPECT_EQ(screen.RequestCount(), 1u);
    EXPECT_TRUE(log.Contains("Screen: refused a resolution of 0x600"));
}

}  // namespace
