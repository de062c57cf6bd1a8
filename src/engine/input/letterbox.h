#pragma once
/// How the 1920×1080 canvas sits in a window of any shape: scaled uniformly to the largest size
/// that fits, centred, with black bars filling the rest. Input maps window points to canvas points
/// through it; the renderer uses the same numbers for its viewport, so what is drawn and what is
/// pressed always agree.

#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Letterbox {
public:
    Letterbox() : Letterbox(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)) {}
    /// Window size in the same units as the pointer events (window points, not drawable pixels,
    /// on high-density screens); any size works, including 0 while minimised.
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
