/*
 * Brings the boss and the gunmen into the level. Gunmen come through floor doors on three
 * channels, 0 to 2, each with a slot that holds its man from his placing behind the door until he
 * has stepped out. A change of floor enters at MakeEnemy, waits in IEORMakeEnemy and asks the
 * floor for a door; a Create call then leads through Place, OpenDoor, StepOut and Freed, which
 * readies a channel for the next man. The sequences sleep between steps, so OpenDoor and StepOut
 * read the slot again after waking, as CheckDeath may have emptied it meanwhile.
 */
#include "game/enemies/sc_enemy_manager.h"

#include <charconv>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/random.h"
#include "game/building/level_referee.h"
#include "game/building/sc_floor.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;

/// `word` followed by numbers, each in decimal after its separator, on the stack.
class Line {
public:
    explicit Line(std::string_view word) { Add(word); }
    Line& Add(std::string_view text) {
        // Text beyond the 64 bytes of the buffer is dropped.
        for (char c : text)
            if (m_n < sizeof m_buf) m_buf[m_n++] = c;
        return *this;
    }
    Line& Add(int v) {
        m_n = static_cast<size_t>(std::to_chars(m_buf + m_n, m_buf + sizeof m_buf, v).ptr - m_buf);
        return *this;
    }
    // The view points into this object's own buffer, so use it within the statement that builds
    // the Line, as the Print calls here do.
    std::string_view View() const { return {m_buf, m_n}; }

private:
    char m_buf[64];
    size_t m_n = 0;
};

}  // namespace

void Sc_EnemyManager::Start() {
    // Read once: makeEnemy1 delays the request after a change of floor, makeEnemy2 the roll for
    // channel 1, makeEnemy3 the repeat on channel 2.
    const level_tables::SpawnDelays& d =
        level_tables::Row(level_tables::kSpawnDelays, Prefs().GetInt(keys::kLevel));
    makeEnemy1 = d.one;
    makeEnemy2 = d.two;
    makeEnemy3 = d.three;
}

int Sc_EnemyManager::BossFloor(int level) {
    return level_tables::BossFloor(level) - 1;  // told with the agent's floor less one
}

int Sc_EnemyManager::EnemiesInPlay() const {
    int n = 0;
    // A shot man counts until his fade ends and his object is switched off, and so does a man
    // still behind his door.
    for (const auto* pool : {&Enemy1, &Enemy2})
        for (const GameObject* o : *pool)
            if (o && o->ActiveInHierarchy() && !o->IsDestroyed() && o->GetComponent<Sc_Enemy>()) ++n;
    return n;
}

bool Sc_EnemyManager::ValidFloor(int f) const {
    return f >= 0 && f < static_cast<int>(_Floors.size()) && _Floors[static_cast<size_t>(f)];
}

GameObject*& Sc_EnemyManager::Slot(int ch) {
    // Returns a reference so callers can fill or clear the slot through it; a channel other than 0
    // or 1 gives enemy3.
    return ch == 0 ? enemy : ch == 1 ? enemy2 : enemy3;
}

// --- Change of floor and the boss ------------------------------------------------------------------

void Sc_EnemyManager::MakeEnemy(int f1, bool b1) {
    const int boss = BossFloor(Prefs().GetInt(keys::kLevel));
    if (f1 == boss) {
        // makeBoss lets him in once; later arrivals on his floor bring gunmen only.
        if (makeBoss) {
            BringBoss();
            makeBoss = false;
        }
        RestartOrMakeEnemy(f1, b1);
    } else if (f1 < boss) {
        RestartOrMakeEnemy(f1, b1);
    }
    // Below the boss floor the street is near: nobody is sent there.
}

void Sc_EnemyManager::BringBoss() {
    if (!_Boss) return;
    // He comes in on the half away from the agent, so the agent sees him walk the floor's width.
    const bool agentLeft = !_player || _player->transform().Position().x <= 0;
    // An agent at x 0 or less, or no agent at all, puts the boss at +kBossEntryX walking left;
    // otherwise both are mirrored. `dir` is where he heads, `from` the side he enters by.
    const float x = agentLeft ? kBossEntryX : -kBossEntryX;
    const char* dir = agentLeft ? "Left" : "Right";
    const char* from = agentLeft ? "Right" : "Left";
    engine::Transform& t = _Boss->transform();
    t.SetPosition({x, t.Position().y, 0});
    t.SetEulerAngles({0, -180, 0});
    Sc_Boss* boss = _Boss->GetComponent<Sc_Boss>();
    if (boss) boss->_Dir = dir;
    _Boss->SetActive(true);
    if (boss) boss->WalkStart(from);
    Print(Line("Boss  ").Add(dir).View());
}

