#pragma once
/// The screen the game is shown on: window size, full-screen mode and whether the display may sleep.
///
/// The application constructs one — for its window, or headless for runs and tests without one — and
/// hands it to the engine (Engine::SetScreen); game code then reaches it through
/// engine().GetScreen(), which is null when no screen was set up (tools), so callers check. Whoever
/// set it on an engine takes it off again before destroying it. The screen does not own the window:
/// the application keeps it alive for as long as the screen exists.
///
/// A headless screen never touches the platform but records every request, so the values read back
/// are the ones last asked for. A windowed screen reads back what the window really is (the desktop
/// may refuse a size). Game thread only.

#include <cstdint>
#include <functional>

struct SDL_Window;

namespace engine {

class Log;

struct ScreenSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const ScreenSize&) const = default;
};

class Screen {
public:
    /// The size a headless screen reports until asked for another: the game's own canvas.
    static constexpr ScreenSize kHeadlessSize{1920, 1080};

    /// Headless. `log` (optional, not owned) receives the refusals.
    explicit Screen(Log* log = nullptr);
    /// For the application's window, which must outlive this object.
    Screen(SDL_Window* window, Log* log);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool Headless() const { return m_window == nullptr; }

    /// Sets the window size in screen points and the full-screen mode in one go. Full screen covers
    /// the desktop at its own resolution (without a window manager, by a borderless window over the
    /// display); the size is then kept for when the player leaves it.
    /// False (and nothing changes) for a size that is not positive.
    bool SetResolution(int width, int height, bool fullScreen);
    void SetFullScreen(bool fullScreen);
    /// The player's own toggle (F11, Alt+Enter): flips the mode and tells the toggle hook the new one,
    /// so the game can keep the choice. Requests made by code do not reach the hook.
    void ToggleFullScreen();
    using ToggleHook = std::function<void(bool fullScreen)>;
    void SetToggleHook(ToggleHook hook) { m_toggleHook = std::move(hook); }

    /// The window size (in full screen: the size it returns to), and the mode.
    ScreenSize Size() const;
    bool FullScreen() const;
    /// How many times the size or mode was asked to change; lets tests see that a scene asked.
    uint32_t RequestCount() const { return m_requests; }

    /// Keeps the display awake while on (the screen saver and screen dimming stay away), as a game
    /// driven by a tilt or a watched video needs.
    void SetKeepAwake(bool on);
    bool KeepAwake() const { return m_keepAwake; }

    /// The window calls this once its first frame is on the display. A change of mode asked for
    /// before then (the opening's full screen) waits for it: the window shows the game at once, where
    /// a switch first would keep it blank until the window manager answered and the bigger surface
    /// was made. Until then the mode reads back as asked.
    void FirstFrameShown();

private:
    void ApplyMode(bool fullScreen);
    /// Full screen without a window manager: a borderless window over the whole display.
    void CoverDisplay();

    SDL_Window* m_window = nullptr;
    Log* m_log = nullptr;
    ScreenSize m_size = kHeadlessSize;
    bool m_fullScreen = false;
    bool m_keepAwake = false;
    /// Full screen is made by CoverDisplay rather than by SDL's desktop full screen.
    bool m_coversDisplay = false;
    bool m_shown = false;
    /// A mode asked for before the first frame was shown, applied when it is.
    bool m_modePending = false;
    bool m_pendingFullScreen = false;
    uint32_t m_requests = 0;
    ToggleHook m_toggleHook;
};

}  // namespace engine
