// The enemy's shots and the bullet kill: everything of his that touches a bullet lives here.

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/random.h"
#include "engine/scene/pool.h"
#include "game/building/level_referee.h"
#include "game/enemies/enemy_gun.h"
#include "game/enemies/sc_bullet.h"
#include "game/enemies/sc_enemy.h"
#include "game/player/sc_player.h"
#include "game/services/hit_feedback.h"

namespace game {

namespace {

/// Puts the pool's first idle bullet in the air; the bullet's own set-up takes it from there. An
/// empty pool fires nothing: every bullet of his is still flying.
class PoolChildGun final : public EnemyGun {
public:
    void Shoot(engine::GameObject& pool, bool dir, std::string_view st, int enemy) override {
        engine::GameObject* bullet = engine::TakeFromPool(&pool);
        if (!bullet) return;
        bullet->SetActive(true);
        if (auto* flight = bullet->GetComponent<Sc_BulletEnemy>()) flight->SetStart(dir, st, enemy);
    }
};

struct Muzzle {
    float standing, crouching;
};

}  // namespace

EnemyGun& DefaultEnemyGun() {
    static PoolChildGun gun;
    return gun;
}

void Sc_Enemy::SetMuzzle(bool standing) {
    // The two kinds hold their guns at different heights; anything else keeps the pool where it is.
    Muzzle m{};
    if (enemyName == "Enemy1") {
        m = {0.997f, 0.689f};
    } else if (enemyName == "Enemy2") {
        m = {0.69f, 0.48f};
    } else {
        return;
    }
    if (!_Bullets) return;
    const engine::Vector3 p = _Bullets->LocalPosition();
    _Bullets->SetLocalPosition({p.x, standing ? m.standing : m.crouching, 0});
}

engine::Sequence Sc_Enemy::IE_FIRE() {
    co_await engine::WaitForSeconds{0.6f};
    if (Rand().Range(0, _fire) != 0 || PlayerInvisible()) {
        StartCoroutine(IE_FIREAGAIN());
        co_return;
    }
    if (_State == ItemState::Die) co_return;
    // He shoots at the height the agent presents: low at a crouching agent, high otherwise.
    if (_Player && _Player->sit) {
        SetBodies(false);
        _State = ItemState::Sit;
        SetAnimation(0, "sit", false);
        StartCoroutine(IE_SitFire());
    } else {
        SetBodies(true);
        _State = ItemState::Idle;
        SetAnimation(0, "idle", false);
        StartCoroutine(IE_StandFire());
    }
    StartCoroutine(IE_FIREAGAIN());
}

engine::Sequence Sc_Enemy::IE_StandFire() {
    co_await engine::WaitForSeconds{0.5f};
    SetMuzzle(true);
    _handleEventAttack = true;
    SetAnimation(0, "attack", false);
    StartCoroutine(IE_FIRE2("Stand"));
}

engine::Sequence Sc_Enemy::IE_SitFire() {
    co_await engine::WaitForSeconds{0.5f};
    if (_State == ItemState::Die) co_return;
    SetMuzzle(false);
    _handleEventAttackSit = true;
    SetAnimation(0, "sit-fire", false);
    StartCoroutine(IE_FIRE2("Sit"));
}

engine::Sequence Sc_Enemy::IE_FIRE2(std::string st) {
    co_await engine::WaitForSeconds{0.05f};
    if (_State == ItemState::Die || !_Bullets) co_return;
    (gun ? *gun : DefaultEnemyGun()).Shoot(_Bullets->gameObject(), _Dir == "Left", st, numberEnemy);
}

engine::Sequence Sc_Enemy::IE_FIREAGAIN() {
    co_await engine::WaitForSeconds{_fireAgain};
    fire = true;
}

void Sc_Enemy::Death(engine::GameObject* _bullet, engine::GameObject* _bulletParent) {
    if (_State == ItemState::Jump || _Step) return;  // the bullet flies on
    CollidersOff();
    if (_bullet) engine::ReturnToPool(*_bullet, _bulletParent ? &_bulletParent->transform() : nullptr);
    _Death = true;
    if (_manager) {
        _manager->AddScore(100);
        _manager->GunmanShot();
    }
    feedback::Hit(skA);
    if (_manager) feedback::Score(gameObject().world(), 100, transform().Position());
    FallDead();
}

}  // namespace game
