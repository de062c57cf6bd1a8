/*
 * Runs an enemy through one life after another: SetStart resets him, Update judges sight and
 * facing and starts his fire, and FixedUpdate walks him. Walking is a loop: IE_FOLLOW waits,
 * SetPos asks the enemy manager for a goal, WalkStep moves toward it, and arrival starts IE_FOLLOW
 * again. SetAnimation does more than play a clip, since it also sets _State and the body boxes,
 * and the other methods decide by _State. Once he is in Die, only SetStart brings him back.
 */
#include "game/enemies/sc_enemy.h"

#include <cmath>
#include <vector>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/building/level_referee.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"
#include "game/rules/level_tables.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {

using engine::Quaternion;
using engine::Vector3;

// Indexed by the enum's number, here and in Inspect, so the order must follow ItemState.
constexpr std::array<std::string_view, 7> kStateNames{"Walk",   "Jump",      "Idle", "Sit",
                                                      "Attack", "SitAttack", "Die"};

// The origin stands for "no goal", so it cannot serve as a real waypoint.
constexpr Vector3 kNoGoal{0, 0, 0};

}  // namespace

std::string_view Sc_Enemy::StateName(ItemState s) {
    const auto i = static_cast<size_t>(s);
    return i < kStateNames.size() ? kStateNames[i] : std::string_view("Idle");
}

Sc_Enemy::Sc_Enemy() {
    // Animation names and the stair direction change all level long; keep them off the heap.
    currentAnimation.reserve(16);
}

void Sc_Enemy::Start() {
    SetAll();
    // Added here and not in SetStart, which runs again for each life and would add a further
    // handler every time.
    if (skA) skA->AddStartHandler([this](engine::TrackEntry& entry) { HandleEvent(entry); });
}

// Called by SetStart as well as Start, so a reused enemy takes the tuning of the level saved at
// that moment.
void Sc_Enemy::SetAll() {
    _fire = 2;
    const level_tables::EnemyRules& row =
        level_tables::Row(level_tables::kEnemy, Prefs().GetInt(keys::kLevel));
    if (row.fallback) Print("default");
    _bulletPlayer = row.bulletPlayer;
    _fireAgain = row.fireAgain;
}

void Sc_Enemy::SetStart() {
    SetAll();
    // Sequences left from the last life, such as a fade or a pending IE_FOLLOW, would otherwise
    // run on beside the new ones. The jump handle is cleared with them, as its sequence is gone.
    StopAllCoroutines();
    m_handleJump = {};
    death = false;
    _Death = false;
    // Together with _State leaving Die below, this lets the "idle" call through: SetAnimation
    // ignores a name already current and refuses everything in Die.
    currentAnimation = "";
    fire = true;
    goalRot = Quaternion::Euler(0, kFaceRight, 0);
    _Dir = "";
    posGoal = kNoGoal;
    stateMovePlayer = -1;
    _State = ItemState::Idle;
    moveEnemy = false;
    bulletPlayer = false;
    _Step = false;
    SetBodies(true);
    // Until LookFirst sets this, Update still tracks sight and side but neither turns him nor
    // starts his fire.
    firstLook = false;
    // A member taken again while still fading out would fight on half seen; every life starts opaque.
    co.a = 1;
    Tint();
    SetAnimation(0, "idle", true);
    Face(kFaceLeft);
    StartCoroutine(IE_FOLLOW(Rand().Range(2.0f, 5.0f)));
}

void Sc_Enemy::LookFirst() {
    if (!_Death) firstLook = true;
}

// One box is on at a time: [0] for the tall body, [1] for the low one.
void Sc_Enemy::SetBodies(bool standing) {
    if (_collider[0]) _collider[0]->SetEnabled(standing);
    if (_collider[1]) _collider[1]->SetEnabled(!standing);
}

void Sc_Enemy::Face(float yDeg) {
    transform().SetRotation(Quaternion::Euler(0, yDeg, 0));
}

void Sc_Enemy::Tint() {
    if (skA) skA->SetTint(co);
}

bool Sc_Enemy::PlayerInvisible() const {
    return _Player && _Player->Invisible;
}

// A repeated name is ignored, so a looping clip is not restarted. A name not listed below still
// plays and brings back the tall box, but leaves _State alone.
void Sc_Enemy::SetAnimation(int n, std::string_view name, bool loop) {
    if (_State == ItemState::Die || name == currentAnimation) return;
    if (name == "death") {
        // The death has already been handled in this life: only the name is noted, so the manager
        // is not told twice and no second money or fade sequence starts.
        if (death) {
            currentAnimation = name;
            return;
        }
        const Vector3 p = transform().Position();
        transform().SetPosition({p.x, p.y, kWalkZ});
        if (_enemyManager) _enemyManager->CheckDeath(&gameObject());
        _State = ItemState::Die;
        death = true;
        if (skA) skA->SetAnimation(n, name, loop);
        currentAnimation = name;
        StartCoroutine(IE_AFTERDIE());
        StartCoroutine(IE_Money());
        return;
    }
    // The tall box is the default; only "sit" and "attack" switch to the low one below.
    SetBodies(true);
    if (name == "walk") {
        _State = ItemState::Walk;
    } else if (name == "jump") {
        _State = ItemState::Jump;
    } else if (name == "idle") {
        _State = ItemState::Idle;
    } else if (name == "sit") {
        _State = ItemState::Sit;
        SetBodies(false);
    } else if (name == "attack") {
        // The standing shot keeps only the low box, the crouching shot only the tall one.
        _State = ItemState::Attack;
        SetBodies(false);
    } else if (name == "sit-fire") {
        _State = ItemState::SitAttack;
    }
    if (skA) skA->SetAnimation(n, name, loop);
    currentAnimation = name;
}

