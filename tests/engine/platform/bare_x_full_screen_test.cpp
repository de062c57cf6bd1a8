// Full screen on an X server with no window manager (a kiosk, a console session started with xinit),
// where the usual request to the window manager goes unanswered: the window must still cover the
// display, and the drawing and the pointer follow the size it really has. Needs Xvfb; skipped
// where it is not installed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/input/sdl_input.h"
#include "engine/platform/game_window.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"
#include "support/fixture.h"

// Last: Xlib's macros (None, Bool, Status...) would clash with names in the headers above.
#include <SDL_syswm.h>

namespace engine {

void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

namespace {

// An Xvfb of its own on a free display number, which it reports through -displayfd.
class BareXServer {
public:
    BareXServer(int width, int height) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~BareXServer() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The size the X server gives the window, which is what shows, whatever SDL believes.
ScreenSize RealSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return {};
    using GetAttributes = int (*)(::Display*, ::Window, XWindowAttributes*);
    auto get = reinterpret_cast<GetAttributes>(SDL_LoadFunction(xlib, "XGetWindowAttributes"));
    XWindowAttributes a{};
    ScreenSize size;
    if (get && get(info.info.x11.display, info.info.x11.window, &a)) size = {a.width, a.height};
    SDL_UnloadObject(xlib);
    return size;
}

ScreenSize Mapped(const Letterbox& l) {
    return {l.WindowWidth(), l.WindowHeight()};
}

TEST(BareXFullScreenTest, WindowCoversTheDisplayAndDrawingAndPointerFollowIt) {
    BareXServer server(1024, 768);
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to run a bare X server";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    testing_support::EngineFixture f;
    f.Load([](World&) {});
    WindowFailure failure;
    std::unique_ptr<GameWindow> window;
    {
#if defined(__SANITIZE_ADDRESS__)
        // SDL's X11 driver opens a D-Bus connection whose library keeps a buffer to the end of the
        // process; that is libdbus's, not a leak of the game's.
        __lsan::ScopedDisabler outsideCode;
#endif
        window = GameWindow::Open(f.e, {.title = "Test", .width = 800, .height = 600}, failure);
    }
    ASSERT_NE(window, nullptr) << failure.message;
    Screen screen(window->Native(), &f.e.GetLog());
    f.e.SetScreen(&screen);
    // The X server answers within a few round trips; frames pump its events and draw meanwhile.
    auto settle = [&](ScreenSize want) {
        for (int i = 0; i < 100 && RealSize(window->Native()) != want; ++i) {
            f.Frames(1);
            SDL_Delay(5);
        }
        f.Frames(2);
    };

    const struct {
        bool full;
        ScreenSize size;
    } steps[] = {{true, {1024, 768}}, {false, {800, 600}}, {true, {1024, 768}}};
    for (const auto& step : steps) {
        screen.SetFullScreen(step.full);
        settle(step.size);
        const std::string at = step.full ? "full screen" : "back in a window";
        EXPECT_EQ(screen.FullScreen(), step.full) << at;
        EXPECT_EQ(RealSize(window->Native()), step.size) << at;
        EXPECT_EQ(Mapped(window->Drawing().Mapping()), step.size)
            << at << ": the canvas is drawn for another size";
        EXPECT_EQ(Mapped(window->Input().Mapping()), step.size)
            << at << ": the pointer maps another letterbox";
    }
    // The 4:3 display has bars of 96 px above and below the canvas; the far corner of the picture
    // is the canvas's far corner, so the pointer reaches every control.
    const Vector2 corner = window->Input().Mapping().WindowToCanvas({1024, 768 - 96});
    EXPECT_NEAR(corner.x, 1920.0f, 1.0f);
    EXPECT_NEAR(corner.y, 1080.0f, 1.0f);
    f.e.SetScreen(nullptr);
}

}  // namespace
}  // namespace engine
