#pragma once
/// Layout of on-screen elements on the 1920×1080 canvas.
///
/// Canvas pixels run x right and y DOWN from the top-left corner, the same way window and touch
/// coordinates do, so a press needs no flip on its way in. Anchors and pivots use the same sense:
/// (0, 0) is the top-left of a rect, (1, 1) its bottom-right.
///
/// An element's rect is worked out from its parent's (the whole canvas for a root):
///   anchor box = the part of the parent rect between anchorMin and anchorMax;
///   size       = anchor box size + sizeDelta;
///   the pivot  (a point given in 0..1 of the element's own rect) sits at the anchor box point picked
///              by the same pivot fractions, moved by anchoredPosition.
/// So fixed anchors (min == max) give a fixed-size element placed relative to that point, and split
/// anchors stretch it with the parent, sizeDelta then adding (or, negative, removing) a margin.
///
/// The object's Transform local scale (x, y) scales the element about its pivot, children included,
/// so a pulsing button is pressed where it is drawn. Transform position is not used for layout and
/// rotation is left to the drawing: hit tests use the unrotated rect.

#include "engine/canvas.h"
#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

/// Where an element sits: its rect in its parent's layout units, and the mapping from those units
/// to canvas pixels (per-axis scale, then offset) that its ancestors' scales add up to.
struct UiLayout {
    Rect local{0, 0, kCanvasWidth, kCanvasHeight};
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};

    /// The layout of the canvas itself, which roots are placed in.
    static constexpr UiLayout Canvas() { return {}; }
    Vector2 ToCanvas(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    /// `local` in canvas pixels; a negative scale (a mirrored element) still gives a positive size.
    Rect CanvasRect() const;
};

class RectTransform : public Component {
public:
    /// 100×100 at the centre of the parent.
    RectTransform() = default;
    /// A fixed-size element anchored at one point of its parent, e.g. {1, 0} for the top-right corner.
    RectTransform(Vector2 anchor, Vector2 pivot, Vector2 anchoredPosition, Vector2 size)
        : m_anchorMin(anchor),
          m_anchorMax(anchor),
          m_pivot(pivot),
          m_anchoredPosition(anchoredPosition),
          m_sizeDelta(size) {}

    Vector2 AnchorMin() const { return m_anchorMin; }
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchors(Vector2 min, Vector2 max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    /// Stretches over the whole parent rect, inset by nothing.
    void Stretch() {
        m_anchorMin = {0, 0};
        m_anchorMax = {1, 1};
        m_anchoredPosition = {0, 0};
        m_sizeDelta = {0, 0};
    }
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 p) { m_pivot = p; }
    Vector2 AnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 p) { m_anchoredPosition = p; }
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 s) { m_sizeDelta = s; }

    /// Draw order between UI roots: higher draws later, on top. Only read on roots (elements whose
    /// parent has no RectTransform); roots of equal order draw in creation order.
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }

    /// This element's layout inside the given parent layout.
    UiLayout LayoutIn(const UiLayout& parent) const;
    /// This element's layout through its parents' RectTransforms (walks up each call).
    UiLayout Layout() const;
    /// The element's rect in canvas pixels.
    Rect CanvasRect() const { return Layout().CanvasRect(); }
    /// The parent object's RectTransform, or null for a root.
    RectTransform* ParentRect() const;

    void Awake() override;
    void OnDestroy() override;
    void Inspect(Inspector& in) override;

private:
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition{0, 0};
    Vector2 m_sizeDelta{100, 100};
    int m_sortOrder = 0;
    bool m_registered = false;
};

}  // namespace engine
