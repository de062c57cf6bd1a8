#pragma once
/// Every bullet in the game: the agent's (Sc_Bullet), the enemies' (Sc_BulletEnemy) and the boss's
/// (Sc_BulletBoss). They share the flight — straight along x at the height they left the muzzle, at
/// `sp` units a second but never more than 0.2 units a physics step, so a thin wall is never
/// skipped — and differ only in what a trigger contact does and which posture string they carry.
///
/// Pools: a shooter's pool is a parent object (normally with an engine::Pool) whose switched-off
/// children are the idle bullets. engine::TakeFromPool hands out the first idle one; the set-up places it at
/// the pool and detaches it, so the next idle child moves up; engine::ReturnToPool re-attaches a finished one
/// as the pool's last child, switched off. Nothing is created or destroyed in play.
///
/// Ownership: `_Parent`, `rb` and `_audio` are references into the scene, never owned. The bullet
/// object carries a trigger BoxCollider2D at least 0.2 units wide and a dynamic Rigidbody2D with
/// gravity scale 0 (trigger contacts need a dynamic body on one side). Everything runs on the frame
/// loop: the set-up from the shooters' sequences, the flight in FixedUpdate, the contacts after the
/// physics step.

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "game/player/agent_bullet.h"

namespace engine {
class Rigidbody2D;
}  // namespace engine

namespace game {

class Sc_AudioManager;
class Sc_Player;

/// What the three bullets share: the fields in the order the data lists them, the set-up, the
/// flight and the return.
class BulletFlight : public engine::Component {
public:
    /// Longest move in one physics step, whatever the speed.
    static constexpr float kMaxStep = 0.2f;

    float sp = 0;
    engine::Transform* _Parent = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    bool _Dir = false;
    Sc_AudioManager* _audio = nullptr;

    void Awake() override;
    void FixedUpdate() override;
    void Inspect(engine::Inspector& in) override;

    /// Back to `_Parent`, switched off.
    void ReturnToPool();

protected:
    /// Set-up steps shared by every shooter: body, pool, place at `at` (z 0), detach, direction. Each
    /// bullet plays its shooter's own sound before it.
    void Launch(bool Dir, engine::Vector2 at);
    /// The agent behind a contact, when the other collider is his.
    static Sc_Player* PlayerOf(engine::Collider2D& other);
    engine::Vector2 Position2D() const;
};

/// The agent's bullet: "Sit" fired crouched, "Jump" fired standing.
class Sc_Bullet : public BulletFlight, public AgentBullet {
public:
    std::string state;

    Sc_Bullet() { state.reserve(8); }
    /// Fired from the agent's muzzle: leaves from the pool's position.
    void SetStart(bool Dir, std::string_view st) override;
    /// A shield turning an enemy's bullet back: leaves from `pos`, where that bullet touched him.
    void SetStartBack(bool Dir, std::string_view st, engine::Vector2 pos) override;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void Inspect(engine::Inspector& in) override;

private:
    void KnockDownLight(engine::GameObject& light);
};

/// An enemy's bullet: "Stand" or "Sit"; `_enemy` is the shooter's number.
class Sc_BulletEnemy : public BulletFlight {
public:
    std::string _state;
    int _enemy = 0;

    Sc_BulletEnemy() { _state.reserve(8); }
    void SetStart(bool Dir, std::string_view str, int e);

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void Inspect(engine::Inspector& in) override;
};

/// The boss's bullet: "Jump" or "Sit". Unlike an enemy's, it does not spare an agent already dead.
class Sc_BulletBoss : public BulletFlight {
public:
    std::string _state;

    Sc_BulletBoss() { _state.reserve(8); }
    void SetStart(bool Dir, std::string_view str);

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