void Sc_EnemyManager::RestartOrMakeEnemy(int f, bool b) {
    // One request at most is pending, and its delay starts afresh: an agent who crosses several
    // floors within makeEnemy1 seconds gets men only for the last.
    StopCoroutine(m_orMakeEnemy);
    m_orMakeEnemy = StartCoroutine(IEORMakeEnemy(f, b));
}

void Sc_EnemyManager::RestartMakeEnemy() {
    StopCoroutine(m_makeEnemy);
    m_makeEnemy = StartCoroutine(IE_MAKEENEMY());
}

// --- Channel requests ------------------------------------------------------------------------------

engine::Sequence Sc_EnemyManager::IEORMakeEnemy(int f, bool b) {
    co_await engine::WaitForSeconds{makeEnemy1};
    // A new floor cancels the pending roll for channel 1; Freed(0) starts another once the next
    // channel 0 man is out.
    StopCoroutine(m_makeEnemy);
    // The limit itself still passes, only a count above it stops. This exit does not retry, unlike
    // the case of two busy slots below.
    if (EnemiesInPlay() > kMaxInPlay || !ValidFloor(f)) co_return;
    bool acted = false;
    if (!enemy) {
        // _Floor and _floorIndex are set together, because IE_MAKEAGAIN later uses one to pick the
        // floor and the other to check that the agent is still there.
        _Floor = f;
        if (_player) _floorIndex = _player->_floorIndex;
        _Floors[static_cast<size_t>(f)]->ChooseDoor(0);
        acted = true;
    }
    if (!enemy3) {
        // The new number outdates every IE_MAKEAGAIN still waiting.
        ++na;
        StartCoroutine(IE_MAKEAGAIN(na));
        acted = true;
    }
    // Both doors busy: this floor is owed an enemy, so come back for it.
    if (!acted) m_orMakeEnemy = StartCoroutine(IEORMakeEnemy(f, b));
}

engine::Sequence Sc_EnemyManager::IE_MAKEAGAIN(int n) {
    co_await engine::WaitForSeconds{makeEnemy3};
    Print(Line("EnemyMaanger 1: ").Add(n).Add(" : ").Add(na).View());
    // `n` is this wait's number. If na went from 4 to 5 during the delay, the wait holding 4 does
    // nothing and the one holding 5 decides, so overlapping waits ask for one door at most.
    if (na == n && _player && _player->_floorIndex == _floorIndex && !enemy3 && ValidFloor(_Floor))
        _Floors[static_cast<size_t>(_Floor)]->ChooseDoor(2);
}

engine::Sequence Sc_EnemyManager::IE_MAKEENEMY() {
    co_await engine::WaitForSeconds{makeEnemy2};
    if (enemy2) co_return;
    // Any roll but 0 ends the sequence without a retry; RestartMakeEnemy has to start it again.
    if (Rand().Range(0, 30) != 0) co_return;
    // A second roll of 0 keeps the agent's last requested floor, others pick a neighbour. At the
    // ends the choice turns inward: from floor 0 both branches give 1, from kLastFloorIndex both
    // give the floor before it.
    int target = _Floor;
    if (Rand().Range(0, 5) != 0) {
        if (Rand().Range(0, 2) == 1)
            target = _Floor + 1 > kLastFloorIndex ? _Floor - 1 : _Floor + 1;
        else
            target = _Floor - 1 < 0 ? _Floor + 1 : _Floor - 1;
    }
    Print(Line("MakeEnemy").Add(_Floor).View());
    MakeEnemy2(target, false);
}

