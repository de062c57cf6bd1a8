// The agent hurt, killed and put back: bullet and dynamite deaths, the shield that turns a bullet
// round, money pick-ups, and the respawn on the floor he died on.
#include <string>

#include "engine/data/settings_store.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/pool.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/building/level_referee.h"
#include "game/player/agent_bullet.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"
#include "game/services/hit_feedback.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {
constexpr float kHitPose = 0.6f;
constexpr float kRespawnDelay = 0.5f;
constexpr int kMoneyPickUp = 15;
}  // namespace

std::optional<float> Sc_Player::SafeXAfterFall(int F, float x) {
    // Where each floor of every tower has solid slab on either side of its gaps; a fall exactly on a
    // boundary has no side and he stays where he landed. The comparisons are exact on purpose.
    using R = std::optional<float>;
    constexpr float wall = 7.4f;
    if (F <= 14) return x < 0 ? R(-1.7f) : x > 0 ? R(1.7f) : R();
    if (F == 15) {
        if (-2.0f < x && x < 0) return -1.7f;
        if (-wall < x && x <= -2.0f) return -5.7f;
        if (x < -wall) return -6.7f;
        if (x > 0) return 1.7f;
        return {};
    }
    if (F == 16) return x > -wall ? R(-5.7f) : x < -wall ? R(-6.7f) : R();
    if (F == 17) {
        if (-wall < x && x < -3.0f) return -5.7f;
        if (x < -wall) return -6.7f;
        if (3.0f < x && x < wall) return 5.7f;
        if (x > wall) return 6.7f;
        return {};
    }
    if (F == 18 || F == 19) {
        if (0 < x && x < 2.0f) return 1.7f;
        if (x < 0) return -1.7f;
        if (3.0f < x && x < wall) return 5.7f;
        if (x > wall) return 6.7f;
        return {};
    }
    if (F == 20) {
        if (-wall < x && x < -3.0f) return -5.7f;
        if (x < -wall) return -6.7f;
        if (-3.0f <= x && x < 0) return -1.7f;
        if (0 < x && x <= 3.0f) return 1.7f;
        if (3.0f < x && x < wall) return 5.7f;
        if (x > wall) return 6.7f;
        return {};
    }
    if (F == 21 || F == 22) {
        if (-wall < x && x < -3.0f) return -5.7f;
        if (x < -wall) return -6.7f;
        if (-3.0f <= x && x < wall) return 5.7f;
        if (x > wall) return 6.7f;
        return {};
    }
    if (F == 23) return x < 0 ? R(-5.4f) : x > 0 ? R(5.4f) : R();
    if (F == 24) return x < 0 ? R(-4.0f) : x > 0 ? R(0.7f) : R();
    return x < 0 ? R(-6.5f) : x > 0 ? R(6.5f) : R();
}

void Sc_Player::OnTriggerEnter2D(engine::Collider2D& other) {
    // Bullets, lights and charges find him themselves; money is the one thing he picks up.
    if (!other.gameObject().CompareTag("Money")) return;
    if (_manager) _manager->AddMoney(kMoneyPickUp);
    Destroy(other.gameObject());
}

void Sc_Player::CheckDeathBullet(engine::Vector2 pos, bool _d, std::string st) {
    if (Sc_AudioManager* audio = Sc_AudioManager::instance) audio->PlayHit();
    feedback::Hit(skA);
    const int shield = Prefs().GetInt(keys::kShield);
    if (shield <= 0) return Death();
    Prefs().SetInt(keys::kShield, shield - 1);
    if (_State == ItemState::Sit || _State == ItemState::SitAttack) {
        SetAnimation(0, "death2-sit", false);
        _State = ItemState::Die2sit;
    } else {
        SetAnimation(0, "death2", false);
        _State = ItemState::Die2;
    }
    if (_manager) _manager->MakeGmGadget(0);
    BackBulletEnemy(pos, _d, std::move(st));
}

void Sc_Player::Death() {
    if (_manager && _manager->DeathUnderWay()) return;  // a death is already being handled
    movePlayer = false;
    _Death = true;
    loseFall2 = false;
    SetAnimation(0, "death", false);
    _State = ItemState::Die;
    whyDie = "Bullet";
    dieReason = 4;
    feedback::AgentDeath(gameObject().world());
    if (_manager) _manager->Death();
}

void Sc_Player::DeatchDynamite() {
    // On the stairs or inside a door the blast does not reach him.
    if ((_manager && _manager->DeathUnderWay()) || !stateStep.empty()) return;
    movePlayer = false;
    _Death = true;
    loseFall2 = false;
    SetAnimation(0, "death", false);
    _State = ItemState::Die;
    whyDie = "Dynamite";
    dieReason = 5;
    feedback::AgentDeath(gameObject().world());
    if (_manager) _manager->Death();
}

void Sc_Player::BackBulletEnemy(engine::Vector2 pos, bool _d, std::string st) {
    engine::GameObject* bullet = engine::TakeFromPool(Bullet);
    AgentBullet* back = bullet ? bullet->GetComponent<AgentBullet>() : nullptr;
    if (!back) {
        Print("BackBulletEnemy: no idle bullet in the agent's pool");
        return;
    }
    bullet->SetActive(true);
    // The returned bullet flies back the way the enemy's came from, from where it touched him.
    Bullet->transform().SetLocalEulerAngles({0, 0, _d ? 180.0f : 0.0f});
    back->SetStartBack(!_d, st, pos);
}

engine::Sequence Sc_Player::IE_DelayDie2() {
    co_await engine::WaitForSeconds{kHitPose};
    if (skA && skA->CurrentAnimationName(0) == "death2") {
        SetAnimation(0, "walk", true);
        walk = true;
        _State = ItemState::Walk;
    }
}

engine::Sequence Sc_Player::IE_DelayDie2Sit() {
    co_await engine::WaitForSeconds{kHitPose};
    if (skA && skA->CurrentAnimationName(0) == "death2-sit") CrouchReset();
}

void Sc_Player::LoadAgain() {
    StartCoroutine(IE_LOADAGAIN());
}

engine::Sequence Sc_Player::IE_LOADAGAIN() {
    co_await engine::WaitForSeconds{kRespawnDelay};
    idle = true;
    loseFall2 = loseFall = false;
    movePlayer = true;
    _Death = false;
    walk = sit = jump = attack = false;

    const engine::Vector3 at = transform().Position();
    const int F = _Floor;
    if (F >= 0 && static_cast<size_t>(F) < posFloor.size()) {
        const float y = posFloor[static_cast<size_t>(F)];
        if (whyDie == "fall") {
            if (const std::optional<float> safe = SafeXAfterFall(F, at.x))
                transform().SetPosition({*safe, y, kWalkZ});
        } else if (static_cast<size_t>(F) < posXFloor.size()) {
            transform().SetPosition({posXFloor[static_cast<size_t>(F)], y, kWalkZ});
        }
    }
    SetAnimation(0, "idle", true);
    _State = ItemState::Idle;
    idle = true;
    sit = jump = jumpElevator = walk = attack = false;
}

}  // namespace game
