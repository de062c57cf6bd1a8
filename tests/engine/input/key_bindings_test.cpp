/*
 * Checks the table of play keys by itself, with no window and no events fed in. Binds are made
 * through Bind, then read back two ways: Key gives an action's main key, and Lookup goes from a
 * scancode to the action it drives, which also covers the fixed second keys that Key does not
 * report. Tests that bind build their own KeyBindings, so each starts from the defaults. The last
 * test covers the static conversion between scancodes and key names.
 */
#include "engine/input/key_bindings.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using Result = KeyBindings::Change::Result;

TEST(KeyBindingsTest, BindTakesAFreeKeySwapsATakenOneAndRefusesTheReservedOnes) {
    struct Case {
        const char* what;
        PlayKey action;
        int key;
        Result result;
        int jump, fire, pause;  // the main keys after the bind
    };
    // Each row is one bind made on the defaults: jump on Space, fire on J, pause on Esc. Rows that
    // are refused or change nothing therefore expect exactly those three keys back.
    const Case cases[] = {
        {"a free key", PlayKey::Jump, SDL_SCANCODE_RETURN, Result::Bound, SDL_SCANCODE_RETURN, SDL_SCANCODE_J,
         SDL_SCANCODE_ESCAPE},
        {"fire's key: fire takes space", PlayKey::Jump, SDL_SCANCODE_J, Result::Swapped, SDL_SCANCODE_J,
         SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE},
        {"its own key", PlayKey::Jump, SDL_SCANCODE_SPACE, Result::Unchanged, SDL_SCANCODE_SPACE,
         SDL_SCANCODE_J, SDL_SCANCODE_ESCAPE},
        {"esc, the key that goes back", PlayKey::Jump, SDL_SCANCODE_ESCAPE, Result::Refused,
         SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_ESCAPE},
        {"a phone's back key", PlayKey::Fire, SDL_SCANCODE_AC_BACK, Result::Refused, SDL_SCANCODE_SPACE,
         SDL_SCANCODE_J, SDL_SCANCODE_ESCAPE},
        {"F11, the full-screen switch", PlayKey::Pause, SDL_SCANCODE_F11, Result::Refused, SDL_SCANCODE_SPACE,
         SDL_SCANCODE_J, SDL_SCANCODE_ESCAPE},
        {"no key", PlayKey::Jump, KeyBindings::kNoKey, Result::Refused, SDL_SCANCODE_SPACE, SDL_SCANCODE_J,
         SDL_SCANCODE_ESCAPE},
        {"past the last scancode", PlayKey::Jump, KeyBindings::kScancodeLimit, Result::Refused,
         SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_ESCAPE},
        {"a scancode SDL has no name for", PlayKey::Jump, 300, Result::Refused, SDL_SCANCODE_SPACE,
         SDL_SCANCODE_J, SDL_SCANCODE_ESCAPE},
        {"pause moves off esc", PlayKey::Pause, SDL_SCANCODE_P, Result::Bound, SDL_SCANCODE_SPACE,
         SDL_SCANCODE_J, SDL_SCANCODE_P},
    };
    for (const Case& c : cases) {
        // Built afresh for each row, so a bind from one row cannot change what the next one
        // expects.
        KeyBindings keys;
        const KeyBindings::Change change = keys.Bind(c.action, c.key);
        EXPECT_EQ(change.result, c.result) << c.what;
        EXPECT_EQ(keys.Key(PlayKey::Jump), c.jump) << c.what;
        EXPECT_EQ(keys.Key(PlayKey::Fire), c.fire) << c.what;
        EXPECT_EQ(keys.Key(PlayKey::Pause), c.pause) << c.what;
        // The change also reports who lost the key and what they got for it: jump takes J from
        // fire, so other is Fire and otherKey is Space, jump's old key. These values are fixed
        // here, so a swap row with another pair would need its own.
        if (c.result == Result::Swapped) {
            EXPECT_EQ(change.other, PlayKey::Fire) << c.what;
            EXPECT_EQ(change.otherKey, SDL_SCANCODE_SPACE) << c.what;
        }
        EXPECT_EQ(keys.IsDefault(), c.result != Result::Bound && c.result != Result::Swapped) << c.what;
    }
}