void Sc_EnemyManager::MakeEnemy2(int f, bool /*b*/) {
    // _let is channel 1's gate: shut below when a door is requested, opened again by Freed(1).
    if (EnemiesInPlay() > kMaxInPlay2 || !_let) {
        Print("MakeEnemy11");
        return;
    }
    // Has to come before the gate shuts: with no door there is no step out, and so no Freed(1) to
    // open it.
    if (!ValidFloor(f)) return;
    Print(Line("MakeEnemy:").Add(f).View());
    // Kept counted from one, as Place hands it to the gunman: index 4 is stored as 5.
    _Floor2 = f + 1;
    _let = false;
    _Floors[static_cast<size_t>(f)]->ChooseDoor(1);
}

// --- Placing an enemy at the door -------------------------------------------------------------------

void Sc_EnemyManager::CreateEnemy(GameObject* gm, std::string_view str) {
    Print("CreateEnemy1");
    Place(0, gm, str);
}

void Sc_EnemyManager::CreateEnemy2(GameObject* gm, std::string_view str) {
    Print("CreateEnemy2");
    Place(1, gm, str);
}

void Sc_EnemyManager::CreateEnemy3(GameObject* gm, std::string_view str) {
    Print("CreateEnemy3");
    Place(2, gm, str);
}

void Sc_EnemyManager::Place(int ch, GameObject* gm, std::string_view str) {
    if (_manager && _manager->SpawningEnded()) return;
    if (!gm) return;
    // Members are taken in turn whether or not they still fight: the pools are the level's whole cast.
    const bool second = Rand().Range(0, 2) == 1;
    std::vector<GameObject*>* pool = second ? &Enemy2 : &Enemy1;
    int* index = second ? &indexEnemy2 : &indexEnemy1;
    if (pool->empty()) {  // a level with one kind only
        pool = second ? &Enemy1 : &Enemy2;
        index = second ? &indexEnemy1 : &indexEnemy2;
    }
    if (pool->empty()) return;
    // The indices are exposed through Inspect, so one that does not fit this pool starts again at
    // 0.
    if (*index < 0 || *index >= static_cast<int>(pool->size())) *index = 0;
    GameObject* member = (*pool)[static_cast<size_t>(*index)];
    *index = (*index + 1) % static_cast<int>(pool->size());
    // The turn has already moved on, so an empty or unsuitable entry costs this one request and is
    // not met again until the pool comes round.
    Sc_Enemy* e = member ? member->GetComponent<Sc_Enemy>() : nullptr;
    if (!e) return;

    // OpenDoor and StepOut find their man only through the slot, so it is filled before either
    // starts.
    Slot(ch) = member;
    member->SetActive(true);
    // Comes before the placing below, since a new life starts facing left and would undo the yaw
    // set for a right-hand door.
    e->SetStart();
    const Vector3 door = gm->transform().Position();
    member->transform().SetPosition({door.x, door.y - kDoorDrop, kBehindDoorZ});
    // Counted from one on every channel, which is the numbering BlastFloor compares with.
    e->_Floor = ch == 1 ? _Floor2 : _Floor + 1;
    // `str` must be exactly "Left" or "Right"; it sets the side he steps to and his yaw, 0 being
    // the way the art looks.
    if (str == "Left") {
        StartCoroutine(OpenDoor(ch, gm, _Dis, true));
        member->transform().SetEulerAngles({0, 0, 0});
    } else if (str == "Right") {
        StartCoroutine(OpenDoor(ch, gm, _Dis, false));
        member->transform().SetEulerAngles({0, 180, 0});
    }
}

// --- Door leaves and the step out -----------------------------------------------------------------