// Each flag lets one event through and is then cleared, so further events from the same clip start
// no second sequence. The flag must be set again before the next shot or jump can begin.
void Sc_Enemy::HandleEvent(engine::TrackEntry& /*entry*/) {
    if (_State == ItemState::SitAttack && _handleEventAttackSit) {
        _handleEventAttackSit = false;
        StartCoroutine(IE_HandleATTACKSIT());
    } else if (_State == ItemState::Attack && _handleEventAttack) {
        _handleEventAttack = false;
        StartCoroutine(IE_HandleATTACK());
    } else if (_State == ItemState::Jump && _handleEventJump) {
        _handleEventJump = false;
        m_handleJump = StartCoroutine(IE_HandleJUMP());
    }
}

// --- Every frame: sight, facing, the start of firing ------------------------------------------------

void Sc_Enemy::Update() {
    if (!_Player) return;
    const Vector3 me = transform().Position();
    const Vector3 agent = _Player->transform().Position();
    const float dy = me.y - agent.y;
    // Too far above or below the agent, a living enemy is switched off; one with _Death set stays
    // on.
    if ((dy > kLostHeight || dy < -kLostHeight) && !_Death) {
        gameObject().SetActive(false);
        return;
    }
    // Dead or on a staircase, he keeps the sight and side he last had.
    if (_State == ItemState::Die || _Step) return;
    viewPlayer = std::fabs(dy) <= kSightHeight;
    // With equal x neither branch runs and the former side stays.
    if (agent.x < me.x) {
        _Dir = "Left";
    } else if (agent.x > me.x) {
        _Dir = "Right";
    }
    if (!firstLook) return;
    if (_Dir == "Left") {
        goalRot = Quaternion::Euler(0, kFaceLeft, 0);
    } else if (_Dir == "Right") {
        goalRot = Quaternion::Euler(0, kFaceRight, 0);
    }
    // Cleared once IE_FIRE has started, so later frames do not start another. While the referee
    // reports a death under way the flag stays set and he only turns.
    if (fire) {
        if (!viewPlayer) return;
        if (!_manager || !_manager->DeathUnderWay()) {
            StartCoroutine(IE_FIRE());
            fire = false;
        }
    }
    // Each frame covers a share of the turn still left: spRot 10 at 0.02 s gives 0.2, a fifth of
    // the remaining way, so the turn slows as it closes.
    if (viewPlayer)
        transform().SetRotation(
            Quaternion::Lerp(transform().Rotation(), goalRot, spRot * Time().deltaTime()));
}

// --- Every physics step: the walk -----------------------------------------------------------------

void Sc_Enemy::FixedUpdate() {
    if (_State == ItemState::Die) return;
    // Seeing the agent pauses the walk without dropping it: moveEnemy and posGoal are kept, and
    // clearing checkWlak makes WalkStep play "walk" again when sight is lost.
    if (viewPlayer) {
        if (moveEnemy && !bulletPlayer && checkWlak) {
            checkWlak = false;
            SetAnimation(0, "idle", true);
        }
        return;
    }
    if (!moveEnemy) return;
    const float x = transform().Position().x;
    // Facing comes from the movement since the last walking step: x 3.2 after 3.1 turns him right.
    // With no change in x the former goal rotation stays.
    if (x > posxback) {
        goalRot = Quaternion::Euler(0, kFaceRight, 0);
    } else if (x < posxback) {
        goalRot = Quaternion::Euler(0, kFaceLeft, 0);
    }
    posxback = x;
    transform().SetRotation(
        Quaternion::Lerp(transform().Rotation(), goalRot, spRot * Time().fixedDeltaTime()));
    // On a staircase he walks on even while bulletPlayer is set; on a floor that flag holds him.
    if (_Step) {
        WalkStep();
        // The exact comparison works because MoveTowards ends on the goal instead of passing it.
        // Only x is compared, not height.
        if (transform().Position().x == posGoal.x) {
            // The next waypoint is asked for at once: a staircase is walked without stopping.
            StartCoroutine(IE_FOLLOW(Rand().Range(0.01f, 0.05f)));
            moveEnemy = false;
            SetAnimation(0, "idle", true);
        }
    } else if (!bulletPlayer) {
        WalkStep();
        if (transform().Position().x == posGoal.x) {
            moveEnemy = false;
            SetAnimation(0, "idle", true);
            StartCoroutine(IE_FOLLOW(Rand().Range(2.0f, 5.0f)));
        }
    }
}

