#include "engine/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/data/published.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/fixture.h"

namespace engine {
namespace {

// --- Hand-made SDL events ---------------------------------------------------------------------------

SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    return e;
}
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}
SDL_Event PadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}
SDL_Event Window(SDL_WindowEventID what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

/// Counts presses of every operation the game's action controls are bound to.
struct Hud : Component {
    int jumps = 0, fires = 0, invisibles = 0, pauses = 0, hops = 0;
    void Inspect(Inspector& in) override {
        in.Operation("Jump", [this] { ++jumps; });
        in.Operation("Fire", [this] { ++fires; });
        in.Operation("BtnInvisible", [this] { ++invisibles; });
        in.Operation("BtnPause", [this] { ++pauses; });
        in.Operation("Hop", [this] { ++hops; });
    }
};

// A HUD like the game's: stick bottom-left, jump and fire bottom-right, pause top-right; a second
// jump control behind them that is hidden (the one a cut-scene shows), created first on purpose.
class InputFixture : public ::testing::Test {
protected:
    testing_support::EngineFixture f;
    SdlInput input{f.e, 1920, 1080};
    Hud* hud = nullptr;
    Hud* cutscene = nullptr;  // target of the hidden control only
    GameObject* hiddenJump = nullptr;
    Joystick* stick = nullptr;

    void SetUp() override {
        f.Load([&](World& w) {
            hud = &w.CreateObject("Hud").AddComponent<Hud>();
            cutscene = &w.CreateObject("Cutscene").AddComponent<Hud>();
            GameObject& canvas = w.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>().Stretch();
            hiddenJump = &Control(w, canvas, "Cutscene jump", {800, 400, 300, 300}, *cutscene, "Jump");
            hiddenJump->SetActive(false);
            GameObject& s = Place(w, canvas, "Stick", {100, 580, 400, 400});
            stick = &s.AddComponent<Joystick>(100.0f);
            Control(w, canvas, "Jump", {1500, 800, 200, 200}, *hud, "Jump");
            Control(w, canvas, "Fire", {1700, 800, 200, 200}, *hud, "Fire");
            Control(w, canvas, "Invisible", {1700, 600, 200, 200}, *hud, "BtnInvisible");
            // Its art bleeds past the canvas edge; the bar beyond must still take nothing.
            Control(w, canvas, "Pause", {1800, 0, 160, 120}, *hud, "BtnPause");
        });
    }
    static GameObject& Place(World& w, GameObject& parent, const char* name, Rect r) {
        GameObject& o = w.CreateObject(name, &parent);
        o.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{r.x, r.y},
                                      Vector2{r.width, r.height});
        return o;
    }
    static GameObject& Control(World& w, GameObject& parent, const char* name, Rect r, Hud& target,
                               const char* op) {
        GameObject& o = Place(w, parent, name, r);
        o.AddComponent<Image>();
        o.AddComponent<Button>(&target, op);
        return o;
    }
    void Feed(const SDL_Event& e) { input.Handle(e); }
    Vector2 Joy() { return {f.e.Input().Horizontal(), f.e.Input().Vertical()}; }
};

void ExpectJoy(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST_F(InputFixture, MouseAndFingersPressThroughTheLetterboxAndBarsHitNothing) {
    // A window twice as wide as the canvas shape: the canvas is 1280×720 at x = 640.
    Feed(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 2560, 720));
    const Vector2 fire = input.Mapping().CanvasToWindow({1800, 900});
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(fire.x), static_cast<int>(fire.y)));
    Feed(Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(fire.x), static_cast<int>(fire.y)));
    EXPECT_EQ(hud->fires, 1);

    // SDL's copy of a touch as a mouse press must not count again.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(fire.x), static_cast<int>(fire.y), SDL_TOUCH_MOUSEID));
    Feed(Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(fire.x), static_cast<int>(fire.y), SDL_TOUCH_MOUSEID));
    EXPECT_EQ(hud->fires, 1);

    // Fingers arrive as 0..1 of the window.
    const float fx = fire.x / 2560, fy = fire.y / 720;
    Feed(Finger(SDL_FINGERDOWN, 41, fx, fy));
    Feed(Finger(SDL_FINGERUP, 41, fx, fy));
    EXPECT_EQ(hud->fires, 2);

    // Just inside the canvas's right edge is the pause control; just past it is the bar.
    const Vector2 pauseEdge = input.Mapping().CanvasToWindow({1919, 10});
    for (float x : {pauseEdge.x + 2, pauseEdge.x - 2}) {
        Feed(Finger(SDL_FINGERDOWN, 42, x / 2560, pauseEdge.y / 720));
        Feed(Finger(SDL_FINGERUP, 42, x / 2560, pauseEdge.y / 720));
    }
    EXPECT_EQ(hud->pauses, 1);

    // Events SDL has already put in canvas space (a renderer with a logical size).
    input.SetEventSpace(SdlInput::EventSpace::Canvas);
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1800, 900));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 1800, 900));
    EXPECT_EQ(hud->fires, 3);
}

