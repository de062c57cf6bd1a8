#pragma once
/// The 1920×1080 canvas every on-screen element is laid out on, and how it sits in a window of any
/// shape: scaled uniformly to the largest size that fits, centred, with black bars filling the rest.
/// Input maps window points to canvas points through a Letterbox; the renderer places its viewport
/// with the same one, so what is drawn and what is pressed always agree. Plain values, no platform.

#include "engine/math.h"

namespace engine {

inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;

/// An axis-aligned rect in canvas pixels: (x, y) is the top-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    constexpr float Right() const { return x + width; }
    constexpr float Bottom() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges count as inside on the top-left and outside on the bottom-right, so two abutting
    /// elements never both take a press on their shared edge.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

class Letterbox {
public:
    Letterbox() : Letterbox(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)) {}
    /// Window size in the units the caller maps: window points for pointer events (not drawable
    /// pixels, on high-density screens), output pixels for drawing. Any size works, including 0
    /// while minimised.
    Letterbox(int windowWidth, int windowHeight);

    int WindowWidth() const { return m_windowWidth; }
    int WindowHeight() const { return m_windowHeight; }
    /// Window units per canvas pixel; 0 when the window has no area.
    float Scale() const { return m_scale; }
    /// Where the canvas lands in the window, in window units.
    Rect Viewport() const { return m_viewport; }

    /// A point in the bars maps outside 0..1920 × 0..1080. With no window area every point maps
    /// far outside the canvas, so nothing is hit.
    Vector2 WindowToCanvas(Vector2 window) const;
    Vector2 CanvasToWindow(Vector2 canvas) const;

private:
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    float m_scale = 0;
    Rect m_viewport;
};

}  // namespace engine
