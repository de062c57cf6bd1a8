#include "engine/platform/game_window.h"

#include <SDL.h>

#include <string_view>
#include <thread>

#include "engine/engine.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/screen.h"
#include "engine/platform/web_main_loop.h"
#include "engine/platform/window_renderer.h"
#include "engine/render/renderer.h"

namespace engine {

bool IsFullScreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    SDL_Scancode key = event.key.keysym.scancode;
    return key == SDL_SCANCODE_F11 || ((key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) &&
                                       (event.key.keysym.mod & KMOD_ALT));
}

bool IsFallbackWithoutDisplay(const char* current, const char* requested) {
    if (requested && *requested) return false;
    std::string_view driver = current ? current : "";
    return driver == "offscreen" || driver == "dummy";
}

bool GameWindow::DisplayAvailable(WindowFailure& failure) {
    if (web::InBrowser()) return true;
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        failure = {true,
                   "no display to open the game window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."};
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = {true, std::string("no display to open the game window on (") + SDL_GetError() + ")."};
        return false;
    }
    const bool unseen = IsFallbackWithoutDisplay(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"));
    if (unseen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        failure = {true, "no display to open the game window on."};
    }
    // Otherwise the connection stays open for the window, instead of being made a second time
    // (a tenth of the windowed start); the window's teardown closes it.
    return !unseen;
}

std::unique_ptr<GameWindow> GameWindow::Open(Engine& engine, const WindowOptions& options,
                                             WindowFailure& failure) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        failure = {true, std::string("no display to open the game window on (") + SDL_GetError() + ")."};
        return nullptr;
    }
    // A window nobody can see is not what the player asked for, unless a driver was chosen on purpose.
    if (IsFallbackWithoutDisplay(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        failure = {true, "no display to open the game window on."};
        SDL_Quit();
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* target = CreateWindowRenderer(window);
    if (!window || !target) {
        failure = {false, std::string("could not open the game window (") + SDL_GetError() + ")"};
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    return std::unique_ptr<GameWindow>(new GameWindow(engine, window, target));
}

GameWindow::GameWindow(Engine& engine, SDL_Window* window, SDL_Renderer* target)
    : m_engine(engine), m_window(window), m_target(target) {
    // Input maps window points through its letterbox, the renderer maps output pixels through its
    // own; both are the same canvas placement, scaled by the display's pixel density.
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    m_input = std::make_unique<SdlInput>(engine, width, height);
    m_drawing = std::make_unique<Renderer>(engine, m_target);
    engine.SetInputHook([this](Engine&) { PumpEvents(); });
    engine.SetRenderHook([this](Engine&) { Present(); });
    // SDL's software renderer reports vsync but, drawing into the window's own image, has none. A
    // window nobody sees (a test's dummy driver) is not held to a display's pace either.
    SDL_RendererInfo info{};
    const bool seen = !IsFallbackWithoutDisplay(SDL_GetCurrentVideoDriver(), nullptr);
    const bool paced = SDL_GetRendererInfo(m_target, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                       std::string_view(info.name) != "software";
    if (seen && !paced && !web::InBrowser()) {
        SDL_DisplayMode mode{};
        int hz = SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        m_framePeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / hz));
    }
}

GameWindow::~GameWindow() {
    m_engine.SetInputHook({});
    m_engine.SetRenderHook({});
    m_drawing.reset();  // its textures belong to the SDL renderer
    m_input.reset();    // closes the game controllers it opened
    SDL_DestroyRenderer(m_target);
    SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void GameWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) m_engine.RequestQuit();
        if (IsFullScreenToggle(event)) {
            ToggleFullScreen();
            continue;
        }
        m_input->Handle(event);
    }
    // A change of mode may reach the window without a size event of its own (SDL settles the size
    // inside the call); the pointer follows the letterbox the renderer draws with either way.
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    const Letterbox& mapping = m_input->Mapping();
    if (mapping.WindowWidth() != width || mapping.WindowHeight() != height)
        m_input->SetWindowSize(width, height);
}

void GameWindow::Present() {
    m_drawing->Draw();
    if (m_framePeriod.count() > 0) {
        // Drawn first (the software renderer draws its queue only when told), then the wait, then
        // the present: a frame that redrew a few rectangles and one drawn whole reach the display
        // one period apart all the same.
        SDL_RenderFlush(m_target);
        WaitForNextFrame();
    }
    SDL_RenderPresent(m_target);
    if (!m_firstShown) {
        m_firstShown = true;
        if (Screen* screen = m_engine.GetScreen()) screen->FirstFrameShown();
    }
}

std::chrono::steady_clock::time_point NextFrameDue(std::chrono::steady_clock::time_point due,
                                                   std::chrono::steady_clock::time_point now,
                                                   std::chrono::steady_clock::duration period) {
    const auto next = due + period;
    return next < now ? now : next;
}

void GameWindow::WaitForNextFrame() {
    // Without vsync nothing holds the loop to the display, and it would draw as fast as the CPU goes.
    // A frame that ran late starts the count afresh rather than rushing the next ones to catch up, and
    // is not made later still by a sleep.
    const auto now = std::chrono::steady_clock::now();
    m_nextFrame = NextFrameDue(m_nextFrame, now, m_framePeriod);
    if (m_nextFrame > now) std::this_thread::sleep_until(m_nextFrame);
}

void GameWindow::ToggleFullScreen() {
    // Through the engine's screen when there is one, so the game hears of the player's choice.
    if (Screen* screen = m_engine.GetScreen()) return screen->ToggleFullScreen();
    bool full = SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace engine
