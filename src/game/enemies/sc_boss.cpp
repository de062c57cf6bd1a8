// The boss's set-up, walk-in, facing and animation; the fight itself is in sc_boss_fight.cpp.
#include "game/enemies/sc_boss.h"

#include <cmath>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/physics/collider2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/time/game_time.h"
#include "game/building/level_referee.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 9> kStateNames{"Idle",      "Walk", "Jump",    "Sit", "Attack",
                                                      "SitAttack", "Die",  "Die2sit", "Die2"};
// The first attack comes a while after he appears, so the walk-in and a first look are free.
constexpr float kFirstAttack = 5.0f;
// Close enough to his stand to stop walking and plant his feet on it.
constexpr float kArrived = 0.1f;
// How far his drawing is held in from his stand, so his back or chest stays inside the wall.
constexpr float kDrawnInside = 0.35f;

}  // namespace

std::string_view Sc_Boss::StateName(ItemState s) {
    const auto i = static_cast<size_t>(s);
    return i < kStateNames.size() ? kStateNames[i] : std::string_view("Idle");
}

Sc_Boss::Sc_Boss() {
    // Side and animation names change during the fight; keep them off the heap.
    _Dir.reserve(8);
    currentAnimation.reserve(16);
    m_line.reserve(32);
}

void Sc_Boss::Start() {
    // The walk-in goes on in Idle while "walk" plays: the fight may begin before he stands.
    _State = ItemState::Idle;
    const level_tables::BossTuning& t = level_tables::Row(level_tables::kBoss, Prefs().GetInt(keys::kLevel));
    DetectBullet = t.detectBullet;
    DelayFire = t.delayFire;
    _addHealth = t.addHealth;
    StartCoroutine(IE_Fire(kFirstAttack));
}

void Sc_Boss::WalkStart(std::string_view _pos) {
    const float y = transform().Position().y;
    _vWalkStart = {_pos == "Left" ? -kStandX : kStandX, y};
    _State = ItemState::Walk;
    stateWalkStart = 1;
    SetAnimation(0, "walk", true);
}

void Sc_Boss::FixedUpdate() {
    if (stateWalkStart != 1) return;
    const engine::Vector3 p = transform().Position();
    if (std::abs(p.x - _vWalkStart.x) > kArrived) {
        const engine::Vector3 goal{_vWalkStart.x, _vWalkStart.y, 0};
        const engine::Vector3 from{p.x, p.y, 0};
        transform().SetPosition(engine::Vector3::MoveTowards(from, goal, spWalk * Time().fixedDeltaTime()));
        return;
    }
    stateWalkStart = 2;
    SetColliders(true, false);
    _State = ItemState::Idle;
    SetAnimation(0, "idle", true);
    transform().SetPosition({_vWalkStart.x, _vWalkStart.y, 0});
}

Sc_Boss::Drawn Sc_Boss::InsideTower(float x, float facingCos, bool dead) {
    const float toMiddle = x > 0 ? -1.0f : x < 0 ? 1.0f : 0.0f;
    const float ahead = facingCos > 0 ? -1.0f : 1.0f;  // the art faces left
    return {toMiddle * kDrawnInside, dead && ahead * toMiddle < 0};
}

void Sc_Boss::Update() {
    if (skA) {
        const Drawn d =
            InsideTower(transform().Position().x, (transform().Rotation() * engine::Vector3{1, 0, 0}).x,
                        _State == ItemState::Die);
        skA->SetDrawPlacement({{d.shiftX, 0}, d.mirrored});
    }
    if (!_Player) return;
    const float px = _Player->transform().Position().x;
    const float x = transform().Position().x;
    if (px < x)
        _Dir = "Left";
    else if (px > x)
        _Dir = "Right";
    if (_State == ItemState::Die || _Player->Invisible) {
        viewPlayer = false;
        return;
    }
    viewPlayer = endLevel == _Player->_Floor;
    if (_Dir == "Left")
        goalRot = engine::Quaternion::Euler(0, 0, 0);
    else if (_Dir == "Right")
        goalRot = engine::Quaternion::Euler(0, -180, 0);
    transform().SetLocalRotation(
        engine::Quaternion::Lerp(transform().LocalRotation(), goalRot, spRot * Time().deltaTime()));
    // The bar hangs from him but must read the same whichever way he faces.
    if (gmHealth) gmHealth->transform().SetRotation(engine::Quaternion::Identity());
}

void Sc_Boss::SetAnimation(int n, std::string_view name, bool loop) {
    if (name == currentAnimation) return;
    const bool always = name == "jump" || name == "sit" || name == "death2" || name == "death2-sit";
    if (skA && (always || !Staggered())) skA->SetAnimation(n, name, loop);
    currentAnimation.assign(name);
}

void Sc_Boss::SetColliders(bool standing, bool crouched) {
    if (_collider[0]) _collider[0]->SetEnabled(standing);
    if (_collider[1]) _collider[1]->SetEnabled(crouched);
}

void Sc_Boss::StandIdle() {
    SetColliders(true, false);
    _State = ItemState::Idle;
    SetAnimation(0, "idle", true);
}

void Sc_Boss::Crouch(bool loop) {
    SetColliders(false, true);
    _State = ItemState::Sit;
    SetAnimation(0, "sit", loop);
}

void Sc_Boss::MuzzleAt(float y) {
    if (!_Bullets) return;
    const engine::Vector3 p = _Bullets->LocalPosition();
    _Bullets->SetLocalPosition({p.x, y, 0});
}

void Sc_Boss::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("endLevel", endLevel, {0, 500});
    in.Choice("_State", _State, kStateNames);
    in.Field("spWalk", spWalk);
    in.Ref("gmHealth", gmHealth);
    in.Field("spRot", spRot);
    in.Ref("skA", skA);
    in.Ref("_Bullets", _Bullets);
    in.Field("_health", _health);
    in.Value("_addHealth", _addHealth);
    in.Ref("_gmHealth", _gmHealth);
    in.RefList("_collider", _collider);
    in.Field("_Dir", _Dir);
    if (in.WantsFields()) in.Value("goalRot", goalRot.EulerAngles());
    in.Ref("_Player", _Player);
    in.Ref("_manager", _manager);
    in.Field("currentAnimation", currentAnimation);
    in.Field("viewPlayer", viewPlayer);
    in.Value("DelayFire", DelayFire);
    in.Value("DetectBullet", DetectBullet);
    in.Field("co", co);
    in.Field("_vWalkStart", _vWalkStart);
    in.Field("stateWalkStart", stateWalkStart);
    if (in.WantsFields()) in.Value("position", transform().Position());
}

}  // namespace game
