#pragma once
/// What the agent asks of a bullet from his own pool: leave from the muzzle, or fly back from where
/// an enemy's bullet met his shield. Sc_Bullet implements it; the agent finds it on the pool member
/// with GetComponent<AgentBullet>() and needs no bullet header.
///
/// Calls come from the agent's fire sequence and his hit handler, on the frame loop's thread; the
/// member is already switched on.

#include <string_view>

#include "engine/math.h"

namespace game {

class AgentBullet {
public:
    /// Fired from the agent's muzzle, flying left when `Dir`; `st` is "Sit" or "Jump".
    virtual void SetStart(bool Dir, std::string_view st) = 0;
    /// A shield turning a bullet back: leaves from `pos`.
    virtual void SetStartBack(bool Dir, std::string_view st, engine::Vector2 pos) = 0;

protected:
    ~AgentBullet() = default;
};

}  // namespace game
