#pragma once
/// What the player is asking for this frame, whatever the device: joystick axes in -1..1 (the
/// on-screen stick, arrow keys, a gamepad stick or a script all write the same values), and which
/// on-screen control each action key presses.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/input/key_bindings.h"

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

    /// The play keys of the keyboard; the game loads and saves them.
    KeyBindings& Keys() { return m_keys; }
    const KeyBindings& Keys() const { return m_keys; }

    /// Asks for the next key pressed: the device layer hands it here (DeliverKey, through the
    /// feed) instead of acting on it, and whoever asked takes it with TakeKey.
    void WaitForKey() {
        m_waitingForKey = true;
        m_deliveredKey = kNoKeyYet;
    }
    bool WaitingForKey() const { return m_waitingForKey; }
    void CancelKeyWait() {
        m_waitingForKey = false;
        m_deliveredKey = kNoKeyYet;
    }
    /// The key pressed, KeyBindings::kNoKey when the wait was given up (a pad button, say).
    void DeliverKey(int scancode) {
        if (!m_waitingForKey) return;
        m_waitingForKey = false;
        m_deliveredKey = scancode;
    }
    /// The key delivered since WaitForKey, once; kNoKeyYet while none was.
    static constexpr int kNoKeyYet = -1;
    int TakeKey() {
        const int key = m_deliveredKey;
        m_deliveredKey = kNoKeyYet;
        return key;
    }

private:
    static size_t Index(Action a) { return static_cast<size_t>(a); }

    float m_horizontal = 0;
    float m_vertical = 0;
    uint32_t m_anyPresses = 0;
    KeyBindings m_keys;
    bool m_waitingForKey = false;
    int m_deliveredKey = kNoKeyYet;
    std::array<std::string, kActionCount> m_operations{"Jump", "Fire", "BtnInvisible", "BtnPause"};
};

}  // namespace engine
