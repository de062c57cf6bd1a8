#pragma once
/// The game's window on the desktop: opens it with an SDL renderer, reads its events into an
/// SdlInput, switches desktop full screen on F11 or Alt+Enter, and draws and shows each frame.
///
/// Ownership: owns the SDL video session (started by Open, shut down last by the destructor), the
/// window, the SDL renderer, the SdlInput and the Renderer; they go in reverse order, so the
/// Renderer's textures and the input's game controllers are released while SDL still runs. The
/// engine must outlive it. Whatever else holds the window (a Screen) must go before it does.
///
/// Hooks: for as long as it lives it is the engine's input hook (frame phase 2: every waiting event
/// is read; SDL_QUIT asks the engine to quit) and render hook (phase 7: draw, then present); the
/// destructor takes both away. One window per process; game thread only.

#include <chrono>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Engine;
class Renderer;
class SdlInput;

struct WindowOptions {
    std::string title;
    /// Starting size in screen points; the player may resize it.
    int width = 1280;
    int height = 720;
};

/// Why no window opened: `message` is the line for the player; `noDisplay` is true when there is no
/// display to show a window on at all, false when the display would not make the window or its
/// renderer.
struct WindowFailure {
    bool noDisplay = false;
    std::string message;
};

class GameWindow {
public:
    /// Whether a window could be shown at all, asked before anything is set up so a run that cannot
    /// show one leaves nothing behind (no settings file). Without DISPLAY, WAYLAND_DISPLAY or a
    /// chosen SDL_VIDEODRIVER it answers no without asking SDL, whose probing prints lines of its own.
    /// A yes leaves SDL's video running for Open.
    static bool DisplayAvailable(WindowFailure& failure);
    /// The window, shown, or null with `failure` filled in, with the renderer CreateWindowRenderer
    /// chooses; without vsync, Present waits out the rest of each display frame. Where SDL has no
    /// display it falls back to a
    /// driver nobody can see; that counts as no display unless SDL_VIDEODRIVER chose it.
    static std::unique_ptr<GameWindow> Open(Engine& engine, const WindowOptions& options,
                                            WindowFailure& failure);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Reads every waiting event: quit, the full-screen keys, and the rest into Input().
    void PumpEvents();
    /// Draws the engine's current state and shows it.
    void Present();
    /// Between desktop full screen and the window as it was.
    void ToggleFullScreen();

    SDL_Window* Native() const { return m_window; }
    SdlInput& Input() { return *m_input; }
    Renderer& Drawing() { return *m_drawing; }

private:
    GameWindow(Engine& engine, SDL_Window* window, SDL_Renderer* target);

    void WaitForNextFrame();

    Engine& m_engine;
    SDL_Window* m_window;
    SDL_Renderer* m_target;
    std::unique_ptr<SdlInput> m_input;
    std::unique_ptr<Renderer> m_drawing;
    std::chrono::steady_clock::duration m_framePeriod{};  // zero when vsync paces the frames
    std::chrono::steady_clock::time_point m_nextFrame{};
    bool m_firstShown = false;
};

/// F11, or either Enter key with Alt held; a held key's repeats do not count.
bool IsFullScreenToggle(const SDL_Event& event);

/// When the frame after one presented at `now` is due, given the one that was due (`due`): a period
/// after it while the loop keeps up, and `now` itself once a frame ran past its time, so a late frame
/// is followed at once instead of by a whole period's sleep, and the count starts afresh from there.
std::chrono::steady_clock::time_point NextFrameDue(std::chrono::steady_clock::time_point due,
                                                   std::chrono::steady_clock::time_point now,
                                                   std::chrono::steady_clock::duration period);

/// Whether the video driver SDL settled on (`current`) is one of the invisible ones it falls back to
/// when there is no display, while `requested` (the SDL_VIDEODRIVER value, null when unset) chose
/// none. An empty value chooses none, as SDL itself reads it.
bool IsFallbackWithoutDisplay(const char* current, const char* requested);

}  // namespace engine
