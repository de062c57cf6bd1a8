#pragma once
/// A Renderer drawing into memory with SDL's software renderer: the headless game's screenshots,
/// the tests' pixel checks and the benchmark. Needs no display and no SDL video driver. Owns the
/// surface, the SDL renderer and the Renderer on top; the engine must outlive it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

class OffscreenRenderer {
public:
    explicit OffscreenRenderer(Engine& engine, RendererOptions options = {},
                               int width = static_cast<int>(kCanvasWidth),
                               int height = static_cast<int>(kCanvasHeight));
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// False when SDL could not make the surface or renderer; Error() says why.
    bool Ok() const { return m_renderer != nullptr; }
    const std::string& Error() const { return m_error; }

    /// Draws the engine's current state into the surface.
    void Draw();
    /// A pixel of the last Draw(); black outside the surface.
    Rgba8 PixelAt(int x, int y) const;
    /// Draws and writes a PNG of the surface.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    Renderer& Get() { return *m_renderer; }
    SDL_Renderer* Target() const { return m_target; }
    SDL_Surface* Surface() const { return m_surface; }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_target = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    std::string m_error;
};

}  // namespace engine
