/*
 * Builds a surface, a software renderer on it and a Renderer on top, then draws, reads pixels and
 * saves screenshots through them; if SDL fails at either of its steps, m_renderer stays null and
 * Draw() does nothing.
 */
#include "engine/render/offscreen_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

OffscreenRenderer::OffscreenRenderer(Engine& engine, RendererOptions options, int width, int height) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Skipped without a surface, so the one check below catches both failures.
    if (m_surface) m_target = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_target) {
        m_error = std::string("cannot make an offscreen renderer: ") + SDL_GetError();
        return;
    }
    m_renderer = std::make_unique<Renderer>(engine, m_target, std::move(options));
}

OffscreenRenderer::~OffscreenRenderer() {
    m_renderer.reset();  // its textures belong to m_target
    // The SDL renderer draws into the surface, so it goes first.
    if (m_target) SDL_DestroyRenderer(m_target);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void OffscreenRenderer::Draw() {
    if (m_renderer) m_renderer->Draw();
}

Rgba8 OffscreenRenderer::PixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return {0, 0, 0, 255};
    // Pitch counts bytes and may exceed w * 4, so rows are stepped in bytes.
    const auto* row = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    Rgba8 out;
    SDL_GetRGBA(p, m_surface->format, &out.r, &out.g, &out.b, &out.a);
    return out;
}

bool OffscreenRenderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    // Hands back the failure kept by the constructor.
    if (!m_renderer) return error = m_error, false;
    return m_renderer->SaveScreenshot(file, error);
}

}  // namespace engine
