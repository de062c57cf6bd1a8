// Keys and pads on menus and panels, and the same keys in play, through SdlInput as SDL delivers
// them: what steps the focus, what presses, what goes back, what types, and what still drives the
// agent.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/published.h"
#include "engine/input/sdl_input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "support/fixture.h"
#include "support/ui_elements.h"

namespace engine {
namespace {

using testing_support::Element;
using testing_support::ImageButton;
using testing_support::ModalPanel;

constexpr SDL_JoystickID kPad = 3;

SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    // The US layout; SDL has no layout without a video subsystem.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        e.key.keysym.sym = SDLK_a + (code - SDL_SCANCODE_A);
    else if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        e.key.keysym.sym = SDLK_1 + (code - SDL_SCANCODE_1);
    else
        e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(code);
    e.key.keysym.mod = mod;
    return e;
}
SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}
SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = kPad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}
SDL_Event Axis(SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = kPad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}
SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

/// Counts every operation by name; Pause and Resume open and close the panel, as the game's do.
struct Game : Component {
    std::string log;
    GameObject* panel = nullptr;
    void Inspect(Inspector& in) override {
        for (const char* op : {"Jump", "Fire", "BtnInvisible", "Restart", "Play", "Store", "Buy", "SaveName"})
            in.Operation(op, [this, op] { log += std::string(op) + " "; });
        in.Operation("BtnPause", [this] {
            log += "BtnPause ";
            panel->SetActive(true);
        });
        in.Operation("Close", [this] {
            log += "Close ";
            panel->SetActive(false);
        });
    }
};

class MenuInputFixture : public ::testing::Test {
protected:
    testing_support::EngineFixture f;
    SdlInput input{f.e, 1920, 1080};
    Game* game = nullptr;
    GameObject* panel = nullptr;
    TextField* field = nullptr;
    GameObject* caption = nullptr;

    UiSystem& ui() { return f.e.Ui(); }
    void Feed(const SDL_Event& e) { input.Handle(e); }
    void Tap(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        Feed(Key(code, true, false, mod));
        Feed(Key(code, false, false, mod));
    }
    void Click(Vector2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        Feed(e);
        e.type = SDL_MOUSEBUTTONUP;
        Feed(e);
    }
    void Press(SDL_GameControllerButton b) {
        Feed(PadButton(b, true));
        Feed(PadButton(b, false));
    }
    std::string Ring() {
        Rect r;
        const RectTransform* at = ui().FocusRing(r);
        return at ? at->gameObject().Name() : "(none)";
    }
    Vector2 Joy() { return {f.e.Input().Horizontal(), f.e.Input().Vertical()}; }
    std::string TakeLog() { return std::exchange(game->log, {}); }

    // The level: stick, jump, fire, pause; a modal pause panel with resume (its cancel control,
    // where the focus starts) over restart and exit.
    void BuildLevel() {
        f.Load([&](World& w) {
            game = &w.CreateObject("Game").AddComponent<Game>();
            GameObject& hud = w.CreateObject("Hud");
            hud.AddComponent<RectTransform>().Stretch();
            Element(w, "Stick", &hud, {100, 580, 400, 400}).AddComponent<Joystick>(100.0f);
            ImageButton(w, "Jump", &hud, {1500, 800, 200, 200}, *game, "Jump");
            ImageButton(w, "Fire", &hud, {1700, 800, 200, 200}, *game, "Fire");
            ImageButton(w, "Pause", &hud, {1760, 0, 160, 120}, *game, "BtnPause");
            panel = &ModalPanel(w, "PausePanel");
            Button& resume = ImageButton(w, "Resume", panel, {700, 300, 500, 150}, *game, "Close");
            resume.SetCancel(true);
            resume.SetFocusFirst(true);
            ImageButton(w, "Restart", panel, {700, 500, 500, 150}, *game, "Restart");
            ImageButton(w, "Exit", panel, {700, 700, 500, 150}, *game, "Restart");
            game->panel = panel;
            panel->SetActive(false);
            // A caption that holds the game for a moment, over everything, with no control.
            caption = &ModalPanel(w, "Caption", 200);
            caption->SetActive(false);
        });
    }

