#pragma once
/// Turns SDL events into what the engine understands, handed in through engine().Feed() so a
/// recording sees them: pointer presses on the canvas for the UI,
/// joystick values in engine().Input(), and action presses of on-screen controls. The GameWindow
/// feeds it every event it reads during the engine's input phase; tests feed it hand-made events.
///
/// Default mapping (docs/controls.md):
/// - Mouse: the left button is pointer -1. Fingers are pointers 0, 1, 2 … by the order they came
///   down. Events SDL makes up from the other kind (mouse from touch, touch from mouse) are ignored,
///   so one press never counts twice.
/// - Keyboard, by physical key position (scancodes), through InputState's KeyBindings: by default
///   arrows and WASD set the joystick to ±1 while held. On each axis the latest key still held
///   wins, so letting go of one key falls back to the other one held, and letting go of the last
///   writes 0. Space jump, J or Left Ctrl fire, I invisible, Esc (or a phone's back key) pause.
///   While InputState::WaitingForKey the next key goes to the feed's DeliverKey and does nothing
///   else (a pad button gives the wait up).
/// - Gamepad: left stick (radial dead zone, rescaled so it starts from 0 at its edge) and d-pad, the
///   d-pad winning while held; A jump, B or X fire, Y invisible, Start pause. Controllers can come
///   and go at any time; one pulled out while pushing the stick leaves the agent standing.
/// Each device writes the joystick only when its own value changes, so a resting gamepad never
/// overrides the on-screen stick. Actions press the Button bound in InputState's action table (see
/// UiSystem::PressAction) when a tap could reach it — not behind a panel; held keys do not repeat.
///
/// While a TextField has the keyboard (UiSystem::FocusedField), key presses edit it instead:
/// Backspace, Delete, the arrows, Home and End, Enter or Esc to finish, Ctrl+V (Cmd+V) or
/// Shift+Insert to paste; SDL_TEXTINPUT and SDL_TEXTEDITING (an IME's composition) go to it as
/// well. Key releases still count, so a key held before the field was tapped is let go of cleanly.
/// The UI's text input hook, set here, starts and stops SDL's text input and the on-screen keyboard.
///
/// Menus (UiSystem::Navigating: a control in reach and no on-screen stick, so never in play): the
/// arrows and the d-pad step the focus, as does the left stick pushed past half way (once per push);
/// WASD step it too unless a text field is in reach, where letters are for typing. Enter, Space and
/// pad A press the focused control, Esc, the back key, pad B and Start go back (the panel's cancel
/// control), Esc and Start pressing pause where there is nothing to go back to. A printable key
/// with no field focused focuses the field in reach and types into it. Up, Down and Tab, and the
/// pad's d-pad, A and B, end an edit and leave the field. A mouse moving with no button down takes
/// the focus onto the control under it. Keys pressed in play and still held do not step a menu
/// by their repeats.
///
/// Losing window focus lets go of everything held (keys, pads, pointers), since the releases would
/// never arrive, and holds the game (Engine::Hold::FocusLost) until focus comes back; a phone
/// sending the game to the background loses focus the same way. SDL_QUIT is left to the
/// GameWindow, which turns it into a quit request: Handle returns false for it.

#include <array>
#include <cstdint>

#include "engine/canvas.h"
#include "engine/input/input_state.h"
#include "engine/math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Engine;

class SdlInput {
public:
    /// The coordinates mouse and touch events arrive in. Window: window points and 0..1 of the
    /// window, mapped through the letterbox here. Canvas: already turned into canvas pixels and
    /// 0..1 of the canvas by SDL, which is what SDL's renderer does to events when it is given a
    /// logical size (SDL_RenderSetLogicalSize).
    enum class EventSpace { Window, Canvas };

    static constexpr int kMousePointer = -1;
    static constexpr int kMaxFingers = 10;
    static constexpr int kMaxGamepads = 4;
    static constexpr float kDefaultStickDeadZone = 0.25f;
    static constexpr int kScancodeCount = KeyBindings::kScancodeLimit;

    /// Keeps a reference to the engine, which must outlive this.
    explicit SdlInput(Engine& engine, int windowWidth = 1920, int windowHeight = 1080);
    /// Closes the game controllers it opened and takes its text input hook off the UI.
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// True when the event meant something here.
    bool Handle(const SDL_Event& event);

    void SetWindowSize(int width, int height) { m_letterbox = Letterbox(width, height); }
    const Letterbox& Mapping() const { return m_letterbox; }
    void SetEventSpace(EventSpace space) { m_space = space; }

    /// Fraction of the stick's travel that counts as centred.
    void SetStickDeadZone(float deadZone) { m_deadZone = deadZone; }
    /// Controllers this has seen and not seen removed.
    int GamepadCount() const;

    /// Lets go of every key, pad control and pointer held.
    void ReleaseAll();

    /// The character a key types, from its keycode (the layout's, not the key's position) and the
    /// modifiers held, or 0: letters (shift and caps lock make capitals), digits and unshifted signs.
    /// A shifted key other than a letter is left out, since which sign it makes depends on the layout.
    static char KeyCharacter(int keycode, int mod);

private:
    struct Pad {
        int32_t id = -1;  // SDL joystick instance id; -1 for a free slot
        _SDL_GameController* handle = nullptr;
        Vector2 stick{0, 0};
        std::array<bool, 4> dpad{};  // left, right, up, down
        Vector2 out{0, 0};
        int8_t navPush = -1;  // the NavDirection the stick was pushed to, until it comes back
    };
    struct Finger {
        bool used = false;
        int64_t touch = 0;
        int64_t finger = 0;
    };

    bool HandleEvent(const SDL_Event& event);
    bool HandleKey(int scancode, bool down, bool repeat);
    bool HandleFieldKey(int scancode, int mod);
    /// The action's control, when one bound to it is in reach (UiSystem::OperationInReach).
    void PressAction(Action action);
    /// A key down while a menu is steered; false when it is not a menu key there.
    bool HandleMenuKey(int scancode, int keycode, int mod, bool repeat);
    void StickNavigation(Pad& pad);
    void PublishKeys();
    Pad* FindPad(int32_t id, bool claim);
    void PublishPad(Pad& pad);
    bool HandlePadButton(int32_t id, int button, bool down);
    void RemovePad(int32_t id);
    Vector2 MouseToCanvas(float x, float y) const;
    Vector2 FingerToCanvas(float x, float y) const;
    bool HandleFinger(uint32_t type, int64_t touch, int64_t finger, Vector2 canvasPos);

    Engine& m_engine;
    Letterbox m_letterbox;
    EventSpace m_space = EventSpace::Window;
    float m_deadZone = kDefaultStickDeadZone;

    // When each key still held went down in play (0 = up), so the latest one held drives its axis.
    std::array<uint32_t, kScancodeCount> m_keyDown{};
    uint32_t m_keyClock = 0;
    Vector2 m_keysOut{0, 0};

    bool m_mouseDown = false;
    std::array<Finger, kMaxFingers> m_fingers{};
    std::array<Pad, kMaxGamepads> m_pads{};
};

}  // namespace engine