void Sc_Enemy::WalkStep() {
    if (!checkWlak) {
        checkWlak = true;
        SetAnimation(0, "walk", true);
    }
    transform().SetPosition(
        Vector3::MoveTowards(transform().Position(), posGoal, spRun * Time().fixedDeltaTime()));
}

// Asks for a goal by floor, side and height; x = 0 counts as "Left". With no goal, another try
// follows in 2 to 5 seconds.
Vector3 Sc_Enemy::SetPos() {
    const Vector3 p = transform().Position();
    const Vector3 goal =
        _enemyManager ? _enemyManager->SetPosEnemy(_Floor, p.x > 0 ? "Right" : "Left", p.y, &gameObject())
                      : kNoGoal;
    if (goal == kNoGoal) {
        StartCoroutine(IE_FOLLOW(Rand().Range(2.0f, 5.0f)));
    } else if (_State != ItemState::Die) {
        // On a staircase the walk starts even if he already stands on the waypoint, because only
        // FixedUpdate's arrival check asks for the next one.
        if (_Step || goal != transform().Position()) moveEnemy = true;
    }
    return goal;
}

// While the agent is invisible or he is busy, for example attacking or jumping, it restarts itself
// with a one-second wait.
engine::Sequence Sc_Enemy::IE_FOLLOW(float t) {
    co_await engine::WaitForSeconds{t};
    const bool free = _State == ItemState::Walk || _State == ItemState::Idle || _State == ItemState::Sit;
    if (!PlayerInvisible() && free) {
        // Arrival leaves this set, so without the reset WalkStep would move him while "idle" still
        // played.
        checkWlak = false;
        posGoal = SetPos();
    } else {
        StartCoroutine(IE_FOLLOW(1));
    }
}

// Creates the sequences without starting them. Holding them all in the vector until the end makes
// `count` separate frames of each kind exist at once, instead of one being freed and reused.
void Sc_Enemy::WarmSequences(int count) {
    std::vector<engine::Sequence> frames;
    // The 14 is the number of sequences added per pass, so a count of 3 reserves 42; keep it in
    // step with the list. A negative count would turn into a huge size.
    frames.reserve(static_cast<size_t>(count) * 14);
    for (int i = 0; i < count; ++i) {
        frames.push_back(IE_FOLLOW(0));
        frames.push_back(IE_FIRE());
        frames.push_back(IE_StandFire());
        frames.push_back(IE_SitFire());
        frames.push_back(IE_FIRE2("Stand"));
        frames.push_back(IE_FIREAGAIN());
        frames.push_back(IE_HandleATTACK());
        frames.push_back(IE_HandleATTACKSIT());
        frames.push_back(IE_HandleJUMP());
        frames.push_back(IE_BULLETPLAYER());
        frames.push_back(IE_AFTERDIE());
        frames.push_back(IE_AFTERDIE2());
        frames.push_back(IE_DEATH());
        frames.push_back(IE_Money());
    }
}

void Sc_Enemy::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("numberEnemy", numberEnemy);
    in.Field("enemyName", enemyName);
    in.Field("_Floor", _Floor);
    in.Choice("_State", _State, kStateNames);
    in.Field("viewPlayer", viewPlayer);
    in.Field("spRun", spRun);
    in.Field("spRot", spRot);
    in.Ref("_Player", _Player);
    in.Ref("skA", skA);
    in.Ref("_Bullets", _Bullets);
    in.RefList("_collider", _collider);
    in.Field("currentAnimation", currentAnimation);
    in.Ref("_manager", _manager);
    in.Ref("_enemyManager", _enemyManager);
    in.Field("_Death", _Death);
    // Shown as the turn about y alone, and worked out only when the inspector wants fields.
    if (in.WantsFields()) in.Value("goalRot", goalRot.EulerAngles().y);
    in.Field("fire", fire);
    in.Field("_Dir", _Dir);
    in.Field("posGoal", posGoal);
    in.Field("moveEnemy", moveEnemy);
    in.Field("bulletPlayer", bulletPlayer);
    in.Field("stateMovePlayer", stateMovePlayer);
    in.Field("_Step", _Step);
    in.Field("_DirStep", _DirStep);
    // Set afresh from the level's row each time he is sent out: read-outs, not settings.
    in.Value("_fire", _fire);
    in.Value("_fireAgain", _fireAgain);
    in.Field("_fireTime", _fireTime);
    in.Value("_bulletPlayer", _bulletPlayer);
    in.Field("_handleEventJump", _handleEventJump);
    in.Field("_handleEventAttack", _handleEventAttack);
    in.Field("_handleEventAttackSit", _handleEventAttackSit);
    in.Field("checkWlak", checkWlak);
    in.Field("posxback", posxback);
    in.Field("firstLook", firstLook);
    in.Field("death", death);
    in.Field("co", co);
}

}  // namespace game