    // The menu: a name field over play and store; the store a modal panel with two buys and a
    // close (its cancel control), and no field.
    void BuildMenu() {
        f.Load([&](World& w) {
            game = &w.CreateObject("Game").AddComponent<Game>();
            GameObject& front = w.CreateObject("Front");
            front.AddComponent<RectTransform>().Stretch();
            GameObject& name = Element(w, "Name", &front, {700, 100, 500, 120});
            name.AddComponent<Image>();
            field = &name.AddComponent<TextField>();
            field->target = game;
            field->onEndEdit = "SaveName";
            ImageButton(w, "Play", &front, {700, 400, 500, 150}, *game, "Play");
            ImageButton(w, "StoreButton", &front, {700, 600, 500, 150}, *game, "BtnPause");
            panel = &ModalPanel(w, "StorePanel");
            ImageButton(w, "Close", panel, {1760, 40, 120, 120}, *game, "Close").SetCancel(true);
            ImageButton(w, "BuyA", panel, {700, 300, 500, 150}, *game, "Buy");
            ImageButton(w, "BuyB", panel, {700, 600, 500, 150}, *game, "Store");
            game->panel = panel;
            panel->SetActive(false);
        });
    }
};

TEST_F(MenuInputFixture, InPlayKeysAndPadDriveTheAgentAndNoRingAppears) {
    BuildLevel();
    const struct {
        std::function<void()> act;
        const char* log;
        Vector2 joy;
    } cases[] = {
        {[&] { Feed(Key(SDL_SCANCODE_RIGHT, true)); }, "", {1, 0}},
        {[&] { Feed(Key(SDL_SCANCODE_RIGHT, false)); }, "", {0, 0}},
        {[&] { Feed(Key(SDL_SCANCODE_W, true)); }, "", {0, 1}},
        {[&] { Feed(Key(SDL_SCANCODE_W, false)); }, "", {0, 0}},
        {[&] { Tap(SDL_SCANCODE_SPACE); }, "Jump ", {0, 0}},
        {[&] { Tap(SDL_SCANCODE_RETURN); }, "", {0, 0}},
        {[&] { Press(SDL_CONTROLLER_BUTTON_A); }, "Jump ", {0, 0}},
        {[&] { Press(SDL_CONTROLLER_BUTTON_B); }, "Fire ", {0, 0}},
        {[&] { Feed(PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)); }, "", {-1, 0}},
        {[&] { Feed(PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)); }, "", {0, 0}},
        {[&] { Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, 1)); }, "", {1, 0}},
        {[&] { Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0)); }, "", {0, 0}},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(TakeLog(), c.log);
        EXPECT_NEAR(Joy().x, c.joy.x, 1e-4f);
        EXPECT_NEAR(Joy().y, c.joy.y, 1e-4f);
        EXPECT_EQ(Ring(), "(none)");
    }
}

TEST_F(MenuInputFixture, EscAndStartPauseInPlayAndGoBackOnThePausePanel) {
    BuildLevel();
    const struct {
        std::function<void()> act;
        const char* log;
        bool paused;
    } steps[] = {
        {[&] { Tap(SDL_SCANCODE_ESCAPE); }, "BtnPause ", true},
        {[&] { Tap(SDL_SCANCODE_ESCAPE); }, "Close ", false},  // the panel's cancel: resume
        {[&] { Press(SDL_CONTROLLER_BUTTON_START); }, "BtnPause ", true},
        {[&] { Press(SDL_CONTROLLER_BUTTON_START); }, "Close ", false},
        {[&] { Press(SDL_CONTROLLER_BUTTON_START); }, "BtnPause ", true},
        {[&] { Press(SDL_CONTROLLER_BUTTON_B); }, "Close ", false},  // B backs out of a panel
        {[&] { Press(SDL_CONTROLLER_BUTTON_B); }, "Fire ", false},   // and fires in play
        {[&] { Tap(SDL_SCANCODE_AC_BACK); }, "BtnPause ", true},
        // Space on the panel does not jump: it presses the focus, which the keys in use have shown
        // on resume.
        {[&] { Tap(SDL_SCANCODE_SPACE); }, "Close ", false},
        // A click hides the ring: then the first Space only shows it again, the next presses.
        {[&] { Tap(SDL_SCANCODE_ESCAPE); }, "BtnPause ", true},
        {[&] {
             Click({100, 100});
         },
         "", true},
        {[&] { Tap(SDL_SCANCODE_SPACE); }, "", true},
        {[&] { Tap(SDL_SCANCODE_SPACE); }, "Close ", false},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(TakeLog(), s.log);
        EXPECT_EQ(panel->ActiveSelf(), s.paused);
    }
}