engine::Sequence Sc_EnemyManager::IE_OPENDOOR(GameObject* gm, float pos, std::string str) {
    // The numbered entry points only fix the channel: no suffix is 0, "2" is 1, "3" is 2. They are
    // not coroutines themselves, so `str` is compared before it goes out of scope.
    return OpenDoor(0, gm, pos, str == "Left");
}
engine::Sequence Sc_EnemyManager::IE_OPENDOOR2(GameObject* gm, float pos, std::string str) {
    return OpenDoor(1, gm, pos, str == "Left");
}
engine::Sequence Sc_EnemyManager::IE_OPENDOOR3(GameObject* gm, float pos, std::string str) {
    return OpenDoor(2, gm, pos, str == "Left");
}
engine::Sequence Sc_EnemyManager::IE_CLOSEDOOR(GameObject* gm, float t) {
    // Closing touches no slot, so it needs no channel.
    return CloseDoor(gm, t);
}
engine::Sequence Sc_EnemyManager::IE_CLOSEDOOR2(GameObject* gm, float t) {
    return CloseDoor(gm, t);
}
engine::Sequence Sc_EnemyManager::IE_CLOSEDOOR3(GameObject* gm, float t) {
    return CloseDoor(gm, t);
}
engine::Sequence Sc_EnemyManager::IE_OUTENEMYLEFT(float pos) {
    return StepOut(0, pos, true);
}
engine::Sequence Sc_EnemyManager::IE_OUTENEMYRIGHT(float pos) {
    return StepOut(0, pos, false);
}
engine::Sequence Sc_EnemyManager::IE_OUTENEMYLEFT2(float pos) {
    return StepOut(1, pos, true);
}
engine::Sequence Sc_EnemyManager::IE_OUTENEMYRIGHT2(float pos) {
    return StepOut(1, pos, false);
}
engine::Sequence Sc_EnemyManager::IE_OUTENEMYLEFT3(float pos) {
    return StepOut(2, pos, true);
}
engine::Sequence Sc_EnemyManager::IE_OUTENEMYRIGHT3(float pos) {
    return StepOut(2, pos, false);
}

engine::Sequence Sc_EnemyManager::OpenDoor(int ch, GameObject* gm, float pos, bool left) {
    // The reference is held across waits, so the door must outlive the sequence.
    engine::Transform& leaf = gm->transform();
    for (;;) {
        co_await engine::WaitForFixedUpdate{};
        const Vector3 p = leaf.LocalPosition();
        // One unit a second towards negative x: a `pos` of -0.5 takes about half a second.
        // MoveTowards lands exactly on its target, so the test below is sure to end the loop.
        const Vector3 to = Vector3::MoveTowards({p.x, p.y, 0}, {pos, p.y, 0}, Time().fixedDeltaTime());
        leaf.SetLocalPosition({to.x, to.y, 0});
        if (to.x <= pos) break;
    }
    // The leaf stays open for a second and then closes by itself, whatever becomes of the man.
    StartCoroutine(CloseDoor(gm, 1));
    GameObject* e = Slot(ch);
    if (!e) {
        // He was taken out of the slot while the door opened; the channel still has to be released
        // or it would stall.
        Freed(ch);
        co_return;
    }
    Sc_Enemy* scEnemy = e->GetComponent<Sc_Enemy>();
    if (scEnemy) scEnemy->SetAnimation(0, "walk", true);
    const Vector3 p = e->transform().LocalPosition();
    // Brought forward from behind the door to walking depth, and only then is his standing body
    // switched on.
    e->transform().SetLocalPosition({p.x, p.y, kWalkZ});
    if (scEnemy && scEnemy->_collider[0]) scEnemy->_collider[0]->SetEnabled(true);
    StartCoroutine(StepOut(ch, left ? p.x - kStepOut : p.x + kStepOut, left));
}

engine::Sequence Sc_EnemyManager::CloseDoor(GameObject* gm, float t) {
    engine::Transform& leaf = gm->transform();
    float wait = t;
    for (;;) {
        // `t` is how long the leaf stays open; after the first pass the wait drops to 0.01 and the
        // leaf slides by frame time until x is back at 0.
        co_await engine::WaitForSeconds{wait};
        const Vector3 p = leaf.LocalPosition();
        const Vector3 to = Vector3::MoveTowards({p.x, p.y, 0}, {0, 0, 0}, Time().deltaTime());
        leaf.SetLocalPosition({to.x, to.y, 0});
        if (!(to.x < 0)) break;
        wait = 0.01f;
    }
}

