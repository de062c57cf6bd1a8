/*
 * Carries a bullet from its shooter's pool to whatever it touches and back. A shooter calls
 * SetStart on a bullet still attached to its pool: the posture is stored, the pool's position read
 * and the sound played, then Launch notes the pool in _Parent and detaches the bullet. FixedUpdate
 * moves it from there, and the trigger handlers either weigh the stored posture against the
 * agent's or pass it to the boss or enemy that was touched.
 */
#include "game/enemies/sc_bullet.h"

#include "engine/data/published.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/pool.h"
#include "engine/time/game_time.h"
#include "game/building/sc_light.h"
#include "game/enemies/bullet_targets.h"
#include "game/player/sc_player.h"
#include "game/services/sc_audio_manager.h"

namespace game {

// --- The flight ------------------------------------------------------------------------------------

void BulletFlight::Awake() {
    _audio = FindObjectOfType<Sc_AudioManager>();
}

void BulletFlight::Launch(bool Dir, engine::Vector2 at) {
    rb = GetComponent<engine::Rigidbody2D>();
    // Read before the detach below: afterwards Parent() is null and ReturnToPool would have no
    // pool to go back to. For the same reason a bullet has to be launched while it is still
    // attached.
    _Parent = transform().Parent();
    transform().SetPosition({at.x, at.y, 0});
    transform().SetParent(nullptr);
    _Dir = Dir;
}

void BulletFlight::FixedUpdate() {
    const engine::Vector3 p = transform().Position();
    // The target lies one kMaxStep ahead and MoveTowards does not pass it, which caps the move:
    // with a 0.02 s step, sp 5 moves 0.1 units, while sp 15 would ask for 0.3 and gets 0.2. A true
    // _Dir flies left, toward smaller x.
    const engine::Vector3 target{_Dir ? p.x - kMaxStep : p.x + kMaxStep, p.y, p.z};
    engine::Vector3 next = engine::Vector3::MoveTowards(p, target, sp * Time().fixedDeltaTime());
    next.z = 0;
    transform().SetPosition(next);
}

void BulletFlight::ReturnToPool() {
    engine::ReturnToPool(gameObject(), _Parent);
}

// Looks on the touched object first, then on the object holding its rigidbody, so a collider on a
// child of the agent still leads to him. Null when neither has the component.
Sc_Player* BulletFlight::PlayerOf(engine::Collider2D& other) {
    if (auto* p = other.gameObject().GetComponent<Sc_Player>()) return p;
    engine::Rigidbody2D* body = other.attachedRigidbody();
    return body ? body->gameObject().GetComponent<Sc_Player>() : nullptr;
}

engine::Vector2 BulletFlight::Position2D() const {
    const engine::Vector3 p = transform().Position();
    return {p.x, p.y};
}

void BulletFlight::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("sp", sp);
    in.Ref("_Parent", _Parent);
    in.Ref("rb", rb);
    in.Field("_Dir", _Dir);
    in.Ref("_audio", _audio);
}

// --- The agent's bullet ----------------------------------------------------------------------------

void Sc_Bullet::SetStart(bool Dir, std::string_view st) {
    state.assign(st);
    // The pool is the parent only until Launch detaches the bullet, so the muzzle position is
    // taken here. Without a parent the bullet leaves from where it is.
    const engine::Transform* pool = transform().Parent();
    const engine::Vector3 at = pool ? pool->Position() : transform().Position();
    if (_audio) _audio->PlayFire();
    Launch(Dir, {at.x, at.y});
}

void Sc_Bullet::SetStartBack(bool Dir, std::string_view st, engine::Vector2 pos) {
    state.assign(st);
    if (_audio) _audio->PlayFire();
    Launch(Dir, pos);
}

