#pragma once
/// The one door every input of the player comes in by. The device layer (SdlInput) and the script
/// driver never write the joystick, press controls or type into fields themselves: they call the
/// feed, which applies the input at once and shows it to a listener, if one is attached, so that a
/// recorder sees exactly what the game consumed and a replay can give it back without any device.
///
/// A playback source takes the feed over: while one is set, live calls are dropped (the window
/// still pumps its events, so it can be closed, but they no longer drive the game), and at the end
/// of each frame's device reading the source applies that frame's recorded inputs through Apply.
///
/// Inputs arrive either during a frame's input phase (devices, between BeginFrameInput and
/// EndFrameInput) or between frames (scripts, tests); the listener is told which by the frame calls.
/// Nothing here allocates for an input that carries no text.

#include <cstdint>
#include <string_view>

#include "engine/input/input_state.h"
#include "engine/math.h"
#include "engine/ui/focus_navigator.h"

namespace engine {

class Engine;
class TextField;

/// Field edits the keyboard makes.
enum class FieldKey : uint8_t { Backspace, Delete, Left, Right, Home, End, Enter };
inline constexpr int kFieldKeyCount = 7;

/// One input, as it was consumed. `text` is valid only during the call it is passed to.
struct InputEvent {
    enum class Kind : uint8_t {
        Joystick,        ///< x, y: the stick values.
        AnyPress,        ///< A key, button, click or finger came down.
        PointerDown,     ///< id, x, y in canvas pixels.
        PointerMove,     ///< id, x, y.
        PointerUp,       ///< id, x, y.
        CancelPointers,  ///< Every pointer let go without a click.
        Press,           ///< text: the operation pressed (a key's action, resolved at press time).
        FieldInsert,     ///< text into the focused field (typed, pasted or an IME's result).
        FieldCompose,    ///< text: the focused field's unfinished composition.
        FieldKey,        ///< id: a FieldKey.
        FocusField,      ///< Focuses the first text field when none has the keyboard.
        FocusHold,       ///< id: 1 when the window lost focus, 0 when it came back.
        Command,         ///< text: a script command that changes state (see ScriptDriver).
        Navigate,        ///< id: a NavDirection; the keyboard and pad focus steps that way.
        Submit,          ///< The focused control is pressed.
        Back,            ///< The topmost cancel control is pressed.
        Hover,           ///< id, x, y: a pointer with no button down moved onto a control.
        ShowFocus,       ///< A key or pad button was used: the focus ring is drawn from now on.
        WaitedKey,       ///< id: the scancode of the key a wait for one got (0: given up).
    };
    static constexpr int kKindCount = 19;

    Kind kind = Kind::AnyPress;
    int32_t id = 0;
    float x = 0;
    float y = 0;
    std::string_view text;
};

/// Sees every input the feed applies, after it was applied.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void OnInput(const InputEvent& event) = 0;
    /// The input phase of a frame of `dt` seconds begins; what comes before belongs between frames.
    virtual void OnFrameInputBegin(double dt) = 0;
    virtual void OnFrameInputEnd() = 0;
};

/// Supplies a frame's inputs in place of the devices.
class InputPlayback {
public:
    virtual ~InputPlayback() = default;
    /// Called at the end of each frame's device reading; applies that frame's inputs with Apply.
    virtual void FeedFrameInput(class InputFeed& feed) = 0;
};

/// Runs a recorded script command; set by whoever can run them (the script driver).
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual void RunCommand(std::string_view line) = 0;
};

class InputFeed {
public:
    explicit InputFeed(Engine& engine) : m_engine(engine) {}

    // --- Live inputs (dropped while a playback source is set) ------------------------------------
    void SetJoystick(float horizontal, float vertical);
    void NoteAnyPress();
    void PointerDown(int pointerId, Vector2 canvasPos);
    void PointerMove(int pointerId, Vector2 canvasPos);
    void PointerUp(int pointerId, Vector2 canvasPos);
    void CancelAllPointers();
    /// True when a control took the press.
    bool PressOperation(std::string_view operation);
    bool PressAction(Action action);
    void FieldInsert(std::string_view text);
    void FieldCompose(std::string_view text);
    void FieldEdit(FieldKey key);
    /// The focused field, else the first one in the scene, focused now (null when there is none).
    TextField* FocusTypingField();
    void SetFocusHold(bool lost);
    /// Menu keys and pad buttons (see UiSystem's keyboard and pad focus).
    void Navigate(NavDirection direction);
    void Submit();
    void Back();
    void Hover(int pointerId, Vector2 canvasPos);
    void ShowFocus();
    /// The key pressed while InputState::WaitingForKey (KeyBindings::kNoKey gives the wait up).
    void DeliverKey(int scancode);
    /// A script command that changed state, noted for a recording after it ran.
    void NoteCommand(std::string_view line);

    /// Applies one input whoever holds the feed; a playback source calls this.
    void Apply(const InputEvent& event);

    // --- Attachments: both borrowed; detach before they go ----------------------------------------
    void SetListener(InputListener* listener) { m_listener = listener; }
    InputListener* Listener() const { return m_listener; }
    void SetPlayback(InputPlayback* playback) { m_playback = playback; }
    bool PlayingBack() const { return m_playback != nullptr; }
    void SetCommandRunner(CommandRunner* runner) { m_commands = runner; }

    /// Around the devices' reading in Engine::RunFrame.
    void BeginFrameInput(double dt);
    void EndFrameInput();

private:
    /// Applies and shows the listener; false when it was dropped.
    bool Live(const InputEvent& event);
    bool Perform(const InputEvent& event);

    Engine& m_engine;
    InputListener* m_listener = nullptr;
    InputPlayback* m_playback = nullptr;
    CommandRunner* m_commands = nullptr;
    bool m_lastPress = false;
};

}  // namespace engine
