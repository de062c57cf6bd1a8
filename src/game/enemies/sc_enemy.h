#pragma once
/// An ordinary gunman. The enemy manager takes him from a pool, calls SetStart, walks him out of a
/// door and calls LookFirst; from then on he wanders towards goals the manager's route tables give
/// him, turns to the agent when the agent is at his height, fires standing or crouching, dodges the
/// agent's bullets, and dies from a bullet or a blast: fade, money a second later, switched off
/// until the manager takes him again.
///
/// Ownership: every pointer is a scene reference (the skeleton, colliders and bullet pool on his own
/// object; the agent, the referee and the enemy manager handed over by the level builder); nothing
/// is owned. The gun defaults to DefaultEnemyGun().
///
/// Callbacks, all on the frame loop: Update decides sight, facing and the start of firing,
/// FixedUpdate walks; HandleEvent is registered as the skeleton's start notification; bullets call
/// BulletPlayer (his "EnemyBox" sensor) and Death (his "Enemy" body), a charge DeathDynamite.

#include <array>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"
#include "game/enemies/bullet_targets.h"

namespace engine {
class BoxCollider2D;
class GameObject;
class SkeletonAnimation;
class TrackEntry;
class Transform;
}  // namespace engine

namespace game {

class EnemyGun;
class Sc_EnemyManager;
class LevelReferee;
class Sc_Player;

class Sc_Enemy : public engine::Component, public EnemyBulletTarget {
public:
    enum class ItemState { Walk = 0, Jump = 1, Idle = 2, Sit = 3, Attack = 4, SitAttack = 5, Die = 6 };
    /// "Walk", "SitAttack", ...
    static std::string_view StateName(ItemState s);

    /// Yaw for each facing: the art looks left, half a turn mirrors it.
    static constexpr float kFaceLeft = 0.0f;
    static constexpr float kFaceRight = 180.0f;
    /// Depth he walks and dies at.
    static constexpr float kWalkZ = -4.0f;
    /// He sees the agent when their heights differ by this much or less.
    static constexpr float kSightHeight = 0.5f;
    /// Further above or below the agent than this and he quietly leaves play.
    static constexpr float kLostHeight = 9.0f;

    Sc_Enemy();

    // --- Fields, in the order the level data lists them ----------------------------------------
    int numberEnemy = 0;
    std::string enemyName = "";
    int _Floor = 0;
    ItemState _State = ItemState::Idle;
    bool viewPlayer = false;
    float spRun = 0;
    float spRot = 0;
    Sc_Player* _Player = nullptr;
    engine::SkeletonAnimation* skA = nullptr;
    engine::Transform* _Bullets = nullptr;
    /// [0] standing body, [1] crouched body, [2] only ever switched off, at death.
    std::array<engine::BoxCollider2D*, 3> _collider{};
    std::string currentAnimation = "";
    LevelReferee* _manager = nullptr;
    Sc_EnemyManager* _enemyManager = nullptr;
    bool _Death = false;
    engine::Quaternion goalRot = engine::Quaternion::Euler(0, kFaceRight, 0);
    bool fire = true;
    std::string _Dir = "";
    engine::Vector3 posGoal{};
    bool moveEnemy = false;
    bool bulletPlayer = false;
    int stateMovePlayer = -1;
    bool _Step = false;
    std::string _DirStep = "";
    int _fire = 2;
    float _fireAgain = 0;
    float _fireTime = 0;
    int _bulletPlayer = 0;
    bool _handleEventJump = false;
    bool _handleEventAttack = false;
    bool _handleEventAttackSit = false;
    bool checkWlak = false;
    float posxback = 0;
    bool firstLook = false;
    bool death = false;
    engine::Color co{1, 1, 1, 1};

    /// Where his shots go; null means DefaultEnemyGun().
    EnemyGun* gun = nullptr;

    // --- Lifecycle ------------------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void Inspect(engine::Inspector& in) override;

    // --- Called by the enemy manager ------------------------------------------------------------
    /// A new life: every sequence of the last one stopped, standing, facing left, not looking yet.
    void SetStart();
    /// He is out of his door and may look, turn and fire.
    void LookFirst();
    /// Plays `name` unless he is dead or it is already playing; keeps the two body boxes in step.
    void SetAnimation(int n, std::string_view name, bool loop);
    /// The per-level firing and dodging values.
    void SetAll();
    /// Asks the route table for the next goal; (0, 0, 0) is no goal.
    engine::Vector3 SetPos();

    // --- Called by bullets and charges ----------------------------------------------------------
    /// A bullet of the agent entered his sensor: `state` its posture, `_dir` true when it flies left,
    /// `_x` its x.
    void BulletPlayer(std::string_view state, bool _dir, float _x) override;
    /// A bullet of the agent touched his body; a counted hit returns the bullet to `_bulletParent`.
    void Death(engine::GameObject* _bullet, engine::GameObject* _bulletParent);
    /// The agent's bullet reached the body, as the bullet reports it.
    void Death(engine::GameObject& _bullet, engine::Transform* _bulletParent) override {
        Death(&_bullet, _bulletParent ? &_bulletParent->gameObject() : nullptr);
    }
    void DeathDynamite();

    /// Makes and drops `count` frames of every routine he runs, so the frame pool already holds what
    /// a full cast needs at once and no frame of play has to grow it. Called while the level loads.
    void WarmSequences(int count);

    /// The skeleton started an animation: hands a jump or a shot on to its follow-up.
    void HandleEvent(engine::TrackEntry& entry);

    // --- Timed sequences ------------------------------------------------------------------------
    engine::Sequence IE_FOLLOW(float t);
    engine::Sequence IE_FIRE();
    engine::Sequence IE_StandFire();
    engine::Sequence IE_SitFire();
    engine::Sequence IE_FIRE2(std::string st);
    engine::Sequence IE_FIREAGAIN();
    engine::Sequence IE_HandleATTACK();
    engine::Sequence IE_HandleATTACKSIT();
    engine::Sequence IE_HandleJUMP();
    engine::Sequence IE_BULLETPLAYER();
    engine::Sequence IE_AFTERDIE();
    engine::Sequence IE_AFTERDIE2();
    engine::Sequence IE_DEATH();
    engine::Sequence IE_Money();

private:
    /// A bounded step towards posGoal at walking speed, starting the walk animation once per walk.
    void WalkStep();
    void Face(float yDeg);
    void SetBodies(bool standing);
    void SetMuzzle(bool standing);
    void Tint();
    /// Every body box off, the third one included: nothing hits a dying man twice.
    void CollidersOff();
    /// Turned to the side the agent was last seen on, and "death".
    void FallDead();
    bool PlayerInvisible() const;

    engine::SequenceHandle m_handleJump;
};

}  // namespace game
