/*
 * Holds one main key per action in m_keys, with a fixed table of second keys behind it. Bind
 * changes a main key and trades keys when the new one is taken, so distinct main keys stay
 * distinct. Lookup goes the other way, from a scancode to its action.
 */
#include "engine/input/key_bindings.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// These tie the class's plain numbers to SDL's, which the range tests and the kNoKey checks below
// depend on.
static_assert(KeyBindings::kNoKey == SDL_SCANCODE_UNKNOWN);
static_assert(KeyBindings::kScancodeLimit == SDL_NUM_SCANCODES);
static_assert(KeyBindings::kEscapeKey == SDL_SCANCODE_ESCAPE);
static_assert(KeyBindings::kFullScreenKey == SDL_SCANCODE_F11);

// Entry i belongs to the action with index i; a change to PlayKey's order must be followed here
// and in kActionNames.
constexpr std::array<SDL_Scancode, kPlayKeyCount> kDefaults{
    SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
    SDL_SCANCODE_SPACE, SDL_SCANCODE_J,     SDL_SCANCODE_I,  SDL_SCANCODE_ESCAPE,
};

// An action may have several: Pause has Escape and the back key, so Escape still pauses after
// Pause's main key is moved.
struct SecondKey {
    SDL_Scancode scancode;
    PlayKey action;
};
// Fixed: the keys a player of the first builds learnt stay with him after he moves a main key.
constexpr std::array<SecondKey, 7> kSecondKeys{{
    {SDL_SCANCODE_A, PlayKey::Left},
    {SDL_SCANCODE_D, PlayKey::Right},
    {SDL_SCANCODE_W, PlayKey::Up},
    {SDL_SCANCODE_S, PlayKey::Down},
    {SDL_SCANCODE_LCTRL, PlayKey::Fire},
    {SDL_SCANCODE_ESCAPE, PlayKey::Pause},
    {SDL_SCANCODE_AC_BACK, PlayKey::Pause},
}};

constexpr std::array<const char*, kPlayKeyCount> kActionNames{"Left", "Right", "Up",        "Down",
                                                              "Jump", "Fire",  "Invisible", "Pause"};

}  // namespace

int KeyBindings::DefaultKey(PlayKey action) {
    return kDefaults[Index(action)];
}

bool KeyBindings::IsDefault() const {
    for (int i = 0; i < kPlayKeyCount; ++i)
        if (m_keys[static_cast<size_t>(i)] != kDefaults[static_cast<size_t>(i)]) return false;
    return true;
}

void KeyBindings::Reset() {
    std::copy(kDefaults.begin(), kDefaults.end(), m_keys.begin());
}

// A key SDL has no name for is refused as well: its KeyName would be empty, which KeyFromName
// reads as kNoKey.
bool KeyBindings::Bindable(int scancode) {
    if (scancode <= kNoKey || scancode >= kScancodeLimit) return false;
    if (scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_AC_BACK || scancode == SDL_SCANCODE_F11)
        return false;
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    return name && *name;
}

// With Jump on Space and Fire on J, binding Fire to Space gives Jump J, reports Swapped with Jump
// and J, then gives Fire Space. The Unchanged test comes before Bindable, so Pause already on
// Escape is not refused.
KeyBindings::Change KeyBindings::Bind(PlayKey action, int scancode) {
    Change change;
    int& mine = m_keys[Index(action)];
    if (mine == scancode) {
        change.result = Change::Result::Unchanged;
        return change;
    }
    if (!Bindable(scancode)) return change;
    change.result = Change::Result::Bound;
    for (int i = 0; i < kPlayKeyCount; ++i) {
        int& theirs = m_keys[static_cast<size_t>(i)];
        if (theirs != scancode) continue;
        theirs = mine;
        change = {Change::Result::Swapped, static_cast<PlayKey>(i), theirs};
    }
    mine = scancode;
    return change;
}

// Main keys win over second ones: once A is bound to Jump, it no longer means Left. When the
// result is false, `action` is left untouched.
bool KeyBindings::Lookup(int scancode, PlayKey& action) const {
    if (scancode == kNoKey) return false;
    for (int i = 0; i < kPlayKeyCount; ++i)
        if (m_keys[static_cast<size_t>(i)] == scancode) {
            action = static_cast<PlayKey>(i);
            return true;
        }
    for (const SecondKey& second : kSecondKeys)
        if (second.scancode == scancode) {
            action = second.action;
            return true;
        }
    return false;
}

std::string KeyBindings::KeyName(int scancode) {
    if (scancode <= kNoKey || scancode >= kScancodeLimit) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

int KeyBindings::KeyFromName(std::string_view name) {
    if (name.empty()) return kNoKey;
    // SDL needs a terminated string, which a string_view does not promise, hence the copy. An
    // unknown name gives SDL_SCANCODE_UNKNOWN, the same value as kNoKey.
    return SDL_GetScancodeFromName(std::string(name).c_str());
}

const char* KeyBindings::ActionName(PlayKey action) {
    return kActionNames[Index(action)];
}

}  // namespace engine
