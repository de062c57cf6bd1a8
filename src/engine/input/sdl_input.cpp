#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input/gamepad_mappings.h"
#include "engine/input/input_feed.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

static_assert(SdlInput::kScancodeCount == SDL_NUM_SCANCODES);

// The stick direction a play key pushes: axis 0 horizontal, 1 vertical; sign 0 for the actions.
struct Push {
    int axis = 0;
    float sign = 0;
};
Push PushOf(PlayKey key) {
    switch (key) {
        case PlayKey::Left:
            return {0, -1};
        case PlayKey::Right:
            return {0, 1};
        case PlayKey::Up:
            return {1, 1};
        case PlayKey::Down:
            return {1, -1};
        default:
            return {};
    }
}

Action ActionOf(PlayKey key) {
    switch (key) {
        case PlayKey::Fire:
            return Action::Fire;
        case PlayKey::Invisible:
            return Action::Invisible;
        case PlayKey::Pause:
            return Action::Pause;
        default:
            return Action::Jump;
    }
}

bool PadAction(int button, Action& action) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            action = Action::Jump;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_X:
            action = Action::Fire;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            action = Action::Invisible;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            action = Action::Pause;
            return true;
        default:
            return false;
    }
}

// The index into Pad::dpad, or -1 for any other button. PublishPad relies on this order: it
// subtracts slot 0 from slot 1 for x, and slot 3 from slot 2 for y.
int DpadIndex(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 0;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 1;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 2;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 3;
        default:
            return -1;
    }
}

// The stick steps a menu once it is pushed past half way, and again only after it came back
// near the centre, so one push is one step however long it is held.
constexpr float kStickStepAt = 0.6f;
constexpr float kStickRestAt = 0.35f;

NavDirection DpadDirection(int index) {
    constexpr NavDirection kByIndex[] = {NavDirection::Left, NavDirection::Right, NavDirection::Up,
                                         NavDirection::Down};
    return kByIndex[index];
}

float AxisValue(Sint16 raw) {
    // The raw range is lopsided, -32768 to 32767. Dividing by 32767 takes the lowest value
    // slightly past -1, and the clamp brings it back.
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

SdlInput::SdlInput(Engine& engine, int windowWidth, int windowHeight)
    : m_engine(engine), m_letterbox(windowWidth, windowHeight) {
    // The window's device layer starts with the controller subsystem: the player's own mappings
    // go in before the first pad is opened.
    LoadUserGamepadMappings(m_engine.GetLog());
    // Desktop SDL delivers text from the start; nothing wants it until a field is focused, and an
    // IME left on would pop up its candidates over the game at every key.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    m_engine.Ui().SetTextInputHook([this](bool on, Rect area) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        if (!on) return SDL_StopTextInput();
        // Window coordinates, so the IME puts its candidate list next to the field.
        Vector2 topLeft = m_letterbox.CanvasToWindow({area.x, area.y});
        float k = m_letterbox.Scale();
        SDL_Rect r{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y), static_cast<int>(area.width * k),
                   static_cast<int>(area.height * k)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    });
}

SdlInput::~SdlInput() {
    m_engine.Ui().SetTextInputHook({});
    for (Pad& pad : m_pads)
        if (pad.handle) SDL_GameControllerClose(pad.handle);
}

char SdlInput::KeyCharacter(int key, int mod) {
    if (mod & (KMOD_CTRL | KMOD_GUI | KMOD_ALT)) return 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        return static_cast<char>(upper ? key - SDLK_a + 'A' : key);
    }
    if (mod & KMOD_SHIFT) return 0;
    if (key > SDLK_SPACE && key < SDLK_DELETE) return static_cast<char>(key);
    return 0;
}

int SdlInput::GamepadCount() const {
    // Counts claimed slots by id, not by handle, so a controller known only from its events is
    // included.
    return static_cast<int>(
        std::count_if(m_pads.begin(), m_pads.end(), [](const Pad& p) { return p.id >= 0; }));
}