TEST(KeyBindingsTest, NoKeyEverDrivesTwoActionsAndResetBringsTheDefaultsBack) {
    KeyBindings keys;
    // A round of swaps through every action, each onto another's key.
    for (int i = 0; i < kPlayKeyCount; ++i) {
        const auto a = static_cast<PlayKey>(i);
        // The key is read at the time of the bind, after earlier swaps: action 0 takes action 3's
        // key, so when i reaches 3 that action already holds action 0's old one.
        const auto b = static_cast<PlayKey>((i + 3) % kPlayKeyCount);
        if (b == PlayKey::Pause) continue;  // its key, Esc, is not one a player can give
        keys.Bind(a, keys.Key(b));
    }
    // Shows that the round changed something; otherwise the check for shared keys below would pass
    // on untouched defaults.
    EXPECT_FALSE(keys.IsDefault());
    for (int i = 0; i < kPlayKeyCount; ++i)
        for (int j = i + 1; j < kPlayKeyCount; ++j)
            EXPECT_NE(keys.Key(static_cast<PlayKey>(i)), keys.Key(static_cast<PlayKey>(j))) << i << " " << j;
    keys.Reset();
    EXPECT_TRUE(keys.IsDefault());
    // Compares key by key as well, so the reset does not rest on IsDefault alone.
    for (int i = 0; i < kPlayKeyCount; ++i)
        EXPECT_EQ(keys.Key(static_cast<PlayKey>(i)), KeyBindings::DefaultKey(static_cast<PlayKey>(i)));
}

TEST(KeyBindingsTest, MainKeysComeBeforeTheFixedSecondKeys) {
    KeyBindings keys;
    PlayKey got = PlayKey::Pause;
    // Puts got back to Pause before each lookup, so an action left from the previous call cannot
    // pass for a new answer.
    const auto lookup = [&](int scancode) {
        got = PlayKey::Pause;
        return keys.Lookup(scancode, got);
    };
    ASSERT_TRUE(lookup(SDL_SCANCODE_W));
    EXPECT_EQ(got, PlayKey::Up);
    ASSERT_TRUE(lookup(SDL_SCANCODE_LCTRL));
    EXPECT_EQ(got, PlayKey::Fire);
    EXPECT_FALSE(lookup(SDL_SCANCODE_K));
    EXPECT_FALSE(lookup(KeyBindings::kNoKey));

    // W is up's second key, not its main one. Once it is jump's main key, Lookup must answer Jump.
    keys.Bind(PlayKey::Jump, SDL_SCANCODE_W);
    ASSERT_TRUE(lookup(SDL_SCANCODE_W));
    EXPECT_EQ(got, PlayKey::Jump);
    ASSERT_TRUE(lookup(SDL_SCANCODE_UP));  // up keeps its arrow
    EXPECT_EQ(got, PlayKey::Up);
    EXPECT_FALSE(lookup(SDL_SCANCODE_SPACE));  // jump's old key drives nothing now

    // Pause moved off Esc still pauses on it: Esc is the one key every panel goes back by.
    keys.Bind(PlayKey::Pause, SDL_SCANCODE_P);
    ASSERT_TRUE(lookup(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(got, PlayKey::Pause);
}

TEST(KeyBindingsTest, KeyNamesRoundTripWhateverTheCase) {
    // Return and keypad Enter are separate scancodes, as are left and right modifiers, so each
    // name must lead back to its own key.
    const int scancodes[] = {SDL_SCANCODE_SPACE,    SDL_SCANCODE_LCTRL, SDL_SCANCODE_RETURN,
                             SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_LEFT,  SDL_SCANCODE_A,
                             SDL_SCANCODE_1,        SDL_SCANCODE_RSHIFT};
    for (int scancode : scancodes) {
        const std::string name = KeyBindings::KeyName(scancode);
        ASSERT_FALSE(name.empty()) << scancode;
        EXPECT_EQ(KeyBindings::KeyFromName(name), scancode) << name;
        std::string lower = name;
        // The cast matters: std::tolower is undefined for a negative char other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(KeyBindings::KeyFromName(lower), scancode) << lower;
    }
    EXPECT_EQ(KeyBindings::KeyName(SDL_SCANCODE_LCTRL), "Left Ctrl");
    EXPECT_EQ(KeyBindings::KeyName(KeyBindings::kNoKey), "");
    EXPECT_EQ(KeyBindings::KeyName(-4), "");
    // An unknown name gives kNoKey, which Bind refuses, so it cannot end up bound to an action.
    EXPECT_EQ(KeyBindings::KeyFromName("Not A Key"), KeyBindings::kNoKey);
    EXPECT_EQ(KeyBindings::KeyFromName(""), KeyBindings::kNoKey);
}

}  // namespace
}  // namespace engine
