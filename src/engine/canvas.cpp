/*
 * Works out once, in the constructor, the scale and offset that fit the canvas into a window; both
 * mappings only apply them.
 */
#include "engine/canvas.h"

#include <algorithm>

namespace engine {

Letterbox::Letterbox(int windowWidth, int windowHeight)
    : m_windowWidth(std::max(windowWidth, 0)), m_windowHeight(std::max(windowHeight, 0)) {
    float w = static_cast<float>(m_windowWidth), h = static_cast<float>(m_windowHeight);
    // The smaller ratio fits both ways: 1280 by 1024 gives 0.667, a 1280 by 720 view and 152 units
    // of bar above and below.
    m_scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    float vw = kCanvasWidth * m_scale, vh = kCanvasHeight * m_scale;
    m_viewport = {(w - vw) * 0.5f, (h - vh) * 0.5f, vw, vh};
}

Vector2 Letterbox::WindowToCanvas(Vector2 window) const {
    if (m_scale <= 0) return {-1e9f, -1e9f};
    return {(window.x - m_viewport.x) / m_scale, (window.y - m_viewport.y) / m_scale};
}

Vector2 Letterbox::CanvasToWindow(Vector2 canvas) const {
    return {m_viewport.x + canvas.x * m_scale, m_viewport.y + canvas.y * m_scale};
}

}  // namespace engine
