#pragma once
/// A horizontal slider over a whole-number range (0..100 unless set): a track across its object's
/// RectTransform, filled from the left up to the value, with a round knob on it. The area takes
/// presses by itself, like the stick's: a press anywhere on it jumps the knob there and the same
/// pointer drags it until it comes up; past either end the value holds at that end.
///
/// Every change of the value, however it came (a drag, Nudge, SetValue, the script driver's `set`
/// of "value"), calls the bound operation once, after the value has changed; setting the value it
/// already has calls nothing. SetValueQuietly is for code that shows a saved value without it
/// counting as the player's change.
///
/// The track is inset by half the area's height at both ends, so the knob, a circle as tall as
/// most of the area, stays inside the area at either end.

#include <string>

#include "engine/canvas.h"
#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

class Slider : public Component {
public:
    Slider() = default;
    Slider(int min, int max) : m_min(min), m_max(max > min ? max : min + 1) { m_value = m_max; }

    void Bind(Component* target, std::string operation) {
        m_target = target;
        m_operation = std::move(operation);
    }
    Component* Target() const { return m_target; }
    const std::string& OperationName() const { return m_operation; }

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    /// The whole range at once; `max` above `min`, or it is taken as `min` + 1. The value is held
    /// inside it (quietly).
    void SetRange(int min, int max);
    int Value() const { return m_value; }
    /// Held to the range; calls the bound operation when the value changed.
    void SetValue(int value);
    /// Held to the range; calls nothing.
    void SetValueQuietly(int value);
    /// Where the value sits along the range, 0 at Min to 1 at Max.
    float Fraction() const;

    /// How far one Nudge step moves the value (at least 1).
    int Step() const { return m_step; }
    void SetStep(int step) { m_step = step > 0 ? step : 1; }
    /// Moves the value by `steps` steps (negative: down), as the arrow keys do on a focused slider.
    void Nudge(int steps);

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }

    Color TrackColor() const { return m_track; }
    Color FillColor() const { return m_fill; }
    Color KnobColor() const { return m_knob; }
    void SetColors(Color track, Color fill, Color knob) {
        m_track = track;
        m_fill = fill;
        m_knob = knob;
    }

    /// For drawing and hit tests, in canvas pixels: the track's two ends (its centre line) and the
    /// knob's centre and radius.
    Vector2 TrackStart() const;
    Vector2 TrackEnd() const;
    Vector2 KnobCentre() const;
    float KnobRadius() const;
    /// The value a pointer at canvas x would pick.
    int ValueAt(float canvasX) const;

    bool Held() const { return m_pointer != kNoPointer; }

    // --- Driven by UiSystem ----------------------------------------------------------------------
    void BeginDrag(int pointerId, Vector2 canvasPos);
    void Drag(Vector2 canvasPos);
    void EndDrag() { m_pointer = kNoPointer; }

    void OnDisable() override;
    void OnDestroy() override;
    void Inspect(Inspector& in) override;

    static constexpr int kNoPointer = -1000;

private:
    Rect Area() const;
    int Clamped(int value) const;

    Component* m_target = nullptr;
    std::string m_operation;
    int m_min = 0;
    int m_max = 100;
    int m_value = 100;
    int m_step = 5;
    bool m_interactable = true;
    int m_pointer = kNoPointer;
    Color m_track{0.72f, 0.65f, 0.55f, 1};  // opaque: the bar and its round ends overlap
    Color m_fill{0.85f, 0.55f, 0.18f, 1};
    Color m_knob{0.99f, 0.96f, 0.89f, 1};
};

}  // namespace engine