engine::Sequence Sc_EnemyManager::StepOut(int ch, float pos, bool left) {
    for (;;) {
        co_await engine::WaitForFixedUpdate{};
        // Read on every step: if CheckDeath cleared the slot, the walk ends here and Freed still
        // runs.
        GameObject* e = Slot(ch);
        if (!e) break;
        engine::Transform& t = e->transform();
        const Vector3 p = t.LocalPosition();
        const Vector3 to = Vector3::MoveTowards(p, {pos, p.y, kWalkZ}, Time().fixedDeltaTime());
        t.SetLocalPosition(to);
        // Still short of `pos` on the side he walks to.
        if (left ? to.x > pos : to.x < pos) continue;
        if (Sc_Enemy* scEnemy = e->GetComponent<Sc_Enemy>()) {
            scEnemy->SetAnimation(0, "idle", true);
            // Until this call he may not look, turn or fire.
            scEnemy->LookFirst();
        }
        // From here he fights on his own and the channel can bring another man while he lives.
        Slot(ch) = nullptr;
        break;
    }
    Freed(ch);
}

void Sc_EnemyManager::Freed(int ch) {
    switch (ch) {
        case 0:
            // Channel 0 does not refill itself: its man being out starts the roll for channel 1.
            // The next channel 0 man comes from IEORMakeEnemy.
            RestartMakeEnemy();
            break;
        case 1:
            _let = true;
            break;
        default:
            // Channel 2 renews itself, as long as the agent stays on the floor.
            ++na;
            StartCoroutine(IE_MAKEAGAIN(na));
            break;
    }
}

void Sc_EnemyManager::WarmSequences() {
    // Each channel may hold a request, a door opening, two leaves closing and a step out at once.
    std::vector<engine::Sequence> frames;
    // All 17 frames, two plus five for each channel, are held together so the frame pool must
    // supply that many at once; they are released on return. The null doors rely on the bodies not
    // running, as no frame is passed to StartCoroutine.
    frames.reserve(32);
    frames.push_back(IEORMakeEnemy(0, true));
    frames.push_back(IE_MAKEENEMY());
    for (int ch = 0; ch < 3; ++ch) {
        frames.push_back(IE_MAKEAGAIN(0));
        frames.push_back(OpenDoor(ch, nullptr, 0, true));
        frames.push_back(CloseDoor(nullptr, 0));
        frames.push_back(CloseDoor(nullptr, 0));
        frames.push_back(StepOut(ch, 0, true));
    }
}

void Sc_EnemyManager::BlastFloor(int f) {
    for (const auto* pool : {&Enemy1, &Enemy2})
        for (GameObject* o : *pool) {
            // Switched-off members still carry the floor of their last life and must not be
            // matched by it.
            if (!o || !o->ActiveInHierarchy()) continue;
            if (auto* e = o->GetComponent<Sc_Enemy>(); e && e->_Floor == f) e->DeathDynamite();
        }
}

void Sc_EnemyManager::CheckDeath(GameObject* gm) {
    if (!gm) return;
    // Only empties the slot. The OpenDoor or StepOut under way notices and calls Freed; calling it
    // here too would release the channel twice. A man already out is in no slot, so nothing
    // changes.
    for (int ch = 0; ch < 3; ++ch)
        if (Slot(ch) == gm) Slot(ch) = nullptr;
}

void Sc_EnemyManager::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_Boss", _Boss);
    in.Ref("_manager", _manager);
    in.RefList("_Floors", _Floors);
    in.Ref("_player", _player);
    in.Field("_Dis", _Dis);
    in.RefList("Enemy1", Enemy1);
    in.RefList("Enemy2", Enemy2);
    in.Field("indexEnemy1", indexEnemy1);
    in.Field("indexEnemy2", indexEnemy2);
    in.Ref("enemy", enemy);
    in.Ref("enemy2", enemy2);
    in.Ref("enemy3", enemy3);
    in.Field("_Floor", _Floor);
    in.Field("_Floor2", _Floor2);
    in.Field("_floorIndex", _floorIndex);
    in.Field("na", na);
    // The level's row sets them when the spawner starts.
    in.Value("makeEnemy1", makeEnemy1);
    in.Value("makeEnemy2", makeEnemy2);
    in.Value("makeEnemy3", makeEnemy3);
    in.Field("makeBoss", makeBoss);
    in.Field("_let", _let);
    // Worked out by walking both pools, so only when fields are wanted.
    if (in.WantsFields()) in.Value("inPlay", EnemiesInPlay());
}

}  // namespace game
