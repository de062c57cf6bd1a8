#pragma once
/// What every world drawable made of one picture or shape shares: a size in world units, a colour
/// multiplier with alpha, a pivot and an order-in-layer tiebreak. The renderer finds these on
/// active objects each frame and draws them sorted by depth: larger world z (less the graphic's
/// draw-nearer offset) first, as farther, then lower order-in-layer first, then object creation
/// order. The object's world transform places the graphic; a turn about the vertical axis shows as
/// a horizontal squash by cos(yaw), so 180° mirrors it. Nothing here touches SDL.

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

class WorldGraphic : public Component {
public:
    /// World units; 0 on an axis means the natural size (sprites: the SVG's own size at 100 px per
    /// unit; shapes: 1 unit).
    Vector2 Size() const { return m_size; }
    void SetSize(Vector2 size) { m_size = size; }

    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    void SetAlpha(float a) { m_color.a = a; }

    /// The point of the graphic that sits on the object's position, as fractions of its size with
    /// y UP like the world: (0.5, 0.5) the centre (default), (0.5, 0) the bottom middle.
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 pivot) { m_pivot = pivot; }

    /// Breaks ties between graphics at the same depth: lower draws first, behind.
    int OrderInLayer() const { return m_orderInLayer; }
    void SetOrderInLayer(int order) { m_orderInLayer = order; }

    /// Drawn this much nearer than the object stands, in world z: an overlay that must show over
    /// scenery its owner is behind (a health bar over a wall) without moving the object.
    float DrawNearer() const { return m_drawNearer; }
    void SetDrawNearer(float dz) { m_drawNearer = dz; }

    void Inspect(Inspector& in) override;

protected:
    WorldGraphic() = default;
    WorldGraphic(Vector2 size, Color color) : m_size(size), m_color(color) {}

private:
    Vector2 m_size{0, 0};
    Color m_color;
    Vector2 m_pivot{0.5f, 0.5f};
    int m_orderInLayer = 0;
    float m_drawNearer = 0;
};

}  // namespace engine
