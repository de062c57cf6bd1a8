#pragma once
/// Whether a window manager looks after the game window, which decides how full screen is made.
///
/// Desktop full screen is a request to the window manager. An X server with none (a kiosk, a bare
/// Xvfb, a console session started with xinit) never answers it: SDL still believes the window
/// covers the display and sizes its drawing to match, while the window stays as it was and shows only
/// part of the canvas. Such a window is instead made borderless and moved and sized over the display
/// itself, which the X server does on its own.

struct SDL_Window;

namespace engine {

/// False only on X11 when no EWMH window manager has announced itself on the root window; true on
/// every other video driver, and whenever it cannot be told (nothing changes for those).
bool HasWindowManager(SDL_Window* window);

}  // namespace engine