bool SdlInput::Handle(const SDL_Event& event) {
    const bool handled = HandleEvent(event);
    // A player on the keys or the pad sees where the focus is on the next panel (the pause panel
    // his Esc opens) — after the key's own work, so the first Enter on a menu only shows the ring.
    if ((event.type == SDL_KEYDOWN && !event.key.repeat) || event.type == SDL_CONTROLLERBUTTONDOWN)
        if (!m_engine.Ui().RingShown()) m_engine.Feed().ShowFocus();
    return handled;
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
    UiSystem& ui = m_engine.Ui();
    InputFeed& feed = m_engine.Feed();
    if ((event.type == SDL_KEYDOWN && !event.key.repeat) || event.type == SDL_CONTROLLERBUTTONDOWN ||
        (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID) ||
        (event.type == SDL_FINGERDOWN && event.tfinger.touchId != SDL_MOUSE_TOUCHID))
        feed.NoteAnyPress();
    switch (event.type) {
        case SDL_KEYDOWN:
            // The Keys panel asked for the next key: it goes there and nowhere else.
            if (m_engine.Input().WaitingForKey()) {
                if (!event.key.repeat) feed.DeliverKey(event.key.keysym.scancode);
                return true;
            }
            // While a field has the keyboard, keys edit the text and do not move or fire anything.
            if (ui.FocusedField()) return HandleFieldKey(event.key.keysym.scancode, event.key.keysym.mod);
            if (HandleMenuKey(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod,
                              event.key.repeat != 0))
                return true;
            [[fallthrough]];
        case SDL_KEYUP:
            return HandleKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0);

        case SDL_TEXTINPUT:
            if (ui.FocusedField()) {
                feed.FieldInsert(event.text.text);
                return true;
            }
            return false;
        case SDL_TEXTEDITING:
            if (ui.FocusedField()) {
                feed.FieldCompose(event.edit.text);
                return true;
            }
            return false;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            Vector2 at =
                MouseToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                m_mouseDown = true;
                feed.PointerDown(kMousePointer, at);
            } else if (m_mouseDown) {
                m_mouseDown = false;
                feed.PointerUp(kMousePointer, at);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            if (!m_mouseDown) {
                const Vector2 at =
                    MouseToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                if (!ui.HoverMoves(at)) return false;
                feed.Hover(kMousePointer, at);
                return true;
            }
            feed.PointerMove(kMousePointer, MouseToCanvas(static_cast<float>(event.motion.x),
                                                          static_cast<float>(event.motion.y)));
            return true;

        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            return HandleFinger(event.type, event.tfinger.touchId, event.tfinger.fingerId,
                                FingerToCanvas(event.tfinger.x, event.tfinger.y));

        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; every later event names the instance id.
            SDL_GameController* handle = SDL_GameControllerOpen(event.cdevice.which);
            if (!handle) return false;
            int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
            Pad* pad = FindPad(id, true);
            if (!pad || pad->handle) {
                SDL_GameControllerClose(handle);  // no room, or a repeated notice for one already open
                return pad != nullptr;
            }
            pad->handle = handle;
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            RemovePad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = FindPad(event.caxis.which, true);
            if (!pad) return false;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                pad->stick.x = AxisValue(event.caxis.value);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pad->stick.y = -AxisValue(event.caxis.value);  // SDL's y runs down
            else
                return false;
            PublishPad(*pad);
            StickNavigation(*pad);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return HandlePadButton(event.cbutton.which, event.cbutton.button,
                                   event.type == SDL_CONTROLLERBUTTONDOWN);

        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SetWindowSize(event.window.data1, event.window.data2);
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAll();
                feed.SetFocusHold(true);
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                feed.SetFocusHold(false);
                return true;
            }
            return false;

        default:
            return false;
    }
}

// --- Keyboard ---------------------------------------------------------------------------------------

bool SdlInput::HandleKey(int scancode, bool down, bool repeat) {
    if (scancode <= 0 || scancode >= kScancodeCount) return false;
    PlayKey key;
    const bool bound = m_engine.Input().Keys().Lookup(scancode, key);
    uint32_t& held = m_keyDown[static_cast<size_t>(scancode)];
    if (!down) {
        // By the key itself, not its binding, which may have changed while it was held.
        const bool wasHeld = held != 0;
        held = 0;
        if (wasHeld) PublishKeys();
        return bound;
    }
    if (repeat) return bound;
    held = ++m_keyClock;
    if (!bound) return false;
    if (PushOf(key).sign != 0)
        PublishKeys();
    else
        PressAction(ActionOf(key));
    return true;
}

void SdlInput::PressAction(Action action) {
    // As a tap would: a control behind a panel is out of reach of its key too. Pause pressed
    // behind a panel that holds the game would open a pause panel beneath it, out of reach of
    // every key and tap, and the game could never be resumed.
    if (m_engine.Ui().OperationInReach(m_engine.Input().ActionOperation(action)))
        m_engine.Feed().PressAction(action);
}