TEST_F(InputFixture, TwoFingersDriveTheStickAndTapAControlTogether) {
    const float w = 1920, h = 1080;
    Feed(Finger(SDL_FINGERDOWN, 1001, 300 / w, 780 / h));  // stick centre
    Feed(Finger(SDL_FINGERMOTION, 1001, 350 / w, 780 / h));
    ExpectJoy(Joy(), {0.5f, 0}, "finger 1 on the stick");
    Feed(Finger(SDL_FINGERDOWN, 1002, 1600 / w, 900 / h));  // jump
    Feed(Finger(SDL_FINGERMOTION, 1001, 300 / w, 680 / h));
    Feed(Finger(SDL_FINGERUP, 1002, 1600 / w, 900 / h));
    EXPECT_EQ(hud->jumps, 1);
    EXPECT_TRUE(stick->Held());
    ExpectJoy(Joy(), {0, 1}, "stick still follows finger 1");
    Feed(Finger(SDL_FINGERUP, 1001, 300 / w, 680 / h));
    ExpectJoy(Joy(), {0, 0}, "finger 1 lifts");
}

TEST_F(InputFixture, DirectionKeysHoldTheStickAndTheLatestHeldKeyWins) {
    struct Step {
        SDL_Scancode key;
        bool down;
        Vector2 joy;
    };
    const Step steps[] = {
        {SDL_SCANCODE_RIGHT, true, {1, 0}},  {SDL_SCANCODE_A, true, {-1, 0}},  // both held: the latest wins
        {SDL_SCANCODE_A, false, {1, 0}},                                       // back to the one still held
        {SDL_SCANCODE_RIGHT, false, {0, 0}}, {SDL_SCANCODE_LEFT, true, {-1, 0}},
        {SDL_SCANCODE_D, true, {1, 0}},  // the latest, whichever key that is
        {SDL_SCANCODE_W, true, {1, 1}},      {SDL_SCANCODE_UP, true, {1, 1}},
        {SDL_SCANCODE_W, false, {1, 1}},  // Up still drives it
        {SDL_SCANCODE_D, false, {-1, 1}},    {SDL_SCANCODE_UP, false, {-1, 0}},
        {SDL_SCANCODE_LEFT, false, {0, 0}},  {SDL_SCANCODE_S, true, {0, -1}},
        {SDL_SCANCODE_S, false, {0, 0}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        Feed(Key(steps[i].key, steps[i].down));
        ExpectJoy(Joy(), steps[i].joy, "step " + std::to_string(i));
    }

    // Keys write only when their own value changes: a script (or the stick) that wrote last keeps
    // its value through key repeats, and letting go of the last key writes 0.
    Feed(Key(SDL_SCANCODE_LEFT, true));
    f.e.Input().SetJoystick(0.25f, 0.5f);
    Feed(Key(SDL_SCANCODE_LEFT, true, true));
    ExpectJoy(Joy(), {0.25f, 0.5f}, "repeat");
    Feed(Key(SDL_SCANCODE_LEFT, false));
    ExpectJoy(Joy(), {0, 0}, "released");
}

TEST_F(InputFixture, FocusLossLetsGoOfEverythingHeldAndHoldsTheGame) {
    Feed(Key(SDL_SCANCODE_D, true));
    Feed(Finger(SDL_FINGERDOWN, 5, 350 / 1920.0f, 780 / 1080.0f));
    Feed(Finger(SDL_FINGERDOWN, 6, 1600 / 1920.0f, 900 / 1080.0f));  // on jump, not yet lifted
    ASSERT_TRUE(stick->Held());
    Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    ExpectJoy(Joy(), {0, 0}, "focus lost");
    EXPECT_FALSE(stick->Held());
    EXPECT_TRUE(f.e.IsHeld());

    // The releases that do arrive late change nothing and click nothing.
    Feed(Key(SDL_SCANCODE_D, false));
    Feed(Finger(SDL_FINGERUP, 6, 1600 / 1920.0f, 900 / 1080.0f));
    ExpectJoy(Joy(), {0, 0}, "late releases");
    EXPECT_EQ(hud->jumps, 0);

    Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(f.e.IsHeld());
    Feed(Key(SDL_SCANCODE_D, true));
    ExpectJoy(Joy(), {1, 0}, "keys work again");
}

TEST_F(InputFixture, GamepadStickHasARescaledDeadZoneAndTheDpadOverridesIt) {
    constexpr SDL_JoystickID kPad = 3;
    struct Case {
        Sint16 x, y;
        Vector2 joy;
    };
    const Case cases[] = {
        {32767, 0, {1, 0}},
        {0, 32767, {0, -1}},                      // SDL's y runs down
        {0, -20480, {0, 0.5f}},                   // 0.625 of travel is halfway past a 0.25 dead zone
        {-16384, -16384, {-0.43098f, 0.43098f}},  // radial: a diagonal keeps its direction
        {5000, 5000, {0, 0}},                     // 0.22 off centre on the diagonal: inside
    };
    for (const Case& c : cases) {
        Feed(Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, c.x));
        Feed(Axis(kPad, SDL_CONTROLLER_AXIS_LEFTY, c.y));
        ExpectJoy(Joy(), c.joy, std::to_string(c.x) + "," + std::to_string(c.y));
    }
    // A resting stick's jitter never overrides another device.
    f.e.Input().SetJoystick(-1, 0);
    Feed(Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, 3000));
    Feed(Axis(kPad, SDL_CONTROLLER_AXIS_LEFTY, -2000));
    Feed(Axis(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    ExpectJoy(Joy(), {-1, 0}, "jitter");

    Feed(Axis(kPad, SDL_CONTROLLER_AXIS_LEFTY, 0));
    Feed(PadButton(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true));
    ExpectJoy(Joy(), {1, 0}, "d-pad");
    Feed(Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, -32767));
    ExpectJoy(Joy(), {1, 0}, "d-pad over stick");
    Feed(PadButton(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false));
    ExpectJoy(Joy(), {-1, 0}, "stick again");

    // Pulled out while pushed: the agent stops.
    EXPECT_EQ(input.GamepadCount(), 1);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = kPad;
    Feed(removed);
    ExpectJoy(Joy(), {0, 0}, "removed");
    EXPECT_EQ(input.GamepadCount(), 0);
}