TEST_F(MenuInputFixture, ActionKeysAndButtonsDoNotReachControlsBehindAPanel) {
    BuildLevel();
    caption->SetActive(true);
    // Pause pressed under the caption would open the pause panel beneath it, where no key and no
    // tap could reach resume.
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_J}) Tap(key);
    for (auto b : {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B}) Press(b);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(panel->ActiveSelf());
    caption->SetActive(false);
    Tap(SDL_SCANCODE_ESCAPE);
    Tap(SDL_SCANCODE_J);  // fire is behind the pause panel now
    EXPECT_EQ(TakeLog(), "BtnPause ");
}

TEST_F(MenuInputFixture, PanelStepsLeaveTheStickAloneAndKeysHeldFromPlayDoNotRepeatIntoThem) {
    BuildLevel();
    // Down held in play (crouching), then the panel opens: its repeats are play's and step nothing.
    Feed(Key(SDL_SCANCODE_DOWN, true));
    EXPECT_EQ(Joy().y, -1);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(Ring(), "Resume") << "the keys in use show the focus where the panel starts it";
    for (int i = 0; i < 3; ++i) Feed(Key(SDL_SCANCODE_DOWN, true, true));
    EXPECT_EQ(Ring(), "Resume");
    Feed(Key(SDL_SCANCODE_DOWN, false));
    EXPECT_EQ(Joy().y, 0) << "its release still lets go of the stick";

    // Arrows pressed on the panel step it and never move the stick; their repeats step on.
    Feed(Key(SDL_SCANCODE_DOWN, true));
    EXPECT_EQ(Ring(), "Restart");
    Feed(Key(SDL_SCANCODE_DOWN, true, true));
    EXPECT_EQ(Ring(), "Exit");
    EXPECT_EQ(Joy().y, 0);
    Feed(Key(SDL_SCANCODE_DOWN, false));
    Tap(SDL_SCANCODE_UP);
    EXPECT_EQ(Ring(), "Restart");
    Feed(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    EXPECT_EQ(Ring(), "Exit");
    EXPECT_EQ(Joy().y, 0);
    Feed(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false));
    EXPECT_EQ(TakeLog(), "BtnPause ");
}

TEST_F(MenuInputFixture, TheStickStepsOncePerPush) {
    BuildLevel();
    // Pushed in play and still held when the panel opens: no step until it comes back.
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0.9f));
    Tap(SDL_SCANCODE_ESCAPE);
    Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, 1.0f));
    EXPECT_EQ(Ring(), "Resume");
    const struct {
        float y;
        const char* ring;
    } moves[] = {
        {0.1f, "Resume"},    // back to the centre
        {0.7f, "Restart"},   // pushed down past half
        {1.0f, "Restart"},   // further in the same push
        {0.5f, "Restart"},   // eased off, not back to the centre
        {0.9f, "Restart"},   // so this is still the same push
        {0.2f, "Restart"},   // back near the centre
        {0.8f, "Exit"},      // a new push steps
        {0.0f, "Exit"},      // let go
        {-0.8f, "Restart"},  // up
    };
    for (const auto& m : moves) {
        Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, m.y));
        EXPECT_EQ(Ring(), m.ring) << "stick at " << m.y;
    }
    // The stick itself is written as before (past its dead zone, rescaled), so play gets it back
    // where it is.
    EXPECT_NEAR(Joy().y, (0.8f - SdlInput::kDefaultStickDeadZone) / (1 - SdlInput::kDefaultStickDeadZone),
                1e-3f);
}