void SdlInput::PublishKeys() {
    float axis[2] = {0, 0};
    uint32_t latest[2] = {0, 0};
    const KeyBindings& keys = m_engine.Input().Keys();
    for (int scancode = 1; scancode < kScancodeCount; ++scancode) {
        const uint32_t at = m_keyDown[static_cast<size_t>(scancode)];
        PlayKey key;
        if (at == 0 || !keys.Lookup(scancode, key)) continue;
        const Push push = PushOf(key);
        if (push.sign == 0 || at <= latest[push.axis]) continue;
        latest[push.axis] = at;
        axis[push.axis] = push.sign;
    }
    Vector2 out{axis[0], axis[1]};
    if (out == m_keysOut) return;
    m_keysOut = out;
    m_engine.Feed().SetJoystick(out.x, out.y);
}

// --- Gamepads ---------------------------------------------------------------------------------------

SdlInput::Pad* SdlInput::FindPad(int32_t id, bool claim) {
    // A free slot has id -1, so a lookup with a negative id would otherwise match an empty slot.
    if (id < 0) return nullptr;
    for (Pad& pad : m_pads)
        if (pad.id == id) return &pad;
    if (!claim) return nullptr;
    // Events can name a controller whose "added" notice never came through (or a test's made-up one).
    for (Pad& pad : m_pads)
        if (pad.id < 0) {
            pad = Pad{};
            pad.id = id;
            return &pad;
        }
    return nullptr;
}

void SdlInput::PublishPad(Pad& pad) {
    Vector2 out{0, 0};
    const auto& d = pad.dpad;
    // Any held d-pad button sets the stick aside, even when opposite ones cancel: left and right
    // together give 0, not the stick's value. A diagonal gives 1 on both axes.
    if (d[0] || d[1] || d[2] || d[3]) {
        out = {(d[1] ? 1.0f : 0.0f) - (d[0] ? 1.0f : 0.0f), (d[2] ? 1.0f : 0.0f) - (d[3] ? 1.0f : 0.0f)};
    } else {
        // Radial, so a slight diagonal does not snap to an axis; rescaled so the value grows from 0
        // at the dead zone's edge instead of jumping to it.
        float length = pad.stick.Length();
        if (length > m_deadZone && length > 0) {
            // With the dead zone at 0.25, a stick at (0.625, 0) has travel (0.625 - 0.25) / 0.75 =
            // 0.5 and gives (0.5, 0). The cap holds corners to length 1: (1, 1) comes out near
            // (0.71, 0.71).
            float travel = std::min((length - m_deadZone) / (1.0f - m_deadZone), 1.0f);
            out = pad.stick * (travel / length);
        }
    }
    if (out == pad.out) return;
    pad.out = out;
    m_engine.Feed().SetJoystick(out.x, out.y);
}

void SdlInput::StickNavigation(Pad& pad) {
    const float length = pad.stick.Length();
    if (length < kStickRestAt) {
        pad.navPush = -1;
        return;
    }
    // A push that began in play stays play's until the stick comes back.
    if (length < kStickStepAt || pad.navPush >= 0) return;
    const Vector2 s = pad.stick;
    const NavDirection d = std::fabs(s.x) > std::fabs(s.y)
                               ? (s.x < 0 ? NavDirection::Left : NavDirection::Right)
                               : (s.y > 0 ? NavDirection::Up : NavDirection::Down);
    pad.navPush = static_cast<int8_t>(d);
    if (m_engine.Ui().Navigating()) m_engine.Feed().Navigate(d);
}

bool SdlInput::HandlePadButton(int32_t id, int button, bool down) {
    UiSystem& ui = m_engine.Ui();
    InputFeed& feed = m_engine.Feed();
    // A pad has no keys to give: any button gives the wait for one up.
    if (down && m_engine.Input().WaitingForKey()) {
        feed.DeliverKey(KeyBindings::kNoKey);
        return true;
    }
    if (int d = DpadIndex(button); d >= 0) {
        Pad* pad = FindPad(id, true);
        if (!pad) return false;
        if (down && (ui.FocusedField() || ui.Navigating())) {
            // Steering a menu, not holding a direction: a release later finds nothing held.
            if (ui.FocusedField()) feed.FieldEdit(FieldKey::Enter);
            if (ui.Navigating()) feed.Navigate(DpadDirection(d));
            return true;
        }
        pad->dpad[static_cast<size_t>(d)] = down;
        PublishPad(*pad);
        return true;
    }
    const bool menuButton = button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_B ||
                            button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_BACK;
    if (down && menuButton && ui.FocusedField()) {
        // A pad cannot type; its buttons confirm what the keyboard typed.
        feed.FieldEdit(FieldKey::Enter);
        return true;
    }
    if (down && menuButton && ui.Navigating()) {
        if (button == SDL_CONTROLLER_BUTTON_A)
            feed.Submit();
        else if (ui.CanGoBack())
            feed.Back();
        else if (button == SDL_CONTROLLER_BUTTON_START)
            PressAction(Action::Pause);
        return true;
    }
    Action action;
    if (!PadAction(button, action)) return false;
    if (down) PressAction(action);
    return true;
}

