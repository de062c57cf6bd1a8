// The Keys panel on the real menu scene, driven by keys as the keyboard sends them: an entry waits
// for the next key and gives it to its action at once, swapping with the action that had it; Esc,
// a pad button, closing the panel or leaving the menu give the wait up; Reset brings the first keys
// back; every change is saved.

#include "game/frontend/sc_keys_panel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/sdl_input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "front_end_fixture.h"
#include "game/frontend/sc_splash.h"
#include "game/rules/saved_keys.h"

namespace {

using engine::KeyBindings;
using engine::PlayKey;

// The members are public because the give-up lambdas below reach them through a KeysPanelTest
// reference, which protected access would not allow from inside a test's derived class.
class KeysPanelTest : public ::testing::Test {
public:
    void SetUp() override {
        game::Sc_Splash::FirstRunSetUp(f.Store());
        f.Load("SceneMenu");
        // Goes the player's way, through the settings to the keys. A fatal failure in SetUp keeps
        // the test body from running, so the tests may use panel without checking it.
        ASSERT_TRUE(Press("BtnSetting"));
        ASSERT_TRUE(Press("BtnKeys"));
        ASSERT_TRUE(f.e.GetWorld().FindByPath("KeysPanel")->ActiveInHierarchy());
        panel = f.Find<game::Sc_KeysPanel>();
        ASSERT_TRUE(panel);
    }
    // Tells whether the operation was accepted, not what came of it. The frame afterwards lets the
    // panel act before the caller reads its texts.
    bool Press(const char* operation) {
        const bool pressed = f.e.Ui().PressOperation(operation);
        f.Frames(1);
        return pressed;
    }
    // Press and release both arrive before the one frame, so a waiting entry has to catch a key
    // that is already up again when the frame runs.
    void Key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        input.Handle(e);
        e.type = SDL_KEYUP;
        input.Handle(e);
        f.Frames(1);
    }
    // Reads the label on the panel, while Bound asks the engine for the binding. The two part
    // company during a wait, when the label says "Press a key".
    std::string Shown(const char* action) {
        return f.e.GetWorld()
            .FindByPath(std::string("KeysPanel/Window/") + action + "/Key")
            ->GetComponent<engine::Text>()
            ->GetText();
    }
    std::string Note() {
        return f.e.GetWorld().FindByPath("KeysPanel/Window/Note")->GetComponent<engine::Text>()->GetText();
    }
    int Bound(PlayKey action) { return f.e.Input().Keys().Key(action); }

    testing_support::FrontEnd f;
    engine::SdlInput input{f.e};
    game::Sc_KeysPanel* panel = nullptr;
};

TEST_F(KeysPanelTest, AnEntryTakesTheNextKeyAndSwapsWithTheActionThatHadIt) {
    EXPECT_EQ(Shown("Jump"), "Space");
    EXPECT_EQ(Shown("Pause"), "Escape");
    ASSERT_TRUE(Press("BtnKeyJump"));
    EXPECT_EQ(Shown("Jump"), "Press a key");
    EXPECT_EQ(Note(), "Press the key for Jump. Esc cancels.");
    EXPECT_TRUE(f.e.Input().WaitingForKey());

    Key(SDL_SCANCODE_J);  // fire's
    // -1 means that no entry is waiting.
    EXPECT_EQ(panel->Waiting(), -1);
    EXPECT_EQ(Bound(PlayKey::Jump), SDL_SCANCODE_J);
    EXPECT_EQ(Bound(PlayKey::Fire), SDL_SCANCODE_SPACE);
    EXPECT_EQ(Shown("Jump"), "J");
    EXPECT_EQ(Shown("Fire"), "Space");
    EXPECT_EQ(Note(), "Jump is on J now; Fire took Space.");
    EXPECT_EQ(f.Store().GetString(game::keys::kKeyJump), "J");
    EXPECT_EQ(f.Store().GetString(game::keys::kKeyFire), "Space");
    // Left was not touched and still has its row: a change writes out more than the two keys that
    // were swapped.
    EXPECT_EQ(f.Store().GetString(game::keys::kKeyLeft), "Left");

    ASSERT_TRUE(Press("BtnKeyLeft"));
    // No action holds this key, so nothing is swapped and the note names one action only.
    Key(SDL_SCANCODE_KP_4);
    EXPECT_EQ(Note(), "Left is on Keypad 4 now.");
    EXPECT_EQ(f.Store().GetString(game::keys::kKeyLeft), "Keypad 4");

    ASSERT_TRUE(Press("BtnKeysReset"));
    EXPECT_TRUE(f.e.Input().Keys().IsDefault());
    EXPECT_EQ(Shown("Jump"), "Space");
    EXPECT_EQ(Shown("Left"), "Left");
    // Reset stores the first key again instead of removing the row.
    EXPECT_EQ(f.Store().GetString(game::keys::kKeyJump), "Space");
    EXPECT_EQ(Note(), "Every action is back on its first key.");
}

