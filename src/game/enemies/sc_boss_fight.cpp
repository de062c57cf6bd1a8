// The boss's fight: the attack rhythm and his shots, the dodges, the hits, the death and the fade.
#include <charconv>

#include "engine/physics/collider2d.h"
#include "engine/random.h"
#include "engine/scene/pool.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/building/level_referee.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_bullet.h"
#include "game/player/sc_player.h"
#include "game/services/hit_feedback.h"

namespace game {

namespace {
constexpr float kFireDelay = 0.05f;
constexpr float kAttackLength = 0.5f;
constexpr float kJumpLength = 0.8f;
constexpr float kCrouchThenFire = 0.5f;
constexpr float kHideHealthBar = 1.5f;
constexpr float kBeforeFade = 2.0f;
constexpr float kFadeStep = 0.04f;
constexpr int kDeathScore = 300;
// Three notes fan out from where he fell, one after the other.
constexpr float kMoneySpread = 0.7f;
}  // namespace

engine::Sequence Sc_Boss::IE_Fire(float t) {
    co_await engine::WaitForSeconds{t};
    if (_State == ItemState::Die) co_return;
    if (Rand().Range(0, 2) == 0) Fire();
    StartCoroutine(IE_Fire(DelayFire));
}

void Sc_Boss::Fire() {
    Print("FireBoss1");
    const bool agentDead = !_Player || _Player->_State == Sc_Player::ItemState::Die;
    const bool agentHidden = _Player && _Player->Invisible;
    if (agentDead || agentHidden || !viewPlayer) {
        // Seen this very frame but gone invisible: hold still until the next look.
        if (viewPlayer && !agentDead) return;
        if (_State != ItemState::Idle) StandIdle();
        return;
    }
    Print("FireBoss2");
    if (_State == ItemState::Jump || _State == ItemState::Die || Staggered()) return;
    Print("FireBoss2");
    if (_Player->_State == Sc_Player::ItemState::Sit || _State == ItemState::Sit) {
        if (_State != ItemState::Sit) {
            // Down to the agent's height first; the shot follows half a second later.
            Crouch(false);
            StartCoroutine(IE_Fire2());
            return;
        }
        Print("FireBoss3");
        _State = ItemState::SitAttack;
        MuzzleAt(kMuzzleSit);
        SetAnimation(0, "sit-fire", false);
        StartCoroutine(IE_FireSitAttack());
        StartCoroutine(IE_EndAttackSit());
        return;
    }
    Print("FireBoss4");
    _State = ItemState::Attack;
    MuzzleAt(kMuzzleStand);
    SetAnimation(0, "attack", false);
    StartCoroutine(IE_FireAttack());
    StartCoroutine(IE_EndAttack());
}

void Sc_Boss::Shoot(std::string_view st) {
    engine::GameObject* bullet = engine::TakeFromPool(_Bullets ? &_Bullets->gameObject() : nullptr);
    auto* shot = bullet ? bullet->GetComponent<Sc_BulletBoss>() : nullptr;
    if (!shot) {
        Print("FireBoss: no idle bullet in the boss's pool");
        return;
    }
    bullet->SetActive(true);
    shot->SetStart(_Dir == "Left", st);
}

void Sc_Boss::BoxBulletPlayer(std::string_view st) {
    if (!(Rand().Range(0.0f, 100.0f) < DetectBullet) || _State == ItemState::Die) return;
    m_line.assign("BoxBulletPlayer:");
    m_line.append(st);
    Print(m_line);
    if (st == "Sit") {
        // Over a low shot: nothing of him is left for it to hit.
        SetColliders(false, false);
        _State = ItemState::Jump;
        SetAnimation(0, "jump", false);
        StartCoroutine(IE_EndJump());
    } else if (st == "Jump" && _State != ItemState::Jump) {
        // Under a high one, and he stays down until a jump or a lost target stands him up.
        Crouch(false);
    }
}

void Sc_Boss::CheckHitBulletPlayer(engine::GameObject& _bullet, std::string_view st,
                                   engine::Transform* _pBullet) {
    if (_State == ItemState::Die) return;
    if (st == "Sit" && _State == ItemState::Jump) return;
    if (st == "Jump" &&
        (_State == ItemState::Sit || _State == ItemState::SitAttack || _State == ItemState::Die2sit))
        return;
    if (st != "Sit" && st != "Jump") return;
    engine::ReturnToPool(_bullet, _pBullet);
    feedback::Hit(skA);
    Reducehealth();
}

void Sc_Boss::Reducehealth() {
    _health -= _addHealth;
    if (_health < kDeadHealth) {
        _health = 0;
        StartCoroutine(IE_DelayDestroyHealthGm());
    }
    CheckDeath();
    // Six significant digits: the float's own noise stays out of the log.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, _health, std::chars_format::general, 6);
    Print(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    if (_gmHealth) _gmHealth->SetLocalPosition({_health, 0, 0});
}

void Sc_Boss::CheckDeath() {
    if (_health == 0) return Death();
    switch (_State) {
        case ItemState::Sit:
        case ItemState::SitAttack:
        case ItemState::Die2sit:
            _State = ItemState::Die2sit;
            SetAnimation(0, "death2-sit", false);
            StartCoroutine(IE_EndDieSit());
            break;
        case ItemState::Die:
            break;
        default:
            _State = ItemState::Die2;
            SetAnimation(0, "death2", false);
            StartCoroutine(IE_EndDie());
            break;
    }
}

void Sc_Boss::Death() {
    if (_State == ItemState::Die) return;
    if (_Player) _Player->dieBoss = true;
    SetColliders(false, false);
    _State = ItemState::Die;
    SetAnimation(0, "death", false);
    if (_manager) {
        _manager->ShowEndFloor();
        _manager->AddScore(kDeathScore);
        feedback::Score(gameObject().world(), kDeathScore, transform().Position());
    }
    // At his stand by the outer wall the outermost note lies on the ledge past the agent's walk
    // bound; a note's pick-up box is wide enough to be reached from the bound.
    const engine::Vector3 p = transform().Position();
    StartCoroutine(IE_Money(1.0f, {p.x - kMoneySpread, p.y}));
    StartCoroutine(IE_Money(1.1f, {p.x, p.y}));
    StartCoroutine(IE_Money(1.2f, {p.x + kMoneySpread, p.y}));
    StartCoroutine(IE_AFTERDIE());
}

// --- Timed sequences -------------------------------------------------------------------------------

engine::Sequence Sc_Boss::IE_Fire2() {
    co_await engine::WaitForSeconds{kCrouchThenFire};
    if (_State != ItemState::Die) Fire();
}

// The two shots leave even if he died while raising the gun: the trigger was already pulled.
engine::Sequence Sc_Boss::IE_FireAttack() {
    co_await engine::WaitForSeconds{kFireDelay};
    Shoot("Jump");
}

engine::Sequence Sc_Boss::IE_FireSitAttack() {
    co_await engine::WaitForSeconds{kFireDelay};
    Shoot(_State == ItemState::SitAttack || _State == ItemState::Sit ? "Sit" : "Jump");
}

engine::Sequence Sc_Boss::IE_EndAttack() {
    co_await engine::WaitForSeconds{kAttackLength};
    if (_State != ItemState::Die) StandIdle();
}

engine::Sequence Sc_Boss::IE_EndAttackSit() {
    co_await engine::WaitForSeconds{kAttackLength};
    if (_State != ItemState::Die) Crouch(true);
}

engine::Sequence Sc_Boss::IE_EndJump() {
    co_await engine::WaitForSeconds{kJumpLength};
    if (_State != ItemState::Die) StandIdle();
}

engine::Sequence Sc_Boss::IE_EndDie() {
    co_await engine::WaitForSeconds{kAttackLength};
    if (_State != ItemState::Die) StandIdle();
}

engine::Sequence Sc_Boss::IE_EndDieSit() {
    co_await engine::WaitForSeconds{kAttackLength};
    if (_State != ItemState::Die) Crouch(true);
}

engine::Sequence Sc_Boss::IE_DelayDestroyHealthGm() {
    co_await engine::WaitForSeconds{kHideHealthBar};
    if (gmHealth) gmHealth->SetActive(false);
}

engine::Sequence Sc_Boss::IE_Money(float t, engine::Vector2 pos) {
    co_await engine::WaitForSeconds{t};
    if (_manager) _manager->CreateMoney(pos);
}

engine::Sequence Sc_Boss::IE_AFTERDIE() {
    co_await engine::WaitForSeconds{kBeforeFade};
    StartCoroutine(IE_AFTERDIE2());
}

engine::Sequence Sc_Boss::IE_AFTERDIE2() {
    co_await engine::WaitForFixedUpdate{};
    co.a -= kFadeStep;
    if (skA) skA->SetTint(co);
    if (co.a > 0)
        StartCoroutine(IE_AFTERDIE2());
    else
        Destroy(gameObject());
}

}  // namespace game
