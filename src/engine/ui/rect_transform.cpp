/*
 * Computes where an element lands on the canvas from its anchors, pivot, size and scale. Layout
 * climbs to the root by recursion, then LayoutIn applies each element's settings on the way back
 * down, so a change to a parent shows on the next call with no cache to refresh. Awake and
 * OnDestroy keep the element listed with the UI system.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

Rect UiLayout::CanvasRect() const {
    Vector2 a = ToCanvas({local.x, local.y});
    Vector2 b = ToCanvas({local.Right(), local.Bottom()});
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

UiLayout RectTransform::LayoutIn(const UiLayout& parent) const {
    const Rect& p = parent.local;
    Vector2 boxMin{p.x + p.width * m_anchorMin.x, p.y + p.height * m_anchorMin.y};
    Vector2 boxMax{p.x + p.width * m_anchorMax.x, p.y + p.height * m_anchorMax.y};
    // Anchors 0 and 1 in a parent 1920 wide with sizeDelta -20 give a width of 1900; a pivot of
    // 0.5 then puts the left edge at 960 - 950 = 10.
    Vector2 size = boxMax - boxMin + m_sizeDelta;
    Vector2 pivotAt{boxMin.x + (boxMax.x - boxMin.x) * m_pivot.x + m_anchoredPosition.x,
                    boxMin.y + (boxMax.y - boxMin.y) * m_pivot.y + m_anchoredPosition.y};

    UiLayout out;
    out.local = {pivotAt.x - size.x * m_pivot.x, pivotAt.y - size.y * m_pivot.y, size.x, size.y};
    // Scaling about the pivot: q = pivot + (p - pivot) * s, then the parent's own mapping.
    Vector3 s = transform().LocalScale();
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // This offset keeps the pivot still: with an identity parent, pivot x 100 and scale 2 it is
    // -100, so 100 maps to 100 and 150 to 200.
    out.offset = {parent.offset.x + parent.scale.x * pivotAt.x * (1 - s.x),
                  parent.offset.y + parent.scale.y * pivotAt.y * (1 - s.y)};
    return out;
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

UiLayout RectTransform::Layout() const {
    const RectTransform* parent = ParentRect();
    return LayoutIn(parent ? parent->Layout() : UiLayout::Canvas());
}

void RectTransform::Awake() {
    engine().Ui().Register(*this);
    m_registered = true;
}

void RectTransform::OnDestroy() {
    // The flag skips Unregister for an element whose Awake never ran.
    if (m_registered) engine().Ui().Unregister(*this);
    m_registered = false;
}

void RectTransform::Inspect(Inspector& in) {
    in.Field("anchorMin", m_anchorMin);
    in.Field("anchorMax", m_anchorMax);
    in.Field("pivot", m_pivot);
    in.Field("anchoredPosition", m_anchoredPosition);
    in.Field("sizeDelta", m_sizeDelta);
    in.Field("sortOrder", m_sortOrder);
}

}  // namespace engine
