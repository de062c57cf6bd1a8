#pragma once
/// What the player is asking for this frame, whatever the device: joystick axes in -1..1 (the
/// on-screen stick, arrow keys, a gamepad stick or a script all write the same values), and which
/// on-screen control each action key presses.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// Things the player does with a key or a gamepad button as well as by tapping a control.
enum class Action { Jump, Fire, Invisible, Pause };
inline constexpr int kActionCount = 4;

class InputState {
public:
    /// x to the right, y up. Whoever wrote last wins: a released key, a lifted thumb or a script all
    /// set them, and nothing mixes the sources.
    float Horizontal() const { return m_horizontal; }
    float Vertical() const { return m_vertical; }
    void SetJoystick(float horizontal, float vertical) {
        m_horizontal = std::clamp(horizontal, -1.0f, 1.0f);
        m_vertical = std::clamp(vertical, -1.0f, 1.0f);
    }

    /// The operation an action presses: its key clicks the first active, interactable Button bound
    /// to this name (see UiSystem::PressAction), so a control that is hidden cannot be reached by its
    /// key either. Scenes set these; the defaults are the names the game's controls use. An empty
    /// name leaves the action unbound.
    const std::string& ActionOperation(Action action) const { return m_operations[Index(action)]; }
    void SetActionOperation(Action action, std::string operation) {
        m_operations[Index(action)] = std::move(operation);
    }

    /// Presses of any kind so far — a key, a gamepad button, a click or a finger — counted by the
    /// platform layer, for screens that move on at any touch (the splash screens). Compare two
    /// readings; the count only grows.
    uint32_t AnyPresses() const { return m_anyPresses; }
    void NoteAnyPress() { ++m_anyPresses; }

private:
    static size_t Index(Action a) { return static_cast<size_t>(a); }

    float m_horizontal = 0;
    float m_vertical = 0;
    uint32_t m_anyPresses = 0;
    std::array<std::string, kActionCount> m_operations{"Jump", "Fire", "BtnInvisible", "BtnPause"};
};

}  // namespace engine
