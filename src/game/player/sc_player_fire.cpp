// The agent's two buttons: a shot (a short firing pose, one bullet 0.05 s in, ready again 0.25 s
// after the press) and a jump (the pose for a second, which lets low bullets pass; over an elevator
// shaft a sideways leap held in the air).
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/pool.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/player/agent_bullet.h"
#include "game/player/sc_player.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {
// Muzzle heights above his feet, crouched and standing.
constexpr float kMuzzleSit = 0.516f;
constexpr float kMuzzleStand = 0.917f;
constexpr float kBulletDelay = 0.05f;
constexpr float kShotEnd = 0.2f;
constexpr float kHandOver = 0.1f;
constexpr float kJumpLength = 1.0f;
}  // namespace

void Sc_Player::Fire() {
    if (attack || !stateStep.empty() || _State == ItemState::Die || loseFall || jump) return;
    if (!Bullet || bfire != 0) return;
    engine::Transform& pool = Bullet->transform();
    pool.SetLocalEulerAngles({0, 0, 0});
    const float muzzleX = pool.LocalPosition().x;
    if (sit) {
        pool.SetLocalPosition({muzzleX, kMuzzleSit, 0});
        SetAnimation(0, "sit-fire2", false);
        attack = true;
        _State = ItemState::SitAttack;
    } else {
        pool.SetLocalPosition({muzzleX, kMuzzleStand, 0});
        SetAnimation(0, "attack2", false);
        _State = ItemState::Attack;
        idle = false;
        attack = true;
    }
    StartCoroutine(IE_FIRE());
    bfire = 1;
}

engine::Sequence Sc_Player::IE_FIRE() {
    co_await engine::WaitForSeconds{kBulletDelay};
    if (Bullet) Bullet->SetActive(true);
    engine::GameObject* bullet = engine::TakeFromPool(Bullet);
    if (bullet) bullet->SetActive(true);
    // The posture is read now, but the height was fixed at the press: crouching in between sends a
    // low-passing "Sit" bullet from the standing muzzle.
    if (sit) {
        StartCoroutine(IE_FIRESit());
        stBullet = "Sit";
    } else {
        StartCoroutine(IE_FIREStand());
        stBullet = "Jump";
    }
    AgentBullet* shot = bullet ? bullet->GetComponent<AgentBullet>() : nullptr;
    if (!shot) {
        // Every bullet is still in flight (or the pool is broken): the shot is a dry click, and the
        // cadence above still runs so the next press works.
        Print("Fire: no idle bullet in the agent's pool");
        if (bullet) bullet->SetActive(false);
        co_return;
    }
    shot->SetStart(goalRot == engine::Quaternion::Euler(0, kFaceLeft, 0), stBullet);
}

engine::Sequence Sc_Player::IE_FIRESit() {
    co_await engine::WaitForSeconds{kShotEnd};
    bfire = 0;
    if (skA && skA->CurrentAnimationName(0) == "sit-fire2") {
        _State = ItemState::Sit;
        SetAnimation(0, "sit", true);
        jumpElevator = walk = idle = attack = false;
        sit = true;
        jump = false;
    }
}

engine::Sequence Sc_Player::IE_FIREStand() {
    co_await engine::WaitForSeconds{kShotEnd};
    bfire = 0;
    if (skA && skA->CurrentAnimationName(0) == "attack2") {
        _State = ItemState::Idle;
        SetAnimation(0, "idle", true);
        walk = attack = sit = jump = jumpElevator = false;
        idle = true;
    }
}

engine::Sequence Sc_Player::IE_FIRE2() {
    // Only marks that the standing shot's pose has taken over; the cadence is IE_FIREStand's.
    co_await engine::WaitForSeconds{kHandOver};
}

void Sc_Player::Jump() {
    // A dead agent does not jump: the lying pose would be replaced by a leap while the death is handled.
    if (!stateStep.empty() || loseFall || onElevator || _State == ItemState::Die) return;
    const bool overShaft = Probe(groundCheckLose, groundCheckRadius2, kElevatorJump) != nullptr;
    if (overShaft && (!rb || rb->Velocity().y >= 0) && !onElevatorUP) {
        if (jumpElevator) return;
        if (rb) rb->SetBodyType(engine::BodyType2D::Static);
        jumpElevator = true;
    }
    if (Sc_AudioManager* audio = Sc_AudioManager::instance) audio->PlayJump();
    SetAnimation(0, "jump", false);
    jump = true;
    _State = ItemState::Jump;
    sit = idle = walk = false;
    bjump = true;
}

engine::Sequence Sc_Player::IE_JUMP() {
    co_await engine::WaitForSeconds{kJumpLength};
    idle = true;
    attack = sit = jump = false;
    if (jumpElevator) {
        jumpElevator = false;
        if (rb) rb->SetBodyType(engine::BodyType2D::Dynamic);
    }
}

}  // namespace game
