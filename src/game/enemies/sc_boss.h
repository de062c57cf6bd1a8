#pragma once
/// The level's boss. He waits switched off until the agent reaches his floor; whoever brings him in
/// (the enemy manager) places him at x = ±11 on the side away from the agent, sets `_Dir`, switches
/// him on and calls WalkStart at once. He walks in to x = ±7 and holds that floor: turns to face the
/// agent, fires standing or crouching at a rhythm set by the level, dodges the agent's shots by
/// jumping low ones and crouching under high ones, staggers on a counted hit and dies after a number
/// of hits that grows with the level. His death scores 300, drops three money pick-ups, marks him
/// beaten on the agent, asks the game manager to open the way down, and fades him out.
///
/// Ownership: every pointer is a reference into the scene; the prefab fills the ones below him
/// (skeleton, colliders, bullet pool, health bar) and the level builder hands him the agent and the
/// referee.
/// The body colliders carry the tag "Boss"; the dodge sensor is a child tagged "BossBox".
/// Callbacks: the agent's bullets call CheckHitBulletPlayer and BoxBulletPlayer from their trigger
/// handler, after the physics step. Everything runs on the frame loop.

#include <array>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"
#include "game/enemies/bullet_targets.h"
#include "game/rules/level_tables.h"

namespace engine {
class BoxCollider2D;
class GameObject;
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace game {

class LevelReferee;
class Sc_Player;

class Sc_Boss : public engine::Component, public BossBulletTarget {
public:
    enum class ItemState {
        Idle = 0,
        Walk = 1,
        Jump = 2,
        Sit = 3,
        Attack = 4,
        SitAttack = 5,
        Die = 6,
        /// Hit while crouched.
        Die2sit = 7,
        /// Hit while standing.
        Die2 = 8,
    };
    /// Health he starts each level with; below kDeadHealth he is dead.
    static constexpr float kStartHealth = 0.35f;
    static constexpr float kDeadHealth = 0.028f;
    /// Where he takes up his stand, either side of the middle.
    static constexpr float kStandX = level_tables::kBossStandX;
    /// Local heights of the muzzle for a standing and a crouching shot.
    static constexpr float kMuzzleStand = 0.915f;
    static constexpr float kMuzzleSit = 0.705f;

    Sc_Boss();

    // --- Fields, in the order the level data lists them ----------------------------------------
    int endLevel = 0;
    ItemState _State = ItemState::Idle;
    float spWalk = 0;
    engine::GameObject* gmHealth = nullptr;
    float spRot = 0;
    engine::SkeletonAnimation* skA = nullptr;
    engine::Transform* _Bullets = nullptr;
    float _health = kStartHealth;
    float _addHealth = 0;
    engine::Transform* _gmHealth = nullptr;
    /// [0] the standing body, [1] the crouched one.
    std::array<engine::BoxCollider2D*, 2> _collider{};
    std::string _Dir;
    engine::Quaternion goalRot = engine::Quaternion::Euler(0, 180, 0);
    Sc_Player* _Player = nullptr;
    LevelReferee* _manager = nullptr;
    std::string currentAnimation;
    bool viewPlayer = false;
    float DelayFire = 0;
    float DetectBullet = 60;
    engine::Color co{1, 1, 1, 1};
    engine::Vector2 _vWalkStart{};
    int stateWalkStart = -1;

    // --- Lifecycle ------------------------------------------------------------------------------
    /// Finds the agent and the manager, takes the level's tuning and starts the attack rhythm.
    void Start() override;
    /// Facing, sight of the agent, the health bar kept upright.
    void Update() override;
    /// The walk-in.
    void FixedUpdate() override;
    void Inspect(engine::Inspector& in) override;

    // --- Called by whoever brings him in --------------------------------------------------------
    /// Walks him in to his stand on side `_pos` ("Left" or "Right").
    void WalkStart(std::string_view _pos);

    // --- Called by the agent's bullets ----------------------------------------------------------
    void BoxBulletPlayer(std::string_view st) override;
    void CheckHitBulletPlayer(engine::GameObject& _bullet, std::string_view st,
                              engine::Transform* _pBullet) override;
    /// After every counted hit: the stagger, or the death once his health is gone.
    void CheckDeath();

    // --- The fight ------------------------------------------------------------------------------
    /// Plays `name` unless it is already the current one; a stagger holds every animation but the
    /// dodges and the staggers themselves. Never changes `_State` or the colliders.
    void SetAnimation(int n, std::string_view name, bool loop);
    void Fire();
    void Reducehealth();
    void Death();

    engine::Sequence IE_Fire(float t);
    engine::Sequence IE_Fire2();
    engine::Sequence IE_FireAttack();
    engine::Sequence IE_FireSitAttack();
    engine::Sequence IE_EndAttack();
    engine::Sequence IE_EndAttackSit();
    engine::Sequence IE_EndJump();
    engine::Sequence IE_EndDie();
    engine::Sequence IE_EndDieSit();
    engine::Sequence IE_DelayDestroyHealthGm();
    engine::Sequence IE_Money(float t, engine::Vector2 pos);
    engine::Sequence IE_AFTERDIE();
    engine::Sequence IE_AFTERDIE2();

    /// "Idle", "SitAttack", ...
    static std::string_view StateName(ItemState s);

    /// How his skeleton is drawn against where he stands at `x`, his turn's cosine `facingCos`
    /// (above 0 he faces left, as the art does): shifted `shiftX` toward the building's middle,
    /// since his stand is at the outer wall, and once dead mirrored to face the middle, so he falls
    /// onto his floor and not out of the tower. Drawing only: nothing he stands or collides by moves.
    struct Drawn {
        float shiftX = 0;
        bool mirrored = false;
    };
    static Drawn InsideTower(float x, float facingCos, bool dead);

private:
    void SetColliders(bool standing, bool crouched);
    void StandIdle();
    void Crouch(bool loop);
    void MuzzleAt(float y);
    /// The first idle bullet of his pool, sent towards the agent with posture `st`.
    void Shoot(std::string_view st);
    bool Staggered() const { return _State == ItemState::Die2sit || _State == ItemState::Die2; }

    /// The dodge's log line, built in place so a dodge takes nothing from the heap.
    std::string m_line;
};

}  // namespace game
