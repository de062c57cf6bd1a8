// `key` and `pad`: a script presses keys and gamepad buttons by handing made-up SDL events to the
// device layer, so they take the very path a keyboard's and a pad's do — menu focus, typing, the
// agent's actions — and a recording of the run sees what the device layer made of them.

#include <SDL.h>

#include <cctype>
#include <ostream>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/input/sdl_input.h"
#include "engine/script/script_driver.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The pad a script's buttons come from; any id works, the device layer takes it on first sight.
constexpr SDL_JoystickID kScriptPad = 0;

// SDL's own key names ("Return", "Escape", "Up", "A", "1"), whatever the case, after optional
// "shift+", "ctrl+" or "alt+".
bool ParseKey(std::string_view name, SDL_Scancode& code, Uint16& mod) {
    mod = KMOD_NONE;
    for (;;) {
        const size_t plus = name.find('+');
        if (plus == std::string_view::npos || plus + 1 == name.size()) break;
        std::string prefix(name.substr(0, plus));
        for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (prefix == "shift")
            mod |= KMOD_LSHIFT;
        else if (prefix == "ctrl")
            mod |= KMOD_LCTRL;
        else if (prefix == "alt")
            mod |= KMOD_LALT;
        else
            return false;
        name.remove_prefix(plus + 1);
    }
    code = SDL_GetScancodeFromName(std::string(name).c_str());
    return code != SDL_SCANCODE_UNKNOWN;
}

// The layout's keycode; without a video subsystem SDL has no layout, and the US one stands in.
SDL_Keycode KeycodeOf(SDL_Scancode code) {
    if (SDL_Keycode k = SDL_GetKeyFromScancode(code); k != SDLK_UNKNOWN) return k;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return SDLK_a + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return SDLK_1 + (code - SDL_SCANCODE_1);
    switch (code) {
        case SDL_SCANCODE_0:
            return SDLK_0;
        case SDL_SCANCODE_SPACE:
            return SDLK_SPACE;
        case SDL_SCANCODE_MINUS:
            return SDLK_MINUS;
        case SDL_SCANCODE_PERIOD:
            return SDLK_PERIOD;
        case SDL_SCANCODE_COMMA:
            return SDLK_COMMA;
        default:
            return SDL_SCANCODE_TO_KEYCODE(code);
    }
}

}  // namespace

ScriptDriver::Outcome ScriptDriver::Device(const std::vector<Token>& tokens, std::string& error) {
    const std::string& cmd = tokens[0].text;
    if (tokens.size() != 2) {
        error = cmd == "key" ? "key: expected one key name, such as Return, Escape, Down or shift+A"
                             : "pad: expected one button name, such as a, b, start or dpdown";
        return Outcome::Bad;
    }
    if (!m_devices) m_devices = std::make_unique<SdlInput>(m_engine);
    const std::string& name = tokens[1].text;
    SDL_Event down{};
    if (cmd == "key") {
        SDL_Scancode code;
        Uint16 mod;
        if (!ParseKey(name, code, mod)) {
            error = "key: " + Quoted(name) + " is not a key name (SDL's names: Return, Escape, Up, A, 1 …)";
            return Outcome::Bad;
        }
        down.type = SDL_KEYDOWN;
        down.key.state = SDL_PRESSED;
        down.key.keysym.scancode = code;
        down.key.keysym.sym = KeycodeOf(code);
        down.key.keysym.mod = mod;
        // SDL makes the text of a key only while text input is on, which is while a field has the
        // keyboard when the key goes down.
        const bool textOn = m_engine.Ui().FocusedField() != nullptr;
        m_devices->Handle(down);
        if (const char c = SdlInput::KeyCharacter(down.key.keysym.sym, mod); textOn && c) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.text[0] = c;
            m_devices->Handle(text);
        }
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        m_devices->Handle(up);
        return Outcome::Next;
    }
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
        error = "pad: " + Quoted(name) +
                " is not a button name (a, b, x, y, back, start, dpup, dpdown, dpleft, dpright …)";
        return Outcome::Bad;
    }
    down.type = SDL_CONTROLLERBUTTONDOWN;
    down.cbutton.which = kScriptPad;
    down.cbutton.button = static_cast<Uint8>(button);
    down.cbutton.state = SDL_PRESSED;
    m_devices->Handle(down);
    SDL_Event up = down;
    up.type = SDL_CONTROLLERBUTTONUP;
    up.cbutton.state = SDL_RELEASED;
    m_devices->Handle(up);
    return Outcome::Next;
}

}  // namespace engine