namespace {
template <typename T>
T* OnParentOf(engine::Collider2D& other) {
    // Looks one level up only: a sensor has to be a direct child of the object that holds the
    // component.
    engine::Transform* parent = other.transform().Parent();
    return parent ? parent->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

void Sc_Bullet::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& hit = other.gameObject();
    if (hit.CompareTag("Boss")) {
        Print("Pbullet: " + state);
        // The bullet is not returned here, because the boss decides whether it is spent: a "Sit"
        // shot under a jumping boss makes CheckHitBulletPlayer return early, and the bullet flies
        // on.
        if (auto* boss = hit.GetComponent<BossBulletTarget>())
            boss->CheckHitBulletPlayer(gameObject(), state, _Parent);
    } else if (hit.CompareTag("BossBox")) {
        // Touching the sensor only gives the boss his chance to dodge; the bullet keeps flying
        // toward the body.
        if (auto* boss = OnParentOf<BossBulletTarget>(other)) boss->BoxBulletPlayer(state);
    } else if (hit.CompareTag("WallBullet")) {
        ReturnToPool();
    } else if (hit.CompareTag("Enemy")) {
        if (auto* enemy = hit.GetComponent<EnemyBulletTarget>()) enemy->Death(gameObject(), _Parent);
    } else if (hit.CompareTag("EnemyBox")) {
        if (auto* enemy = OnParentOf<EnemyBulletTarget>(other))
            enemy->BulletPlayer(state, _Dir, transform().Position().x);
    } else if (hit.CompareTag("LightL") || hit.CompareTag("LightR")) {
        // The bullet is spent on the light even when no Sc_Light is found on it.
        KnockDownLight(hit);
        ReturnToPool();
    }
}

void Sc_Bullet::KnockDownLight(engine::GameObject& light) {
    // The light knows its own fall: a hanging one drops, shows its side's patch and clicks; one
    // already falling takes the bullet and does nothing more.
    if (auto* scLight = light.GetComponent<Sc_Light>()) scLight->Shot();
}

void Sc_Bullet::Inspect(engine::Inspector& in) {
    BulletFlight::Inspect(in);
    in.Field("state", state);
}

// --- The enemies' and the boss's bullets -----------------------------------------------------------

void Sc_BulletEnemy::SetStart(bool Dir, std::string_view str, int e) {
    _state.assign(str);
    _enemy = e;
    const engine::Transform* pool = transform().Parent();
    const engine::Vector3 at = pool ? pool->Position() : transform().Position();
    if (_audio) _audio->PlayFireEnemy();
    Launch(Dir, {at.x, at.y});
}

void Sc_BulletEnemy::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().CompareTag("WallBullet")) return ReturnToPool();
    if (!other.gameObject().CompareTag("Player")) return;
    Sc_Player* p = PlayerOf(other);
    // In these cases the bullet passes through the agent and stays in flight; it is not returned
    // to the pool.
    if (!p || p->Invisible || p->_Death || !p->stateStep.empty()) return;
    // A low "Sit" shot misses only a jumping agent, a "Stand" shot only a crouching one. Any other
    // string hits nobody.
    const bool hit = (_state == "Sit" && !p->jump) || (_state == "Stand" && !p->sit);
    if (!hit) return;
    p->CheckDeathBullet(Position2D(), _Dir, _state);
    ReturnToPool();
}

void Sc_BulletEnemy::Inspect(engine::Inspector& in) {
    BulletFlight::Inspect(in);
    in.Field("_state", _state);
    in.Field("_enemy", _enemy);
}

void Sc_BulletBoss::SetStart(bool Dir, std::string_view str) {
    _state.assign(str);
    const engine::Transform* pool = transform().Parent();
    const engine::Vector3 at = pool ? pool->Position() : transform().Position();
    if (_audio) _audio->PlayFireBoss();
    Launch(Dir, {at.x, at.y});
}

void Sc_BulletBoss::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().CompareTag("WallBullet")) return ReturnToPool();
    if (!other.gameObject().CompareTag("Player")) return;
    Sc_Player* p = PlayerOf(other);
    if (!p || p->Invisible || !p->stateStep.empty()) return;
    // The boss's high shot is called "Jump", where an enemy's is "Stand"; crouching avoids it, and
    // jumping avoids the low "Sit" shot.
    const bool hit = (_state == "Jump" && !p->sit) || (_state == "Sit" && !p->jump);
    if (!hit) return;
    p->CheckDeathBullet(Position2D(), _Dir, _state);
    ReturnToPool();
}

void Sc_BulletBoss::Inspect(engine::Inspector& in) {
    BulletFlight::Inspect(in);
    in.Field("_state", _state);
}

}  // namespace game
