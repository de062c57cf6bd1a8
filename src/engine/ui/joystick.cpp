/*
 * Turns one pointer's drag into a stick value and writes it to the engine's input. BeginDrag fixes
 * the base and claims the pointer, Drag recomputes knob and value from that base, and EndDrag
 * zeroes both; Drag and EndDrag do nothing unless the stick is held.
 */
#include "engine/ui/joystick.h"

#include <algorithm>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Joystick::Radius() const {
    if (m_radius > 0) return m_radius;
    const auto* rect = GetComponent<RectTransform>();
    if (!rect) return 1;
    Rect r = rect->CanvasRect();
    // The floor of 1 keeps Drag's division by the radius finite when the area has no size.
    return std::max(0.5f * std::min(r.width, r.height), 1.0f);
}

Vector2 Joystick::BaseCentre() const {
    if (Held()) return m_base;
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->CanvasRect().Center() : Vector2{};
}

void Joystick::BeginDrag(int pointerId, Vector2 canvasPos) {
    // Must run before m_pointer is set: once held, BaseCentre returns m_base, which is still the
    // previous drag's.
    m_base = m_floating ? canvasPos : BaseCentre();
    m_pointer = pointerId;
    Drag(canvasPos);
}

void Joystick::Drag(Vector2 canvasPos) {
    if (!Held()) return;
    float radius = Radius();
    Vector2 offset = canvasPos - m_base;
    float length = offset.Length();
    // With radius 100, an offset of (300, 400) has length 500 and shrinks to (60, 80), giving the
    // value (0.6, -0.8).
    if (length > radius) offset = offset * (radius / length);
    m_knob = offset;
    // Canvas y runs down; the stick's y runs up like the arrow keys.
    m_value = {offset.x / radius, -offset.y / radius};
    Publish();
}

void Joystick::EndDrag() {
    if (!Held()) return;
    m_pointer = kNoPointer;
    m_knob = {0, 0};
    m_value = {0, 0};
    Publish();
}

void Joystick::Publish() {
    engine().Input().SetJoystick(m_value.x, m_value.y);
}

// A stick hidden under the thumb (a menu opening) must not leave the agent walking.
void Joystick::OnDisable() {
    engine().Ui().Release(*this);
    EndDrag();
}

void Joystick::OnDestroy() {
    engine().Ui().Release(*this);
    EndDrag();
}

void Joystick::Inspect(Inspector& in) {
    in.Field("horizontal", m_value.x);
    in.Field("vertical", m_value.y);
    in.Value("held", Held());
}

}  // namespace engine
