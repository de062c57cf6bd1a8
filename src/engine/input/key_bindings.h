#pragma once
/// Which keyboard key drives each thing the agent does in play. Every play action has one main
/// key the player may change; a few second keys are fixed (W A S D beside the arrows, Left Ctrl
/// beside J, Esc and a phone's Back key for pause) and keep working unless a main key takes
/// them. Keys are SDL scancodes, so they name a position on the keyboard, not a letter of a layout;
/// saves hold SDL's scancode names, which stay the same across SDL versions where the numbers
/// need not.
///
/// Menus do not read this table: the focus keys (arrows, Tab, Enter, Space, Esc) steer every menu
/// whatever the play keys are, so a player who puts jump on Enter can still leave a panel.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class PlayKey : uint8_t { Left, Right, Up, Down, Jump, Fire, Invisible, Pause };
inline constexpr int kPlayKeyCount = 8;

class KeyBindings {
public:
    /// SDL_SCANCODE_UNKNOWN: no key.
    static constexpr int kNoKey = 0;
    /// Every scancode is below this.
    static constexpr int kScancodeLimit = 512;
    /// Esc gives a wait for a key up; F11 switches full screen (SDL_SCANCODE_ESCAPE, _F11).
    static constexpr int kEscapeKey = 41;
    static constexpr int kFullScreenKey = 68;

    KeyBindings() { Reset(); }

    int Key(PlayKey action) const { return m_keys[Index(action)]; }
    static int DefaultKey(PlayKey action);
    bool IsDefault() const;
    void Reset();

    struct Change {
        enum class Result : uint8_t {
            Bound,      ///< The key was free; the action has it now.
            Swapped,    ///< Another action had it: that action took this one's old key.
            Unchanged,  ///< It was this action's key already.
            Refused,    ///< A key play cannot have (see Bindable); nothing changed.
        };
        Result result = Result::Refused;
        /// For Swapped: the action that gave the key up, and the key it has now.
        PlayKey other = PlayKey::Left;
        int otherKey = kNoKey;
    };
    /// Gives `action` the key; a key already another action's is swapped, so no key ever drives
    /// two actions and no action is left without one.
    Change Bind(PlayKey action, int scancode);
    /// Esc stays the key that cancels and goes back (it is pause's fixed second key); F11 switches
    /// full screen; the Back key and keys SDL has no name for cannot be saved or shown.
    static bool Bindable(int scancode);

    /// The action a key drives in play, main keys first, then the fixed second keys.
    bool Lookup(int scancode, PlayKey& action) const;

    /// SDL's name of a key ("Space", "Left Ctrl"), empty for none.
    static std::string KeyName(int scancode);
    /// The key SDL calls `name` (any case), kNoKey when there is none.
    static int KeyFromName(std::string_view name);
    /// "Left", "Right", "Up", "Down", "Jump", "Fire", "Invisible", "Pause".
    static const char* ActionName(PlayKey action);

private:
    static size_t Index(PlayKey a) { return static_cast<size_t>(a); }

    std::array<int, kPlayKeyCount> m_keys{};
};

}  // namespace engine
