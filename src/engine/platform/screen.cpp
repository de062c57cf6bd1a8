#include "engine/platform/screen.h"

#include <SDL.h>

#include <string>

#include "engine/log.h"
#include "engine/platform/web_main_loop.h"
#include "engine/platform/window_manager.h"

namespace engine {

Screen::Screen(Log* log) : m_log(log) {}

Screen::Screen(SDL_Window* window, Log* log) : m_window(window), m_log(log) {
    if (!m_window) return;
    SDL_GetWindowSize(m_window, &m_size.width, &m_size.height);
    m_fullScreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
    // SDL starts with the screen saver off; the game decides when the display may sleep.
    m_keepAwake = !SDL_IsScreenSaverEnabled();
}

bool Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        if (m_log)
            m_log->Write("Screen: refused a resolution of " + std::to_string(width) + "x" +
                         std::to_string(height));
        return false;
    }
    ++m_requests;
    m_size = {width, height};
    if (m_window && !fullScreen && !web::InBrowser()) {
        // Leave full screen before resizing, or the new size would go to the desktop-sized window and be
        // lost on the way back to a window.
        ApplyMode(false);
        SDL_SetWindowSize(m_window, width, height);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        ApplyMode(fullScreen);
    }
    m_fullScreen = fullScreen;
    return true;
}

void Screen::SetFullScreen(bool fullScreen) {
    ++m_requests;
    ApplyMode(fullScreen);
    m_fullScreen = fullScreen;
}

void Screen::ToggleFullScreen() {
    SetFullScreen(!FullScreen());
    if (m_toggleHook) m_toggleHook(FullScreen());
}

void Screen::ApplyMode(bool fullScreen) {
    // In a browser the page fills the screen with the canvas and goes full screen at the first tap
    // (a page may only then); SDL's own switch would size the canvas to a screen it does not cover.
    if (!m_window || web::InBrowser()) return;
    if (!m_shown) {
        m_modePending = true;
        m_pendingFullScreen = fullScreen;
        return;
    }
    if (fullScreen == FullScreen()) return;
    if (fullScreen && !HasWindowManager(m_window)) return CoverDisplay();
    if (m_coversDisplay) {
        m_coversDisplay = false;
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, m_size.width, m_size.height);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0 && m_log)
        m_log->Write(std::string("Screen: could not change full-screen mode: ") + SDL_GetError());
    if (!fullScreen) SDL_SetWindowSize(m_window, m_size.width, m_size.height);
}

void Screen::CoverDisplay() {
    // With no window manager to answer a full-screen request, the window itself is laid over the
    // display; the X server resizes it at once and SDL reports the new size as for any resize.
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        if (m_log) m_log->Write(std::string("Screen: could not change full-screen mode: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_window, bounds.w, bounds.h);
    m_coversDisplay = true;
}

ScreenSize Screen::Size() const {
    if (!m_window || m_fullScreen) return m_size;
    ScreenSize s;
    SDL_GetWindowSize(m_window, &s.width, &s.height);
    return s;
}

bool Screen::FullScreen() const {
    if (!m_window) return m_fullScreen;
    if (m_modePending) return m_pendingFullScreen;
    return m_coversDisplay || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Screen::FirstFrameShown() {
    if (m_shown) return;
    m_shown = true;
    if (!m_modePending) return;
    m_modePending = false;
    ApplyMode(m_pendingFullScreen);
}

void Screen::SetKeepAwake(bool on) {
    m_keepAwake = on;
    if (!m_window) return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace engine