void SdlInput::RemovePad(int32_t id) {
    // Looks up without claiming, so a removal notice for an unknown controller does not take a
    // slot.
    Pad* pad = FindPad(id, false);
    if (!pad) return;
    if (pad->handle) SDL_GameControllerClose(pad->handle);
    // Must be read before the slot is reset, which clears out. A pad that was at rest writes
    // nothing, leaving the joystick to whichever device drives it.
    bool wasDriving = pad->out != Vector2{0, 0};
    *pad = Pad{};
    if (wasDriving) m_engine.Feed().SetJoystick(0, 0);
}

// --- Pointers ---------------------------------------------------------------------------------------

Vector2 SdlInput::MouseToCanvas(float x, float y) const {
    if (m_space == EventSpace::Canvas) return {x, y};
    return m_letterbox.WindowToCanvas({x, y});
}

Vector2 SdlInput::FingerToCanvas(float x, float y) const {
    if (m_space == EventSpace::Canvas) return {x * kCanvasWidth, y * kCanvasHeight};
    // Touch positions are fractions of the window, bars included, so they become window points
    // first. In a 1920×1200 window the bars are 60 high, and y 0.5 becomes 600, then canvas y 540.
    return m_letterbox.WindowToCanvas({x * static_cast<float>(m_letterbox.WindowWidth()),
                                       y * static_cast<float>(m_letterbox.WindowHeight())});
}

bool SdlInput::HandleFinger(uint32_t type, int64_t touch, int64_t finger, Vector2 canvasPos) {
    int slot = -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        const Finger& f = m_fingers[static_cast<size_t>(i)];
        // Both ids are compared, since two touch devices may use the same finger id. The slot
        // found doubles as the pointer id sent to the feed and stays the same until the finger
        // lifts.
        if (f.used && f.touch == touch && f.finger == finger) slot = i;
    }
    InputFeed& feed = m_engine.Feed();
    if (type == SDL_FINGERDOWN) {
        // A repeated down for a tracked finger keeps its slot; a new finger takes the lowest free
        // one, so numbers are reused after a lift.
        if (slot < 0) {
            for (int i = 0; i < kMaxFingers && slot < 0; ++i)
                if (!m_fingers[static_cast<size_t>(i)].used) slot = i;
            // With all kMaxFingers slots taken the finger is ignored, and its later motion and
            // lift find no slot and are ignored too.
            if (slot < 0) return false;
            m_fingers[static_cast<size_t>(slot)] = {true, touch, finger};
        }
        feed.PointerDown(slot, canvasPos);
        return true;
    }
    if (slot < 0) return false;
    if (type == SDL_FINGERMOTION) {
        feed.PointerMove(slot, canvasPos);
    } else {
        // Frees the entry but not the local slot number, which still names the pointer for the
        // PointerUp below.
        m_fingers[static_cast<size_t>(slot)] = Finger{};
        feed.PointerUp(slot, canvasPos);
    }
    return true;
}

// --- Focus ------------------------------------------------------------------------------------------

void SdlInput::ReleaseAll() {
    // Clearing every stamp makes PublishKeys compute (0, 0), which it sends if the keys were
    // driving the joystick.
    m_keyDown.fill(0);
    PublishKeys();
    for (Pad& pad : m_pads) {
        if (pad.id < 0) continue;
        // The controls are cleared but the id and handle stay, so the controller is still
        // connected and its next event finds the same slot.
        pad.stick = {0, 0};
        pad.dpad.fill(false);
        PublishPad(pad);
    }
    m_mouseDown = false;
    m_fingers.fill(Finger{});
    // Sent even when no pointer is tracked here, and it ends presses without a click, where a
    // PointerUp for each could have triggered one.
    m_engine.Feed().CancelAllPointers();
}

}  // namespace engine
