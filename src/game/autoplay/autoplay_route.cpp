// The bot in a level: the pieces it watches, the next goal (a door, the boss's floor, the street),
// the route's next leg and the stick that walks, climbs and rides it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "game/autoplay/autoplay.h"
#include "game/building/sc_door.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_elevator.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_bullet.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"

namespace game::autoplay {

namespace {
// Close enough to where he was sent.
constexpr float kArrived = 0.06f;
// Where he waits for a cabin: this far back from the edge of the slab, out of the way of a cabin
// coming up past it.
constexpr float kWaitBack = 0.45f;
// A staircase end's zone is this wide either side of its middle, with the agent's probe.
constexpr float kOffStairEnd = 0.5f;
// His half width and a little: closer to a slab's edge than this, a passing cabin catches him.
constexpr float kBodyClear = 0.3f;
// A cabin's half width, his head's probe and a margin: nearer its middle a cabin lands on him.
constexpr float kUnderCabin = 0.95f;
// In the cabin once his feet are this near its middle.
constexpr float kCabinMiddle = 0.25f;
// A cabin rests 2 s at a stop; he walks in only while the rest of it lets him get aboard.
constexpr double kBoardWithin = 1.5;
// Under a shaft's cabin within this of its middle, and how fresh a rest must be to walk over it.
constexpr float kShaftClear = 1.0f;
constexpr double kCrossWithin = 0.8;
// Standing this near a cabin's middle he is inside it.
constexpr float kInsideCabin = 0.45f;
// A route is looked at again this often even when nothing seems to have changed.
constexpr double kReplanEvery = 2.0;
}  // namespace

bool Autoplay::GatherLevel() {
    engine::World& w = m_engine.GetWorld();
    m_player = w.FindObjectOfType<Sc_Player>();
    m_manager = w.FindObjectOfType<Sc_GameManager>();
    // The scene's starts have run once a frame has gone by with the agent in it.
    if (!m_player || !m_manager || m_sceneFrame < 2 || !m_map.Build(m_engine, *m_player)) return false;
    m_enemies.clear();
    m_enemyShots.clear();
    m_bossShots.clear();
    for (const auto& o : w.Objects()) {
        if (auto* enemy = o->GetComponent<Sc_Enemy>()) m_enemies.push_back(enemy);
        if (auto* shot = o->GetComponent<Sc_BulletEnemy>()) m_enemyShots.push_back(shot);
        if (auto* shot = o->GetComponent<Sc_BulletBoss>()) m_bossShots.push_back(shot);
    }
    m_shooterSeen.assign(m_enemies.size(), 0);
    m_bossSeen = false;
    const auto* spawner = w.FindObjectOfType<Sc_EnemyManager>();
    m_boss = spawner && spawner->_Boss ? spawner->_Boss->GetComponent<Sc_Boss>() : nullptr;
    m_bossFloor = m_boss ? m_boss->endLevel : -1;
    m_map.SetDangerFloors(w.FindObjectOfType<Sc_DynamiteManager>());
    m_goal.assign(m_map.Stretches().size(), 0);
    m_planned = false;
    m_leg = {};  // the last level's leg names that level's cabins and stretches
    m_restedAt.assign(m_map.Elevators().size(), -1);
    m_moving.assign(m_map.Elevators().size(), 1);
    m_committed = false;
    m_exiting = false;
    m_usedInvisible = false;
    m_wasDead = false;
    m_gathered = true;
    if (m_trace)
        std::fprintf(
            stderr,
            "bot gathered %zu enemies, %zu and %zu shots, %zu stretches, %zu cabins, %zu doors, %zu stairs\n",
            m_enemies.size(), m_enemyShots.size(), m_bossShots.size(), m_map.Stretches().size(),
            m_map.Elevators().size(), m_map.Doors().size(), m_map.Stairs().size());
    return true;
}

bool Autoplay::Free() const {
    const Sc_Player& p = *m_player;
    return p.movePlayer && p.stateStep.empty() && !p._Death && !p.winPlayer && !p.loseFall && m_manager->Move;
}

int Autoplay::Riding() const {
    if (!m_player->onElevator) return -1;
    // The cabin's collider sits two or three levels below its elevator. His feet find it while he
    // still stands on the slab's edge; he rides once he is well inside.
    const engine::Transform* t = m_player->transform().Parent();
    for (int up = 0; t && up < 3; ++up, t = t->Parent())
        if (const auto* e = t->gameObject().GetComponent<Sc_Elevator>()) {
            const int i = m_map.ElevatorIndex(e);
            if (i < 0) return -1;
            const MapElevator& m = m_map.Elevators()[static_cast<size_t>(i)];
            const float dx = m_player->transform().Position().x - m.x;
            // A cabin resting on a slab that runs on under it is only floor to walk over.
            if (!e->move && m_map.StretchAt(m_player->_Floor, m.x, 0) >= 0) return -1;
            return std::fabs(dx) < kInsideCabin ? i : -1;
        }
    return -1;
}

void Autoplay::PlayLevel() {
    if (static_cast<double>(m_frame - m_levelStartFrame) > m_settings.levelSeconds * 60) {
        EndLevel(false, "no way on found in time");
        return;
    }
    const bool dead = m_manager->_Death;
    if (dead && !m_wasDead) {
        ++m_level.deaths;
        Trace("death");
    }
    m_wasDead = dead;
    WatchCabins();
    WatchShooters();
    if (!Free()) {
        m_committed = false;
        m_exiting = false;
        return;
    }
    const bool reacting = React();
    if (reacting != m_reacting) {
        m_reacting = reacting;
        Trace(reacting ? "react" : "calm");
    }
    if (reacting) return;
    Replan();
    FollowLeg();
}

namespace {
// Bullets live in their shooter's pool, filled when the shooter is first switched on.
template <typename Shot>
void CollectShots(const engine::Transform& t, std::vector<Shot*>& out) {
    if (auto* shot = t.gameObject().GetComponent<Shot>())
        if (std::find(out.begin(), out.end(), shot) == out.end()) out.push_back(shot);
    for (int i = 0; i < t.ChildCount(); ++i) CollectShots(*t.GetChild(i), out);
}
}  // namespace

void Autoplay::WatchShooters() {
    for (size_t i = 0; i < m_enemies.size(); ++i) {
        if (m_shooterSeen[i] || !m_enemies[i]->gameObject().ActiveInHierarchy()) continue;
        m_shooterSeen[i] = 1;
        CollectShots(m_enemies[i]->transform(), m_enemyShots);
    }
    if (m_boss && !m_bossSeen && !m_player->dieBoss && m_boss->gameObject().ActiveInHierarchy()) {
        m_bossSeen = true;
        CollectShots(m_boss->transform(), m_bossShots);
    }
}

void Autoplay::WatchCabins() {
    const double now = m_engine.Time().time();
    for (size_t i = 0; i < m_map.Elevators().size(); ++i) {
        const bool moving = m_map.Elevators()[i].elevator->move;
        if (!moving && m_moving[i]) m_restedAt[i] = now;
        m_moving[i] = moving ? 1 : 0;
    }
}

void Autoplay::Replan() {
    const Sc_Player& p = *m_player;
    // Leaving a cabin he walks on until the slab is under him; a new route from the edge could
    // leave him standing there as it moves off.
    if (m_exiting) {
        if (!p.onGround || p.onElevator) return;
        m_exiting = false;
    }
    const int riding = Riding();
    int doorsLeft = 0;
    for (const MapDoor& d : m_map.Doors()) doorsLeft += d.door->open ? 1 : 0;
    const bool bossPending = m_boss && !p.dieBoss && m_bossFloor >= 0;
    const double now = m_engine.Time().time();
    const bool boarding = m_leg.kind == Leg::Kind::Ride && riding < 0 && m_committed;
    if (m_planned && p._Floor == m_planFloor && riding == m_planRiding && doorsLeft == m_planDoors &&
        bossPending == m_planBoss && (boarding || now - m_planTime < kReplanEvery))
        return;
    m_planned = true;
    m_planFloor = p._Floor;
    m_planRiding = riding;
    m_planDoors = doorsLeft;
    m_planBoss = bossPending;
    m_planTime = now;

    std::fill(m_goal.begin(), m_goal.end(), 0);
    m_goalIsDoor = false;
    for (const MapDoor& d : m_map.Doors()) {
        if (!d.door->open || d.stretch < 0 || m_map.Dangerous(d.floor)) continue;
        m_goal[static_cast<size_t>(d.stretch)] = 1;
        m_goalIsDoor = true;
    }
    if (!m_goalIsDoor) {
        const int floor = bossPending ? m_bossFloor : p.endFloor;
        for (size_t s = 0; s < m_map.Stretches().size(); ++s)
            if (m_map.Stretches()[s].floor == floor) m_goal[s] = 1;
    }
    const float px = p.transform().Position().x;
    const int from = riding >= 0 ? -1 : m_map.StretchAt(p._Floor, px);
    int ridingFloor = 0;
    if (riding >= 0) {
        const MapElevator& m = m_map.Elevators()[static_cast<size_t>(riding)];
        ridingFloor = m_map.StopFloor(m, m.elevator->index_Floor);
    }
    m_map.SetStartX(px);
    float cost = 0;
    const Leg leg = m_map.FirstLeg(from, riding, ridingFloor, m_goal, cost);
    // A boarding under way keeps its cabin unless the new route leaves by another.
    if (!(m_committed && leg.kind == Leg::Kind::Ride && leg.elevator == m_leg.elevator)) m_committed = false;
    const bool changed = leg.kind != m_leg.kind || leg.to != m_leg.to || leg.floor != m_leg.floor;
    m_leg = leg;
    if (changed) Trace("leg");
}

bool Autoplay::CrossingBlocked(float from, float to) const {
    // Where a shaft ends on a slab, a cabin coming down there lands on whoever stands under it:
    // he crosses only while it rests at his floor, fresh, or is two stops away or more.
    const int floor = m_player->_Floor;
    const double now = m_engine.Time().time();
    for (size_t i = 0; i < m_map.Elevators().size(); ++i) {
        const MapElevator& m = m_map.Elevators()[i];
        const float lo = m.x - kShaftClear, hi = m.x + kShaftClear;
        if (from >= lo && from <= hi) continue;  // already under it: out is the way
        if (std::max(from, to) < lo || std::min(from, to) > hi) continue;
        const int stop = floor - m.firstFloor;
        if (stop < 0 || stop > m.elevator->max_Floor + 1 || m_map.StretchAt(floor, m.x, 0) < 0) continue;
        const int cabin = m.elevator->index_Floor;
        const bool restingHere =
            !m.elevator->move && cabin == stop && m_restedAt[i] >= 0 && now - m_restedAt[i] < kCrossWithin;
        if (!restingHere && std::abs(cabin - stop) < 2) return true;
    }
    return false;
}

void Autoplay::WalkTo(float x) {
    const float px = m_player->transform().Position().x;
    const float dx = x - px;
    if (std::fabs(dx) < kArrived) return Stick(0, 0);
    if (CrossingBlocked(px, x)) {
        // Wait beside the shaft, facing it.
        return Stick(0, 0);
    }
    // Crouched he only turns; up first. On a staircase's lower end the stick up would climb it:
    // a jump on the spot stands him up there instead.
    if (m_player->sit && !m_player->onElevator) {
        if (!m_player->onPDown) return Stick(0, 1);
        if (Press("Jump")) return Stick(0, 0);
        return Stick(0, 0);
    }
    Stick(dx > 0 ? 1.0f : -1.0f, 0);
}

bool Autoplay::CabinWaiting() const {
    if (m_leg.kind != Leg::Kind::Ride || m_leg.elevator < 0 ||
        static_cast<size_t>(m_leg.elevator) >= m_map.Elevators().size() || Riding() >= 0)
        return false;
    if (m_committed) return true;
    const size_t i = static_cast<size_t>(m_leg.elevator);
    const MapElevator& m = m_map.Elevators()[i];
    const bool here = !m.elevator->move && m_map.StopFloor(m, m.elevator->index_Floor) == m_player->_Floor;
    return here && m_restedAt[i] >= 0 && m_engine.Time().time() - m_restedAt[i] < kBoardWithin;
}

void Autoplay::FollowLeg() {
    const Sc_Player& p = *m_player;
    switch (m_leg.kind) {
        case Leg::Kind::None:
            return Stick(0, 0);
        case Leg::Kind::Walk:
            return AtGoal();
        case Leg::Kind::StairDown:
            if (p.onPUp) return Stick(0, -1);
            return WalkTo(m_leg.x);
        case Leg::Kind::StairUp:
            if (p.onPDown && !p.sit) return Stick(0, 1);
            return WalkTo(m_leg.x);
        case Leg::Kind::Ride: {
            const MapElevator& m = m_map.Elevators()[static_cast<size_t>(m_leg.elevator)];
            if (m_exiting) return Stick(m_exitWay, 0);
            if (Riding() == m_leg.elevator) return Ride(m);
            return Board(m);
        }
    }
}

void Autoplay::Board(const MapElevator& m) {
    const Sc_Player& p = *m_player;
    const Sc_Elevator& el = *m.elevator;
    const float px = p.transform().Position().x;
    const double now = m_engine.Time().time();
    const double restedAt = m_restedAt[static_cast<size_t>(&m - m_map.Elevators().data())];
    const bool here = !el.move && m_map.StopFloor(m, el.index_Floor) == p._Floor;
    if (m_committed) {
        if (p.onElevator) {
            if (std::fabs(px - m.x) < kCabinMiddle) return Stick(0, 0);
            return Stick(m.x > px ? 1.0f : -1.0f, 0);
        }
        if (here) return Stick(m.x > px ? 1.0f : -1.0f, 0);
        m_committed = false;  // it left before he got there: back to the edge
    }
    const int s = m_map.StretchAt(p._Floor, px);
    if (m_trace && m_frame % 120 == 0)
        std::fprintf(stderr,
                     "board: stop %d move %d clk %d rested %.2f now %.2f here %d walkIn %.2f sit %d\n",
                     el.index_Floor, el.move, el.clk, restedAt, now, here,
                     std::fabs(px - m.x) / m_map.WalkSpeed(), p.sit);
    if (s < 0) return Stick(0, 0);
    const float edge = WaitSpot(m, s, px < m.x);
    const double walkIn = std::fabs(px - m.x) / m_map.WalkSpeed();
    if (here && restedAt >= 0 && now - restedAt + walkIn < kBoardWithin) {
        // Up from a crouch first; the walk in starts the frame after.
        if (p.sit) return Stick(0, 1);
        m_committed = true;
        return Stick(m.x > px ? 1.0f : -1.0f, 0);
    }
    WalkTo(edge);
}

float Autoplay::WaitSpot(const MapElevator& m, int stretch, bool left) const {
    // Near the shaft, but with his body clear of both edges of the slab (a cabin passing an edge
    // pushes whatever hangs over it), and out from under any other cabin that comes down onto
    // this slab: the narrow slabs between two shafts leave only a hand's breadth.
    const Stretch& st = m_map.Stretches()[static_cast<size_t>(stretch)];
    const float lo = st.left + kBodyClear, hi = st.right - kBodyClear;
    if (lo >= hi) return (st.left + st.right) * 0.5f;
    float x = std::clamp(left ? st.right - kWaitBack : st.left + kWaitBack, lo, hi);
    for (const MapElevator& other : m_map.Elevators()) {
        if (&other == &m || m_map.StretchAt(st.floor, other.x, 0) != stretch) continue;
        const int stop = st.floor - other.firstFloor;
        if (stop < 0 || stop > other.elevator->max_Floor + 1) continue;  // no shaft of it here
        if (std::fabs(x - other.x) >= kUnderCabin) continue;
        const float out = left ? other.x - kUnderCabin : other.x + kUnderCabin;
        const float away = left ? other.x + kUnderCabin : other.x - kUnderCabin;
        if (out >= lo && out <= hi)
            x = out;
        else if (away >= lo && away <= hi)
            x = away;
    }
    // Nor on a staircase's end: there the crouch a shot asks for, or standing up after it, takes
    // him down or up the stairs. Towards the shaft first, away from it if there is no room.
    for (const MapStair& stair : m_map.Stairs()) {
        const float end = stair.upperStretch == stretch   ? stair.upperX
                          : stair.lowerStretch == stretch ? stair.lowerX
                                                          : 1e9f;
        if (std::fabs(x - end) >= kOffStairEnd) continue;
        const float toward = left ? end + kOffStairEnd : end - kOffStairEnd;
        const float back = left ? end - kOffStairEnd : end + kOffStairEnd;
        x = toward >= lo && toward <= hi ? toward : std::clamp(back, lo, hi);
    }
    return x;
}

void Autoplay::Ride(const MapElevator& m) {
    const Sc_Elevator& el = *m.elevator;
    const int target = m_leg.floor;
    const int at = m_map.StopFloor(m, el.index_Floor);
    const float way = target > at ? -1.0f : 1.0f;  // the stick down sends the cabin down
    if (el.move) return Stick(0, at == target ? 0.0f : way);
    if (at != target) return Stick(0, way);
    // There: off on the side the route goes on from.
    m_exiting = true;
    const Stretch& to = m_map.Stretches()[static_cast<size_t>(m_leg.to)];
    m_exitWay = (to.left + to.right) * 0.5f > m.x ? 1.0f : -1.0f;
    Stick(m_exitWay, 0);
}

void Autoplay::AtGoal() {
    const Sc_Player& p = *m_player;
    if (!m_goalIsDoor) return Stick(0, 0);
    if (p.onDLeft || p.onDRight) return Stick(0, 1);
    const float px = p.transform().Position().x;
    const int here = m_map.StretchAt(p._Floor, px);
    const MapDoor* best = nullptr;
    for (const MapDoor& d : m_map.Doors())
        if (d.door->open && d.stretch == here && (!best || std::fabs(d.x - px) < std::fabs(best->x - px)))
            best = &d;
    if (best) return WalkTo(best->x);
    Stick(0, 0);
}

}  // namespace game::autoplay
