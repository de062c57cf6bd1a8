#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/building/level_referee.h"
#include "game/enemies/sc_enemy.h"
#include "game/player/sc_player.h"

namespace game {

// --- Dodging the agent's bullets ------------------------------------------------------------------

void Sc_Enemy::BulletPlayer(std::string_view state, bool _dir, float _x) {
    if (Rand().Range(0, _bulletPlayer) != 0) return;
    if (PlayerInvisible()) return;
    const float x = transform().Position().x;
    const bool approaching = (_x > x && _dir) || (_x < x && !_dir);
    if (!approaching) return;
    if (_State == ItemState::Die || !viewPlayer || !firstLook) return;
    if (state == "Sit") {
        // A low shot is jumped over.
        if (_State != ItemState::Walk && _State != ItemState::Idle && _State != ItemState::Sit) return;
        StartCoroutine(IE_BULLETPLAYER());
        bulletPlayer = true;
        StopCoroutine(m_handleJump);
        _handleEventJump = true;
        SetAnimation(0, "jump", false);
    } else if (state == "Jump") {
        // A high shot is ducked under; he stays down until something else asks for an animation.
        if (_State != ItemState::Walk && _State != ItemState::Idle) return;
        StartCoroutine(IE_BULLETPLAYER());
        bulletPlayer = true;
        SetAnimation(0, "sit", true);
    }
}

// --- Death ------------------------------------------------------------------------------------------

void Sc_Enemy::CollidersOff() {
    for (engine::BoxCollider2D* c : _collider)
        if (c) c->SetEnabled(false);
}

void Sc_Enemy::FallDead() {
    Face(_Dir == "Left" ? kFaceLeft : kFaceRight);
    SetAnimation(0, "death", false);
}

void Sc_Enemy::DeathDynamite() {
    if (_Step) return;  // the staircase's walls take the blast
    CollidersOff();
    _Death = true;
    FallDead();
}

// --- Timed sequences --------------------------------------------------------------------------------

engine::Sequence Sc_Enemy::IE_HandleATTACK() {
    co_await engine::WaitForSeconds{0.05f};
    SetAnimation(0, "idle", true);
}

engine::Sequence Sc_Enemy::IE_HandleATTACKSIT() {
    co_await engine::WaitForSeconds{0.08f};
    SetAnimation(0, "sit", true);
}

engine::Sequence Sc_Enemy::IE_HandleJUMP() {
    co_await engine::WaitForSeconds{1};
    SetAnimation(0, "idle", true);
}

engine::Sequence Sc_Enemy::IE_BULLETPLAYER() {
    co_await engine::WaitForSeconds{1.5f};
    bulletPlayer = false;
}

engine::Sequence Sc_Enemy::IE_AFTERDIE() {
    co_await engine::WaitForSeconds{1};
    death = false;
    StartCoroutine(IE_AFTERDIE2());
}

engine::Sequence Sc_Enemy::IE_AFTERDIE2() {
    for (;;) {
        co_await engine::WaitForFixedUpdate{};
        co.a -= 0.05f;
        // Twenty steps of 0.05 must end at nothing, not at a float's hair above it.
        if (co.a < 1e-4f) co.a = 0;
        Tint();
        if (co.a <= 0) break;
    }
    StartCoroutine(IE_DEATH());
}

engine::Sequence Sc_Enemy::IE_DEATH() {
    co_await engine::WaitForSeconds{1};
    death = false;
    // Out of sight and standing again, ready for the next time the pool hands him out.
    transform().SetPosition({0, 5, 0});
    if (skA) skA->SetAnimation(0, "idle", true);
    Face(kFaceLeft);
    co_await engine::WaitForSeconds{2};
    co.a = 1;
    Tint();
    gameObject().SetActive(false);
}

engine::Sequence Sc_Enemy::IE_Money() {
    co_await engine::WaitForSeconds{1};
    const engine::Vector3 p = transform().Position();
    if (_manager) _manager->CreateMoney({p.x, p.y});
}

}  // namespace game
