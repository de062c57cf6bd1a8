/*
 * Maps a whole-number range onto a horizontal track and back. Drags pass through ValueAt and
 * arrive, like Nudge, at SetValue, which clamps, stores and then calls the bound operation. The
 * drawing geometry and ValueAt share the same track ends, so the knob is drawn where a press would
 * pick its value.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Slider::SetRange(int min, int max) {
    m_min = min;
    // Keeping max above min gives Fraction a non-zero divisor and std::clamp ordered bounds.
    m_max = max > min ? max : min + 1;
    m_value = Clamped(m_value);
}

int Slider::Clamped(int value) const {
    return std::clamp(value, m_min, m_max);
}

void Slider::SetValueQuietly(int value) {
    m_value = Clamped(value);
}

void Slider::SetValue(int value) {
    const int v = Clamped(value);
    if (v == m_value) return;
    // Stored before the operation runs, so a handler that reads Value sees the new one, and
    // setting that same value again from inside it returns early.
    m_value = v;
    if (m_target && !m_operation.empty() && !m_target->InvokeOperation(m_operation))
        Print("Slider \"" + gameObject().Name() + "\" is bound to \"" + m_operation + "\", which " +
              m_target->TypeName() + " does not have");
}

float Slider::Fraction() const {
    return static_cast<float>(m_value - m_min) / static_cast<float>(m_max - m_min);
}

void Slider::Nudge(int steps) {
    // Widened first: a huge step count must land on an end, not wrap round.
    const long long to = static_cast<long long>(m_value) + static_cast<long long>(steps) * m_step;
    // From 98 with step 5 in 0..100, one step up gives 103, held to 100. Clamping to the int range
    // first also makes the narrowing cast lossless.
    SetValue(static_cast<int>(std::clamp<long long>(to, m_min, m_max)));
}

Rect Slider::Area() const {
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->CanvasRect() : Rect{};
}

Vector2 Slider::TrackStart() const {
    const Rect r = Area();
    const float inset = std::min(r.height, r.width) * 0.5f;
    return {r.x + inset, r.y + r.height * 0.5f};
}

Vector2 Slider::TrackEnd() const {
    const Rect r = Area();
    const float inset = std::min(r.height, r.width) * 0.5f;
    return {std::max(r.Right() - inset, r.x + inset), r.y + r.height * 0.5f};
}

Vector2 Slider::KnobCentre() const {
    const Vector2 a = TrackStart(), b = TrackEnd();
    return {a.x + (b.x - a.x) * Fraction(), a.y};
}

float Slider::KnobRadius() const {
    const Rect r = Area();
    return std::min(r.height, r.width) * 0.34f;
}

// Picks any whole number in the range; m_step plays no part here.
int Slider::ValueAt(float canvasX) const {
    const float a = TrackStart().x, b = TrackEnd().x;
    // When the area is no wider than it is tall the two ends meet, and this yields Min instead of
    // dividing by zero.
    const float t = b > a ? std::clamp((canvasX - a) / (b - a), 0.0f, 1.0f) : 0.0f;
    // For a track from 20 to 220 over 0..100, x = 95 gives t = 0.375, and 37.5 rounds to 38.
    return m_min + static_cast<int>(std::lround(t * static_cast<float>(m_max - m_min)));
}

void Slider::BeginDrag(int pointerId, Vector2 canvasPos) {
    m_pointer = pointerId;
    Drag(canvasPos);
}

void Slider::Drag(Vector2 canvasPos) {
    if (Held()) SetValue(ValueAt(canvasPos.x));
}

// A slider hidden under the finger (its panel closing) lets go; the value stays where it was.
void Slider::OnDisable() {
    engine().Ui().Release(*this);
    EndDrag();
}

void Slider::OnDestroy() {
    engine().Ui().Release(*this);
    EndDrag();
}

void Slider::Inspect(Inspector& in) {
    Component::Inspect(in);
    // Edits go through SetValue, so they are clamped and call the bound operation as a drag does.
    in.Property("value", m_value, [this](int v) { SetValue(v); });
    in.Value("min", m_min);
    in.Value("max", m_max);
    in.Field("step", m_step, Limits{1, 1000000});
    in.Field("operation", m_operation);
    in.Field("interactable", m_interactable);
    in.Field("trackColor", m_track);
    in.Field("fillColor", m_fill);
    in.Field("knobColor", m_knob);
    in.Value("held", Held());
}

}  // namespace engine