TEST_F(KeysPanelTest, EveryWayOfGivingTheWaitUpLeavesTheKeysAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(KeysPanelTest&)> giveUp;
        const char* note;  // null: the note is not checked
    };
    const Case cases[] = {
        {"Esc", [](KeysPanelTest& t) { t.Key(SDL_SCANCODE_ESCAPE); }, "Fire stays on J."},
        {"a pad button",
         [](KeysPanelTest& t) {
             // Handed to the input directly, as Key sends keyboard events only.
             SDL_Event e{};
             e.type = SDL_CONTROLLERBUTTONDOWN;
             e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
             t.input.Handle(e);
             t.f.Frames(1);
         },
         "Fire stays on J."},
        {"F11, which switches full screen", [](KeysPanelTest& t) { t.Key(SDL_SCANCODE_F11); },
         "F11 switches full screen; Fire stays on J."},
        {"the panel closed by a tap", [](KeysPanelTest& t) { ASSERT_TRUE(t.Press("BtnKeysClose")); },
         nullptr},
    };
    for (const Case& c : cases) {
        // The cases share one scene, and one that closes the panel leaves it closed, so it is
        // opened again when needed.
        if (!f.e.GetWorld().FindByPath("KeysPanel")->ActiveInHierarchy()) {
            ASSERT_TRUE(Press("BtnKeys"));
        }
        ASSERT_TRUE(Press("BtnKeyFire")) << c.what;
        c.giveUp(*this);
        EXPECT_FALSE(f.e.Input().WaitingForKey()) << c.what;
        EXPECT_EQ(panel->Waiting(), -1) << c.what;
        EXPECT_TRUE(f.e.Input().Keys().IsDefault()) << c.what;
        EXPECT_EQ(Shown("Fire"), "J") << c.what;
        if (c.note) {
            EXPECT_EQ(Note(), c.note) << c.what;
        }
        // The store is shared by the cases too, so a single stray save would fail this one and
        // those after it.
        EXPECT_FALSE(f.Store().HasKey(game::keys::kKeyFire)) << c.what << ": nothing saved";
    }
}

TEST_F(KeysPanelTest, LeavingTheMenuWhileWaitingDoesNotSwallowTheNextScenesFirstKey) {
    ASSERT_TRUE(Press("BtnKeyPause"));
    ASSERT_TRUE(f.e.Input().WaitingForKey());
    // The scene changes with the wait still open, so leaving the menu has to withdraw it without
    // any key or button.
    f.Load("Level1");
    f.Frames(2);
    EXPECT_FALSE(f.e.Input().WaitingForKey());
    // Not waiting is only half of it: a key kept back for the panel would still come out here, so
    // there must be none.
    EXPECT_EQ(f.e.Input().TakeKey(), engine::InputState::kNoKeyYet);
}

}  // namespace
