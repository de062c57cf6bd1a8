#pragma once
/// What the agent's bullets ask of the characters they meet. The enemies and the boss implement
/// these next to their own component base, so a bullet finds them on a collider's object with
/// GetComponent<EnemyBulletTarget>() or GetComponent<BossBulletTarget>() and needs no other header.
///
/// A target that takes a hit gives the bullet back itself, with engine::ReturnToPool (engine/scene/pool.h), and
/// leaves it flying when it declines (a dodge, a jump, the stairs). Calls come from the bullet's
/// trigger handler, after the physics step, on the frame loop.

#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// An enemy: its body (tag "Enemy") and its dodge sensor (tag "EnemyBox", a child of the body).
class EnemyBulletTarget {
public:
    /// The bullet reached the body; `_bulletParent` is the pool it came from.
    virtual void Death(engine::GameObject& _bullet, engine::Transform* _bulletParent) = 0;
    /// The bullet entered the dodge sensor: flying left when `_dir`, at world x `_x`.
    virtual void BulletPlayer(std::string_view state, bool _dir, float _x) = 0;

protected:
    ~EnemyBulletTarget() = default;
};

/// The boss: its body (tag "Boss") and its dodge sensor (tag "BossBox", a child of the body).
class BossBulletTarget {
public:
    virtual void CheckHitBulletPlayer(engine::GameObject& _bullet, std::string_view st,
                                      engine::Transform* _pBullet) = 0;
    virtual void BoxBulletPlayer(std::string_view st) = 0;

protected:
    ~BossBulletTarget() = default;
};

}  // namespace game
