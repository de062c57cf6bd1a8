#pragma once
/// The frame loop in a browser: the page calls each frame from its animation frames, since a page
/// that loops in place never draws. Elsewhere nothing here is used.

#include <functional>

namespace engine::web {

/// True in the browser build: there is always a display (the page), and the browser paces the
/// frames, so the game neither sleeps nor waits for the display itself.
constexpr bool InBrowser() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

/// Hands `frame` (called with the real seconds since the last frame) to the browser and returns to
/// it for good: the objects the frame uses must outlive this call (main's own are never destroyed,
/// as the browser keeps the page's memory). Outside the browser it does nothing.
void RunFramesInBrowser(std::function<void(double dt)> frame);

}  // namespace engine::web
