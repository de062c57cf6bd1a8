#include "engine/platform/window_renderer.h"

#include <SDL.h>

#include <string_view>

#if defined(__linux__) && !defined(__ANDROID__)
#include <glob.h>
#include <unistd.h>
#endif

namespace engine {

RendererKind PreferredRenderer(const char* chosenDriver, bool graphicsDevice) {
    if (chosenDriver && *chosenDriver) return RendererKind::Accelerated;  // SDL picks the named one
    return graphicsDevice ? RendererKind::Accelerated : RendererKind::Software;
}

bool HasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (access("/dev/nvidia0", F_OK) == 0) return true;
    glob_t found{};
    const bool any = glob("/dev/dri/*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
#else
    return true;
#endif
}

namespace {

SDL_Renderer* CreateSoftware(SDL_Window* window) {
    // SDL would otherwise put the window's pixels on a GL texture, which loads the same software GL.
    // Only X11 has the shared-memory image to draw into instead.
    std::string_view video = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (video == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* CreateAccelerated(SDL_Window* window) {
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
}

}  // namespace

SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
    if (!window) return nullptr;
    // Textures start sharp; the game's renderer smooths only those it stretches or turns.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (PreferredRenderer(SDL_GetHint(SDL_HINT_RENDER_DRIVER), HasGraphicsDevice()) == RendererKind::Software) {
        if (SDL_Renderer* r = CreateSoftware(window)) return r;
        return CreateAccelerated(window);
    }
    if (SDL_Renderer* r = CreateAccelerated(window)) return r;
    return CreateSoftware(window);
}

}  // namespace engine
