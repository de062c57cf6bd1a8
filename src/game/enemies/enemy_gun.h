#pragma once
/// What an enemy's shot goes through: the enemy decides when and at which height to fire, the gun
/// puts a bullet of his pool in the air. Kept apart so the enemy's rules do not depend on the
/// bullet's own class.
///
/// Ownership: the enemy holds a plain pointer; the default gun is a process-wide instance that
/// keeps no state. Called from the enemy's firing sequence on the frame loop.

#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class EnemyGun {
public:
    virtual ~EnemyGun() = default;
    /// Fires the first idle bullet of `pool`: `dir` is true for a shot flying left, `st` the
    /// posture string ("Stand" or "Sit"), `enemy` the shooter's number.
    virtual void Shoot(engine::GameObject& pool, bool dir, std::string_view st, int enemy) = 0;
};

/// The gun every enemy uses unless a test or a scene gives him another.
EnemyGun& DefaultEnemyGun();

}  // namespace game
