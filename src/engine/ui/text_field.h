#pragma once
/// A one-line text entry on the canvas: the player taps it, types (keyboard, an IME's composed
/// text, the platform's on-screen keyboard, a paste) and confirms with Enter, a tap elsewhere or a
/// press of another control.
///
/// What it shows: `display` gets the visible line (the value with the IME composition and a
/// blinking caret put in at the caret), `placeholder` (the hint) is shown only while the value and
/// the composition are both empty, and `textComponent` always holds exactly the value, so game code
/// can read what was typed from a plain Text. All three are optional Texts, normally children of
/// the field; the field owns none of them.
///
/// Input comes through UiSystem: it focuses the field when a press lands on it and hands it the
/// platform's text events. Lengths are counted in 16-bit units; `characterLimit` (0 for none)
/// caps the value without ever splitting a character, so a long paste keeps its head. Line breaks
/// and tabs become spaces and other control characters are dropped.
///
/// Callbacks: every change of the value calls the operation `onValueChanged` of `target`, and the
/// end of an edit (Enter, losing focus to a tap or another control) calls `onEndEdit`; both run
/// on the game thread from inside the input call and may hide or destroy the field.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {

class Text;

class TextField : public Component {
public:
    TextField() = default;

    Text* textComponent = nullptr;
    Text* display = nullptr;
    Text* placeholder = nullptr;
    /// Cap in 16-bit units; 0 means no cap.
    int characterLimit = 0;
    /// Bound operations; empty names are not called.
    Component* target = nullptr;
    std::string onValueChanged;
    std::string onEndEdit;

    const std::string& Value() const { return m_value; }
    /// Replaces the whole value (capped and cleaned like typing), caret at its end.
    void SetValue(std::string_view text);
    /// Byte offset of the caret in Value().
    size_t Caret() const { return m_caret; }
    const std::string& Composition() const { return m_composition; }

    bool Focused() const { return m_focused; }
    /// Takes the keyboard (and through UiSystem asks the platform for text input).
    void Focus();
    /// Ends the edit: drops any composition, lets go of the keyboard, calls `onEndEdit`.
    void EndEdit();

    // --- Editing, as the platform's events arrive ------------------------------------------------
    /// Typed or pasted text at the caret, replacing the composition; as much as the cap allows.
    void Insert(std::string_view text);
    /// The IME's text being composed, shown at the caret until it is committed by Insert.
    void SetComposition(std::string_view text);
    void Backspace();
    void Delete();
    /// Moves the caret one character left (negative) or right (positive).
    void MoveCaret(int direction);
    void Home();
    void End();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Inspect(Inspector& in) override;

private:
    friend class UiSystem;
    void Changed();
    void Refresh();
    /// Focus flag only: UiSystem has already decided.
    void SetFocusFlag(bool on);

    std::string m_value;
    std::string m_composition;
    std::string m_shown;  // the display line, kept to reuse its buffer
    size_t m_caret = 0;
    bool m_focused = false;
    bool m_caretOn = true;
    double m_blinkFrom = 0;
};

}  // namespace engine
