#pragma once
/// The on-screen stick. Its object's RectTransform is the drag area; a press inside it takes that
/// pointer until it comes up. The stick's value is the pointer's offset from the centre of the
/// base, divided by the radius and held inside the unit circle: x to the right, y UP (the same sense
/// as the arrow keys). Every change is written to engine().Input() at once, so the game reads one
/// pair of values whatever drove them; letting go writes 0, 0.
///
/// The base sits at the centre of the area, or, when floating, wherever the thumb came down, as
/// phone games do with a stick spread over a whole corner of the screen.
///
/// The area takes presses by itself: it needs no Image, which lets the base art be smaller than the
/// reach of the thumb.

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

class Joystick : public Component {
public:
    Joystick() = default;
    /// `radius` in canvas pixels; 0 takes half the shorter side of the area.
    explicit Joystick(float radius, bool floating = false) : m_radius(radius), m_floating(floating) {}

    float Radius() const;
    void SetRadius(float radius) { m_radius = radius; }
    bool Floating() const { return m_floating; }
    void SetFloating(bool on) { m_floating = on; }

    /// -1..1 on each axis, inside the unit circle.
    Vector2 Value() const { return m_value; }
    bool Held() const { return m_pointer != kNoPointer; }
    int PointerId() const { return m_pointer; }
    /// For drawing: the base centre in canvas pixels (the area's centre while not held), and the
    /// knob's offset from it in canvas pixels (y down), never longer than the radius.
    Vector2 BaseCentre() const;
    Vector2 KnobOffset() const { return m_knob; }

    // --- Driven by UiSystem ----------------------------------------------------------------------
    void BeginDrag(int pointerId, Vector2 canvasPos);
    void Drag(Vector2 canvasPos);
    /// Recentres and writes 0, 0; nothing happens when not held.
    void EndDrag();

    void OnDisable() override;
    void OnDestroy() override;
    void Inspect(Inspector& in) override;

    static constexpr int kNoPointer = -1000;

private:
    void Publish();

    float m_radius = 0;
    bool m_floating = false;
    int m_pointer = kNoPointer;
    Vector2 m_base{0, 0};
    Vector2 m_knob{0, 0};
    Vector2 m_value{0, 0};
};

}  // namespace engine
