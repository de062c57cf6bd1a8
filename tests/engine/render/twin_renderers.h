#pragma once
// The same engine drawn by two renderers side by side into surfaces that keep their pixels: one
// redrawing only what changed since its last frame, one drawing every frame whole. Any pixel the
// first leaves stale, or draws otherwise, shows as a difference between the two.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include <SDL.h>

#include "engine/render/offscreen_renderer.h"
#include "render_fixture.h"

namespace engine::render_testing {

class TwinRenderers {
public:
    explicit TwinRenderers(Engine& e, RendererOptions options = {},
                           int width = static_cast<int>(kCanvasWidth),
                           int height = static_cast<int>(kCanvasHeight))
        : m_changed(e, With(options, Redraw::Changed), width, height),
          m_whole(e, With(options, Redraw::Whole), width, height) {}

    bool Ok() const { return m_changed.Ok() && m_whole.Ok(); }

    /// Draws a frame through both; "" when they agree to the pixel, else where they first differ.
    std::string DrawBoth() {
        m_changed.Draw();
        m_whole.Draw();
        const RedrawStats& s = m_changed.Get().Stats().redraw;
        if (!s.whole) {
            ++m_partial;
            m_pixelsRedrawn += s.pixels;
        }
        ++m_frames;
        const SDL_Surface* a = m_changed.Surface();
        const SDL_Surface* b = m_whole.Surface();
        int count = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
            const auto* rb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
            if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) == 0) continue;
            for (int x = 0; x < a->w; ++x)
                if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0) {
                    if (count++ == 0) firstX = x, firstY = y;
                }
        }
        if (count == 0) return "";
        std::ostringstream out;
        out << count << " pixels differ, the first at (" << firstX << ", " << firstY
            << "): " << m_changed.PixelAt(firstX, firstY) << " redrawn in part, "
            << m_whole.PixelAt(firstX, firstY) << " drawn whole ("
            << (s.whole ? "a whole frame" : std::to_string(s.rects) + " rectangles") << ")";
        return out.str();
    }

    /// Frames the first renderer redrew in part, of all drawn.
    int Partial() const { return m_partial; }
    int Frames() const { return m_frames; }
    /// Pixels redrawn over the frames redrawn in part.
    int64_t PixelsRedrawn() const { return m_pixelsRedrawn; }
    const RedrawStats& Last() { return m_changed.Get().Stats().redraw; }
    OffscreenRenderer& Changed() { return m_changed; }

private:
    static RendererOptions With(RendererOptions o, Redraw redraw) {
        o.redraw = redraw;
        return o;
    }
    OffscreenRenderer m_changed, m_whole;
    int m_partial = 0, m_frames = 0;
    int64_t m_pixelsRedrawn = 0;
};

}  // namespace engine::render_testing
