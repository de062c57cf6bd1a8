// The keys a player steers menus with and types names with, apart from the play keys: they stay the
// same whatever the play bindings are, so a player who moved jump onto Enter can still use a menu.
#include <SDL.h>

#include <array>

#include "engine/engine.h"
#include "engine/input/input_feed.h"
#include "engine/input/sdl_input.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

struct MenuKey {
    SDL_Scancode scancode;
    NavDirection direction;
};
// The keys that steer a menu's focus, whatever the play keys are.
constexpr std::array<MenuKey, 8> kMenuKeys{{
    {SDL_SCANCODE_LEFT, NavDirection::Left},
    {SDL_SCANCODE_A, NavDirection::Left},
    {SDL_SCANCODE_RIGHT, NavDirection::Right},
    {SDL_SCANCODE_D, NavDirection::Right},
    {SDL_SCANCODE_UP, NavDirection::Up},
    {SDL_SCANCODE_W, NavDirection::Up},
    {SDL_SCANCODE_DOWN, NavDirection::Down},
    {SDL_SCANCODE_S, NavDirection::Down},
}};

}  // namespace

bool SdlInput::HandleMenuKey(int scancode, int keycode, int mod, bool repeat) {
    UiSystem& ui = m_engine.Ui();
    InputFeed& feed = m_engine.Feed();
    if (!ui.Navigating()) return false;
    for (const MenuKey& key : kMenuKeys) {
        if (key.scancode != scancode) continue;
        // Letters are for the name field where there is one; the arrows always steer.
        const bool letter = scancode != SDL_SCANCODE_LEFT && scancode != SDL_SCANCODE_RIGHT &&
                            scancode != SDL_SCANCODE_UP && scancode != SDL_SCANCODE_DOWN;
        if (letter && ui.FieldInReach()) break;
        // Held since play: its repeats must not run through the panel that just opened.
        if (m_keyDown[static_cast<size_t>(scancode)] != 0) return false;
        feed.Navigate(key.direction);
        return true;
    }
    switch (scancode) {
        case SDL_SCANCODE_TAB:
            feed.Navigate((mod & KMOD_SHIFT) ? NavDirection::Up : NavDirection::Down);
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
            if (!repeat) feed.Submit();
            return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            if (repeat) return true;
            if (ui.CanGoBack())
                feed.Back();
            else
                PressAction(Action::Pause);
            return true;
        default:
            break;
    }
    const char typed = KeyCharacter(keycode, mod);
    if (!typed || !ui.FieldInReach()) return false;
    // Text input is off until a field is focused, so this key brings no text event of its own:
    // the field gets its character here, and the keys after it come as text.
    feed.FocusTypingField();
    if (!ui.FocusedField()) return true;
    const char text[2] = {typed, 0};
    feed.FieldInsert(text);
    return true;
}

bool SdlInput::HandleFieldKey(int scancode, int mod) {
    InputFeed& feed = m_engine.Feed();
    const bool command = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_TAB: {
            // A one-line field has nowhere up or down to go: the keys confirm it and move on.
            feed.FieldEdit(FieldKey::Enter);
            const bool up =
                scancode == SDL_SCANCODE_UP || (scancode == SDL_SCANCODE_TAB && (mod & KMOD_SHIFT));
            if (!m_engine.Ui().FocusedField() && m_engine.Ui().Navigating())
                feed.Navigate(up ? NavDirection::Up : NavDirection::Down);
            break;
        }
        case SDL_SCANCODE_BACKSPACE:
            feed.FieldEdit(FieldKey::Backspace);
            break;
        case SDL_SCANCODE_DELETE:
            feed.FieldEdit(FieldKey::Delete);
            break;
        case SDL_SCANCODE_LEFT:
            feed.FieldEdit(FieldKey::Left);
            break;
        case SDL_SCANCODE_RIGHT:
            feed.FieldEdit(FieldKey::Right);
            break;
        case SDL_SCANCODE_HOME:
            feed.FieldEdit(FieldKey::Home);
            break;
        case SDL_SCANCODE_END:
            feed.FieldEdit(FieldKey::End);
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            feed.FieldEdit(FieldKey::Enter);
            break;
        case SDL_SCANCODE_V:
        case SDL_SCANCODE_INSERT:
            if (scancode == SDL_SCANCODE_V ? command : (mod & KMOD_SHIFT) != 0) {
                if (char* clip = SDL_GetClipboardText()) {
                    feed.FieldInsert(clip);
                    SDL_free(clip);
                }
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine
