// The game window under SDL's dummy video driver: which keys switch full screen, when a driver
// means there is no display, and the event pump and teardown as the frame loop drives them.

#include "engine/platform/game_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/screen.h"
#include "engine/platform/window_renderer.h"
#include "support/fixture.h"

namespace engine {
namespace {

// Plain tables of inputs and expected answers check three decision functions, while the last test
// pushes made-up SDL events into the real queue, runs a frame and looks at the input, the window
// flags and the quit request. KeyDown serves both kinds of test: it zeroes the whole event, then
// fills in what a key press carries. The last test depends on order: the driver is chosen before
// the window opens, events are pushed before the frame that should read them, and SDL shuts down
// at the end.
SDL_Event KeyDown(SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

TEST(GameWindowKeysTest, OnlyFreshF11OrAltEnterPressesSwitchFullScreen) {
    // The scancode stays F11, so this event differs from the first case by its type alone.
    SDL_Event f11Up = KeyDown(SDL_SCANCODE_F11);
    f11Up.type = SDL_KEYUP;
    struct Case {
        const char* name;
        SDL_Event event;
        bool toggles;
    };
    // Each Alt row sets the bit of one side, so either side has to be enough by itself.
    const Case cases[] = {
        {"F11", KeyDown(SDL_SCANCODE_F11), true},
        {"left Alt + Enter", KeyDown(SDL_SCANCODE_RETURN, KMOD_LALT), true},
        {"right Alt + keypad Enter", KeyDown(SDL_SCANCODE_KP_ENTER, KMOD_RALT), true},
        {"Enter alone", KeyDown(SDL_SCANCODE_RETURN), false},
        {"Ctrl + Enter", KeyDown(SDL_SCANCODE_RETURN, KMOD_LCTRL), false},
        {"held F11 repeating", KeyDown(SDL_SCANCODE_F11, KMOD_NONE, true), false},
        {"F11 let go", f11Up, false},
        {"Alt + Space", KeyDown(SDL_SCANCODE_SPACE, KMOD_LALT), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFullScreenToggle(c.event), c.toggles) << c.name;
}

TEST(GameWindowDriverTest, InvisibleDriversMeanNoDisplayUnlessChosenOnPurpose) {
    struct Case {
        const char* current;
        const char* requested;
        bool noDisplay;
    };
    // An empty request counts as unset: "dummy" with "" means no display, while "dummy" asked for
    // by name does not.
    const Case cases[] = {
        {"x11", nullptr, false},      {"wayland", "", false},
        {"offscreen", nullptr, true}, {"dummy", nullptr, true},
        {"dummy", "", true},          {"offscreen", "", true},
        {"dummy", "dummy", false},    {"offscreen", "offscreen", false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFallbackWithoutDisplay(c.current, c.requested), c.noDisplay)
            << (c.current ? c.current : "(none)") << " / " << (c.requested ? c.requested : "(unset)");
}

TEST(GameWindowRendererTest, SoftwareOnlyWhereNoGraphicsDeviceAndThePlayerChoseNoDriver) {
    struct Case {
        const char* chosen;
        bool device;
        RendererKind kind;
    };
    // A named driver outweighs the device check: "opengl" without a device still gives
    // Accelerated. An empty name counts as no choice.
    const Case cases[] = {
        {nullptr, true, RendererKind::Accelerated},  {nullptr, false, RendererKind::Software},
        {"", false, RendererKind::Software},         {"opengl", false, RendererKind::Accelerated},
        {"software", true, RendererKind::Accelerated},  // SDL then opens the one named
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferredRenderer(c.chosen, c.device), c.kind)
            << (c.chosen ? c.chosen : "(unset)") << (c.device ? " with" : " without") << " a device";
}

TEST(GameWindowTest, FramesPumpItsEventsAndClosingItLeavesTheEngineRunning) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // chosen on purpose, so the invisible driver is allowed
    testing_support::EngineFixture f;
    f.Load([](World&) {});
    WindowFailure failure;
    auto window = GameWindow::Open(f.e, {.title = "Test"}, failure);
    // Stops here on failure, because the steps below dereference the window.
    ASSERT_NE(window, nullptr) << failure.message;

    SDL_Event right = KeyDown(SDL_SCANCODE_RIGHT);
    SDL_PushEvent(&right);
    SDL_Event f11 = KeyDown(SDL_SCANCODE_F11);
    SDL_PushEvent(&f11);
    f.Frames(1);
    EXPECT_FLOAT_EQ(f.e.Input().Horizontal(), 1.0f) << "keys reach the input";
    // This mask includes the SDL_WINDOW_FULLSCREEN bit, so the later EXPECT_FALSE needs both bits
    // clear.
    EXPECT_TRUE(SDL_GetWindowFlags(window->Native()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_FALSE(f.e.QuitRequested());

    // SDL copies a pushed event, so the same variable can be queued again; this second press
    // switches back to a window.
    SDL_PushEvent(&f11);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    f.Frames(1);
    EXPECT_FALSE(SDL_GetWindowFlags(window->Native()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(f.e.QuitRequested());

    // Once closed, frames no longer read the event queue (nor draw: the sanitizer build checks).
    window.reset();
    // Makes sure the event queue is running for the push below, whatever closing the window shut
    // down.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    SDL_PushEvent(&right);
    f.Frames(2);
    SDL_Event waiting{};
    EXPECT_EQ(SDL_PollEvent(&waiting), 1) << "the event is still waiting";
    // Shuts down every SDL subsystem, however often each was started.
    SDL_Quit();
}

// A dummy-driver window with the engine's screen set up on it, as the game runs.
struct ScreenedWindow {
    testing_support::EngineFixture f;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Screen> screen;
    ScreenedWindow() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        f.Load([](World&) {});
        WindowFailure failure;
        window = GameWindow::Open(f.e, {.title = "Test"}, failure);
        if (!window) return;
        screen = std::make_unique<Screen>(window->Native(), &f.e.GetLog());
        f.e.SetScreen(screen.get());
    }
    ~ScreenedWindow() { f.e.SetScreen(nullptr); }
    bool FullScreenFlag() const { return SDL_GetWindowFlags(window->Native()) & SDL_WINDOW_FULLSCREEN_DESKTOP; }
};

// With the engine's screen set up, F11 goes through it, so the game hears the player's choice and
// the screen reads back the mode the window really is in.
TEST(GameWindowTest, F11GoesThroughTheEnginesScreenToItsToggleHook) {
    ScreenedWindow w;
    ASSERT_NE(w.window, nullptr);
    testing_support::EngineFixture& f = w.f;
    Screen& screen = *w.screen;
    std::vector<bool> heard;
    screen.SetToggleHook([&heard](bool full) { heard.push_back(full); });

    SDL_Event f11 = KeyDown(SDL_SCANCODE_F11);
    SDL_PushEvent(&f11);
    f.Frames(1);
    EXPECT_TRUE(screen.FullScreen());
    EXPECT_TRUE(w.FullScreenFlag());
    SDL_Event altEnter = KeyDown(SDL_SCANCODE_RETURN, KMOD_LALT);
    SDL_PushEvent(&altEnter);
    f.Frames(1);
    EXPECT_FALSE(screen.FullScreen());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// The opening's full screen waits for the first frame to be shown: the window appears with the game
// in it at once instead of staying blank through the window manager's answer. The mode reads back as
// asked meanwhile, so nothing in the game sees the wait.
TEST(GameWindowTest, AModeAskedBeforeTheFirstFrameIsAppliedOnceItIsShown) {
    ScreenedWindow w;
    ASSERT_NE(w.window, nullptr);
    w.screen->SetResolution(1920, 1080, true);
    EXPECT_TRUE(w.screen->FullScreen());
    EXPECT_FALSE(w.FullScreenFlag()) << "not before a frame";
    w.f.Frames(1);
    EXPECT_TRUE(w.FullScreenFlag());
    w.screen->SetFullScreen(false);
    EXPECT_FALSE(w.FullScreenFlag()) << "later ones at once";
    EXPECT_FALSE(w.screen->FullScreen());
}

}  // namespace
}  // namespace engine

// Pacing without vsync: a frame that keeps up waits for its slot; one that ran late is followed at
// once (the old rule slept a whole period after it, so 15 ms of work came out at 20–24 ms periods)
// and the slots go on from there.
TEST(GameWindowPacingTest, ALateFrameIsFollowedAtOnceAndTheSlotsGoOnFromIt) {
    using ms = std::chrono::milliseconds;
    const std::chrono::steady_clock::time_point t0{};
    const auto at = [&](int n) { return t0 + ms(n); };
    const struct {
        int due, now, next;
    } cases[] = {
        {0, 5, 16},    // early: wait for the slot a period on
        {0, 16, 16},   // exactly on time: the slot is now, no sleep
        {0, 30, 30},   // late: go at once
        {30, 35, 46},  // and the slots count on from the late frame
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::NextFrameDue(at(c.due), at(c.now), ms(16)), at(c.next))
            << "due " << c.due << " now " << c.now;
}