TEST_F(InputFixture, ActionKeysAndButtonsPressTheBoundVisibleControl) {
    constexpr SDL_JoystickID kPad = 0;
    struct Case {
        std::function<void()> press;
        int Hud::*counter;
        const char* name;
    };
    const Case cases[] = {
        {[&] { Feed(Key(SDL_SCANCODE_SPACE, true)); }, &Hud::jumps, "space"},
        {[&] { Feed(Key(SDL_SCANCODE_J, true)); }, &Hud::fires, "J"},
        {[&] { Feed(Key(SDL_SCANCODE_LCTRL, true)); }, &Hud::fires, "left ctrl"},
        {[&] { Feed(Key(SDL_SCANCODE_I, true)); }, &Hud::invisibles, "I"},
        {[&] { Feed(Key(SDL_SCANCODE_ESCAPE, true)); }, &Hud::pauses, "esc"},
        {[&] { Feed(PadButton(kPad, SDL_CONTROLLER_BUTTON_A, true)); }, &Hud::jumps, "pad A"},
        {[&] { Feed(PadButton(kPad, SDL_CONTROLLER_BUTTON_B, true)); }, &Hud::fires, "pad B"},
        {[&] { Feed(PadButton(kPad, SDL_CONTROLLER_BUTTON_X, true)); }, &Hud::fires, "pad X"},
        {[&] { Feed(PadButton(kPad, SDL_CONTROLLER_BUTTON_Y, true)); }, &Hud::invisibles, "pad Y"},
        {[&] { Feed(PadButton(kPad, SDL_CONTROLLER_BUTTON_START, true)); }, &Hud::pauses, "pad start"},
    };
    for (const Case& c : cases) {
        int before = hud->*c.counter;
        c.press();
        EXPECT_EQ(hud->*c.counter, before + 1) << c.name;
    }
    EXPECT_EQ(cutscene->jumps, 0);  // hidden, and first in creation order: skipped

    // A held key does not repeat, and releases press nothing.
    Feed(Key(SDL_SCANCODE_SPACE, true, true));
    Feed(Key(SDL_SCANCODE_SPACE, false));
    EXPECT_EQ(hud->jumps, 2);

    // With the HUD's jump control hidden as well, the key reaches nothing; shown, the cut-scene
    // control takes it.
    f.world().FindByPath("Canvas/Jump")->SetActive(false);
    Feed(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_EQ(hud->jumps + cutscene->jumps, 2);
    hiddenJump->SetActive(true);
    Feed(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_EQ(cutscene->jumps, 1);

    // Scenes bind actions to operations of their own.
    f.e.Input().SetActionOperation(Action::Jump, "Hop");
    hiddenJump->GetComponent<Button>()->Bind(cutscene, "Hop");
    Feed(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_EQ(cutscene->hops, 1);
    EXPECT_EQ(cutscene->jumps, 1);
}

TEST_F(InputFixture, RebindingMovesThePlayKeysAndLeavesTheSecondKeys) {
    KeyBindings& keys = f.e.Input().Keys();
    keys.Bind(PlayKey::Jump, SDL_SCANCODE_RETURN);
    keys.Bind(PlayKey::Left, SDL_SCANCODE_K);
    Feed(Key(SDL_SCANCODE_SPACE, true));
    Feed(Key(SDL_SCANCODE_SPACE, false));
    EXPECT_EQ(hud->jumps, 0) << "the old key";
    Feed(Key(SDL_SCANCODE_RETURN, true));
    Feed(Key(SDL_SCANCODE_RETURN, false));
    EXPECT_EQ(hud->jumps, 1) << "the new key";

    Feed(Key(SDL_SCANCODE_K, true));
    ExpectJoy(Joy(), {-1, 0}, "K held");
    Feed(Key(SDL_SCANCODE_K, false));
    ExpectJoy(Joy(), {0, 0}, "K let go");
    Feed(Key(SDL_SCANCODE_LEFT, true));
    ExpectJoy(Joy(), {0, 0}, "the arrow left no longer moves");
    Feed(Key(SDL_SCANCODE_LEFT, false));
    Feed(Key(SDL_SCANCODE_A, true));
    ExpectJoy(Joy(), {-1, 0}, "A, left's second key, still does");

    // A key held while its binding changes is still let go of by its release.
    keys.Bind(PlayKey::Jump, SDL_SCANCODE_A);
    Feed(Key(SDL_SCANCODE_A, false));
    ExpectJoy(Joy(), {0, 0}, "A let go after it became jump's");
}

TEST_F(InputFixture, AKeyWaitedForGoesToTheWaitAndNowhereElse) {
    InputState& in = f.e.Input();
    in.WaitForKey();
    Feed(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_EQ(hud->jumps, 0);
    EXPECT_FALSE(in.WaitingForKey());
    EXPECT_EQ(in.TakeKey(), SDL_SCANCODE_SPACE);
    EXPECT_EQ(in.TakeKey(), InputState::kNoKeyYet) << "taken once";
    Feed(Key(SDL_SCANCODE_SPACE, false));
    Feed(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_EQ(hud->jumps, 1) << "the wait is over";

    // A direction key waited for does not push the stick, and its release does not either.
    in.WaitForKey();
    Feed(Key(SDL_SCANCODE_LEFT, true));
    ExpectJoy(Joy(), {0, 0}, "left waited for");
    Feed(Key(SDL_SCANCODE_LEFT, false));
    EXPECT_EQ(in.TakeKey(), SDL_SCANCODE_LEFT);

    // A pad has no keys to give: a button gives the wait up.
    in.WaitForKey();
    Feed(PadButton(0, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_EQ(hud->jumps, 1);
    EXPECT_FALSE(in.WaitingForKey());
    EXPECT_EQ(in.TakeKey(), KeyBindings::kNoKey);
}

}  // namespace
}  // namespace engine
