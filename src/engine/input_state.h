#pragma once
/// What the player is asking for this frame, whatever the device: joystick axes in -1..1 (the
/// on-screen stick, arrow keys, a gamepad stick or a script all write the same values).

#include <algorithm>

namespace engine {

class InputState {
  public:
    float Horizontal() const { return m_horizontal; }
    float Vertical() const { return m_vertical; }
    void SetJoystick(float horizontal, float vertical) {
        m_horizontal = std::clamp(horizontal, -1.0f, 1.0f);
        m_vertical = std::clamp(vertical, -1.0f, 1.0f);
    }

  private:
    float m_horizontal = 0;
    float m_vertical = 0;
};

}  // namespace engine