TEST_F(MenuInputFixture, PrintableKeysTypeIntoTheNameFieldAndLettersStepOnlyWhereNoFieldIs) {
    BuildMenu();
    // WASD are letters while the name field is in reach.
    Tap(SDL_SCANCODE_D, KMOD_LSHIFT);
    EXPECT_EQ(ui().FocusedField(), field);
    // Text input is on now: the keys after the first bring their text as SDL sends it.
    Feed(Key(SDL_SCANCODE_A, true));
    Feed(Text("a"));
    Feed(Key(SDL_SCANCODE_A, false));
    Feed(Text("ve"));
    EXPECT_EQ(field->Value(), "Dave");
    EXPECT_EQ(Joy().x, 0) << "typing D moved nothing";
    // Down confirms the name and steps on.
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(ui().FocusedField(), nullptr);
    EXPECT_EQ(TakeLog(), "SaveName ");
    EXPECT_EQ(Ring(), "Play");
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(Ring(), "BuyA") << "the panel's first control that is not its close";
    // No field on the store: S steps, and a letter types nothing anywhere.
    Tap(SDL_SCANCODE_S);
    EXPECT_EQ(Ring(), "BuyB");
    Tap(SDL_SCANCODE_K);
    EXPECT_EQ(ui().FocusedField(), nullptr);
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Ring(), "StoreButton");
    // Escape with nothing to go back to presses pause, which in this menu opens the store again
    // (its control is bound to it) — the key reaches the action as it always did.
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(TakeLog(), "BtnPause Close BtnPause ");
    // A digit typed with the store closed again lands in the field after what was there.
    Tap(SDL_SCANCODE_ESCAPE);
    Tap(SDL_SCANCODE_7);
    EXPECT_EQ(field->Value(), "Dave7");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(ui().FocusedField(), nullptr);
    // The pad cannot type, but it confirms: B ends an edit begun by keys.
    Tap(SDL_SCANCODE_X);
    ASSERT_EQ(ui().FocusedField(), field);
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(ui().FocusedField(), nullptr);
    EXPECT_EQ(field->Value(), "Dave7x");
}

TEST_F(MenuInputFixture, TheMouseTakesTheFocusAlongAsItMoves) {
    BuildMenu();
    Feed(MouseMotion(900, 680));  // over the store control
    EXPECT_EQ(Ring(), "(none)") << "a mouse user sees no ring";
    Tap(SDL_SCANCODE_UP);
    EXPECT_EQ(Ring(), "StoreButton") << "the first key shows it where the mouse left it";
    Feed(MouseMotion(900, 460));
    EXPECT_EQ(Ring(), "Play");
}

TEST(KeyCharacterTest, LettersFollowShiftAndCapsLockAndLayoutSignsStayOutWhenShifted) {
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        char typed;
    } cases[] = {
        {SDLK_q, KMOD_NONE, 'q'},     {SDLK_q, KMOD_LSHIFT, 'Q'},
        {SDLK_q, KMOD_CAPS, 'Q'},     {SDLK_q, KMOD_CAPS | KMOD_RSHIFT, 'q'},
        {SDLK_5, KMOD_NONE, '5'},     {SDLK_5, KMOD_LSHIFT, 0},
        {SDLK_MINUS, KMOD_NONE, '-'}, {SDLK_q, KMOD_LCTRL, 0},
        {SDLK_SPACE, KMOD_NONE, 0},   {SDLK_RETURN, KMOD_NONE, 0},
        {SDLK_F1, KMOD_NONE, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlInput::KeyCharacter(c.key, c.mod), c.typed) << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

}  // namespace
}  // namespace engine
