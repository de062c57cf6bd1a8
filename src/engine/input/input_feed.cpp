/*
 * Packs inputs into InputEvents and carries them out in one switch, Perform, so a live input and a
 * replayed one have the same effect. Live calls pass through Live, which drops them during
 * playback and otherwise performs the event, then tells the listener. A playback source enters by
 * Apply, which does not tell the listener, and is asked for its inputs in EndFrameInput.
 */
#include "engine/input/input_feed.h"

#include "engine/engine.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"

namespace engine {

using Kind = InputEvent::Kind;

void InputFeed::SetJoystick(float horizontal, float vertical) {
    Live({Kind::Joystick, 0, horizontal, vertical, {}});
}

void InputFeed::NoteAnyPress() {
    Live({Kind::AnyPress, 0, 0, 0, {}});
}

void InputFeed::PointerDown(int pointerId, Vector2 canvasPos) {
    Live({Kind::PointerDown, pointerId, canvasPos.x, canvasPos.y, {}});
}

void InputFeed::PointerMove(int pointerId, Vector2 canvasPos) {
    Live({Kind::PointerMove, pointerId, canvasPos.x, canvasPos.y, {}});
}

void InputFeed::PointerUp(int pointerId, Vector2 canvasPos) {
    Live({Kind::PointerUp, pointerId, canvasPos.x, canvasPos.y, {}});
}

void InputFeed::CancelAllPointers() {
    Live({Kind::CancelPointers, 0, 0, 0, {}});
}

// Live only says whether the event got through; the control's answer comes back in m_lastPress,
// which Perform sets. A dropped press gives false without reading the value an earlier press left
// there.
bool InputFeed::PressOperation(std::string_view operation) {
    return Live({Kind::Press, 0, 0, 0, operation}) && m_lastPress;
}

// The event carries the operation's name, not the action, so a replay presses the same operation
// even if the action has been given another one.
bool InputFeed::PressAction(Action action) {
    return PressOperation(m_engine.Input().ActionOperation(action));
}

void InputFeed::FieldInsert(std::string_view text) {
    Live({Kind::FieldInsert, 0, 0, 0, text});
}

void InputFeed::FieldCompose(std::string_view text) {
    Live({Kind::FieldCompose, 0, 0, 0, text});
}

void InputFeed::FieldEdit(FieldKey key) {
    Live({Kind::FieldKey, static_cast<int32_t>(key), 0, 0, {}});
}

// Looks for a field first, so a scene without one sends no event to the listener. The UI is asked
// again afterwards because Live returns no field; during playback the event is dropped, and the
// result is null unless a field already had the focus.
TextField* InputFeed::FocusTypingField() {
    if (TextField* field = m_engine.Ui().FocusedField()) return field;
    if (!m_engine.GetWorld().FindObjectOfType<TextField>()) return nullptr;
    Live({Kind::FocusField, 0, 0, 0, {}});
    return m_engine.Ui().FocusedField();
}

void InputFeed::SetFocusHold(bool lost) {
    Live({Kind::FocusHold, lost ? 1 : 0, 0, 0, {}});
}

void InputFeed::Navigate(NavDirection direction) {
    Live({Kind::Navigate, static_cast<int32_t>(direction), 0, 0, {}});
}

void InputFeed::Submit() {
    Live({Kind::Submit, 0, 0, 0, {}});
}

void InputFeed::Back() {
    Live({Kind::Back, 0, 0, 0, {}});
}

void InputFeed::Hover(int pointerId, Vector2 canvasPos) {
    Live({Kind::Hover, pointerId, canvasPos.x, canvasPos.y, {}});
}

void InputFeed::ShowFocus() {
    Live({Kind::ShowFocus, 0, 0, 0, {}});
}

void InputFeed::DeliverKey(int scancode) {
    Live({Kind::WaitedKey, scancode, 0, 0, {}});
}

void InputFeed::NoteCommand(std::string_view line) {
    // The driver ran it already; the feed only tells the recorder.
    if (m_listener && !m_playback) m_listener->OnInput({Kind::Command, 0, 0, 0, line});
}

// A command is handled here and not in Perform. Live, the driver has run it before NoteCommand; in
// a replay nobody has, so the runner must. With no runner set it is passed over silently.
void InputFeed::Apply(const InputEvent& event) {
    if (event.kind == Kind::Command) {
        if (m_commands) m_commands->RunCommand(event.text);
        return;
    }
    Perform(event);
}

// Uses the same test as Live: while a source is set, the listener hears neither the inputs nor the
// frame's start.
void InputFeed::BeginFrameInput(double dt) {
    if (m_listener && !m_playback) m_listener->OnFrameInputBegin(dt);
}

void InputFeed::EndFrameInput() {
    if (m_playback) m_playback->FeedFrameInput(*this);
    if (m_listener && !m_playback) m_listener->OnFrameInputEnd();
}

// The order matters: OnInput is promised an input already applied. m_listener is read after
// Perform, so a listener detached by the input's own effects is not called.
bool InputFeed::Live(const InputEvent& event) {
    if (m_playback) return false;
    Perform(event);
    if (m_listener) m_listener->OnInput(event);
    return true;
}

// The result is true whatever the kind, and the callers ignore it; only Press has an answer to
// give, left in m_lastPress.
bool InputFeed::Perform(const InputEvent& event) {
    UiSystem& ui = m_engine.Ui();
    const Vector2 at{event.x, event.y};
    // Read once, before the event has any effect. With no field focused, text and key edits do
    // nothing here, yet Live still shows them to the listener.
    TextField* field = ui.FocusedField();
    switch (event.kind) {
        case Kind::Joystick:
            m_engine.Input().SetJoystick(event.x, event.y);
            break;
        case Kind::AnyPress:
            m_engine.Input().NoteAnyPress();
            break;
        case Kind::PointerDown:
            ui.PointerDown(event.id, at);
            break;
        case Kind::PointerMove:
            ui.PointerMove(event.id, at);
            break;
        case Kind::PointerUp:
            ui.PointerUp(event.id, at);
            break;
        case Kind::CancelPointers:
            ui.CancelAllPointers();
            break;
        case Kind::Press:
            m_lastPress = ui.PressOperation(event.text);
            break;
        case Kind::FieldInsert:
            if (field) field->Insert(event.text);
            break;
        case Kind::FieldCompose:
            if (field) field->SetComposition(event.text);
            break;
        case Kind::FieldKey:
            if (!field) break;
            // Undoes the cast in FieldEdit. A value just past the list, such as 7 after Enter's 6,
            // matches no case and edits nothing.
            switch (static_cast<FieldKey>(event.id)) {
                case FieldKey::Backspace:
                    field->Backspace();
                    break;
                case FieldKey::Delete:
                    field->Delete();
                    break;
                case FieldKey::Left:
                    field->MoveCaret(-1);
                    break;
                case FieldKey::Right:
                    field->MoveCaret(1);
                    break;
                case FieldKey::Home:
                    field->Home();
                    break;
                case FieldKey::End:
                    field->End();
                    break;
                case FieldKey::Enter:
                    field->EndEdit();
                    break;
            }
            break;
        case Kind::FocusField:
            // A field that already has the focus keeps it, and the ring is left as it was.
            if (field) break;
            // The field on the panel in front, else (none in reach) the first one there is.
            if (TextField* first = ui.FieldInReach())
                first->Focus();
            else if (TextField* any = m_engine.GetWorld().FindObjectOfType<TextField>())
                any->Focus();
            ui.ShowRing();
            break;
        case Kind::FocusHold:
            // The hold stops scaled time, so it travels as an event too; a replay without it would
            // let the game run on through those frames.
            m_engine.SetHold(Engine::Hold::FocusLost, event.id != 0);
            break;
        // Apply runs commands before it gets this far; the empty case keeps the switch complete.
        case Kind::Command:
            break;
        case Kind::Navigate:
            ui.Navigate(static_cast<NavDirection>(event.id));
            break;
        case Kind::Submit:
            ui.Submit();
            break;
        case Kind::Back:
            ui.Back();
            break;
        case Kind::Hover:
            // Only the position is used; the pointer id is carried for the listener.
            ui.HoverAt(at);
            break;
        case Kind::ShowFocus:
            ui.ShowRing();
            break;
        case Kind::WaitedKey:
            // InputState ignores the key unless a wait is on, so a replayed key that finds nobody
            // waiting changes nothing.
            m_engine.Input().DeliverKey(event.id);
            break;
    }
    return true;
}

}  // namespace engine
