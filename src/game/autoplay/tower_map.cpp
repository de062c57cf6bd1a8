/*
 * Turns a loaded level into a graph of walkable stretches joined by stairs and elevator shafts,
 * and searches it for the first move of the cheapest route. Build has to run first: it copies the
 * floor heights, probes the physics world for ground, then files doors and stairs against the
 * stretches found, so probing must precede the object scan. FirstLeg is a shortest-path search in
 * seconds over arrays sized by Build, using the start position and charges set beforehand. Build
 * resets the whole map, so both must be set again after it. Floor numbers grow downwards.
 */
#include "game/autoplay/tower_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "game/building/sc_door.h"
#include "game/building/sc_dynamite.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_step.h"
#include "game/player/sc_player.h"

namespace game::autoplay {

namespace {
// The ground is looked for this far below a floor's height, inside its slab, every kProbeStep.
constexpr float kProbeDepth = 0.1f;
constexpr float kProbeRadius = 0.04f;
constexpr float kProbeStep = 0.05f;
constexpr float kProbeFrom = -7.3f;
constexpr float kProbeTo = 7.3f;
// A stretch ending this close to a shaft's middle borders it.
constexpr float kShaftNear = 0.45f;
constexpr float kShaftFar = 1.4f;
// The route's clock: what a staircase and a ride cost beyond his walk.
constexpr float kStairSeconds = 3.0f;
constexpr float kBoardSeconds = 3.0f;
constexpr float kStopSeconds = 2.4f;
constexpr float kInfinite = std::numeric_limits<float>::infinity();
}  // namespace

// Floors outside the table take its nearest end: with heights for floors 0 to 6, k = 9 gives floor
// 6's height. The empty table is caught first because the clamp's upper bound would be -1, below
// its lower one.
float TowerMap::FloorY(int k) const {
    if (m_floorY.empty()) return 0;
    return m_floorY[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(m_floorY.size()) - 1))];
}

int TowerMap::StretchAt(int floor, float x, float slack) const {
    if (floor < 0 || floor >= static_cast<int>(m_byFloor.size())) return -1;
    int best = -1;
    // Starting at the slack lets one comparison refuse what is too far and keep the nearest. With
    // stretches [-7, -1] and [1, 7], x = 0.8 has gaps 1.8 and 0.2, so a slack of 0.3 picks the
    // second, while x = 0 gives -1.
    float bestGap = slack;
    for (int s : m_byFloor[static_cast<size_t>(floor)]) {
        const Stretch& st = m_stretches[static_cast<size_t>(s)];
        const float gap = x < st.left ? st.left - x : (x > st.right ? x - st.right : 0.0f);
        if (gap <= bestGap) {
            bestGap = gap;
            best = s;
        }
    }
    return best;
}

int TowerMap::ElevatorIndex(const Sc_Elevator* e) const {
    for (size_t i = 0; i < m_elevators.size(); ++i)
        if (m_elevators[i].elevator == e) return static_cast<int>(i);
    return -1;
}

void TowerMap::ProbeFloors(engine::Engine& e, const Sc_Player& player) {
    const uint32_t ground = player.whatIsGround[Sc_Player::kGround];
    m_byFloor.assign(m_floorY.size(), {});
    // The row's few candidates are gathered once: asking the world for every circle walked all of
    // its colliders each time while none had been filed yet (the map is made before the first step).
    std::vector<engine::Collider2D*> near;
    near.reserve(64);
    for (size_t k = 0; k < m_floorY.size(); ++k) {
        const float y = m_floorY[k] - kProbeDepth;
        e.Physics().CollidersNear({kProbeFrom - 2 * kProbeRadius, y - 2 * kProbeRadius,
                                   kProbeTo + 2 * kProbeRadius, y + 2 * kProbeRadius},
                                  ground, near);
        bool inside = false;
        float from = 0;
        const int samples = static_cast<int>((kProbeTo - kProbeFrom) / kProbeStep) + 1;
        // The pass at i == samples is never solid, which closes a stretch still open at the right
        // end of the row.
        for (int i = 0; i <= samples; ++i) {
            const float x = kProbeFrom + static_cast<float>(i) * kProbeStep;
            const bool solid = i < samples && std::any_of(near.begin(), near.end(), [&](const engine::Collider2D* c) {
                                   return c->OverlapsCircle({x, y}, kProbeRadius);
                               });
            if (solid && !inside) from = x;
            if (!solid && inside) {
                m_byFloor[k].push_back(static_cast<int>(m_stretches.size()));
                // The right edge is the last solid sample, one step back. Ground at samples 10 to
                // 20 starts at -6.8, is closed at sample 21 (-6.25) and ends at -6.3.
                m_stretches.push_back({static_cast<int>(k), from, x - kProbeStep});
            }
            inside = solid;
        }
    }
}

bool TowerMap::Build(engine::Engine& e, Sc_Player& player) {
    if (player.posFloor.empty()) return false;
    *this = TowerMap{};
    // The lower limit keeps the search's division by walking speed finite.
    m_walkSpeed = std::max(player.spRun, 0.1f);
    // Floors below endFloor are left out: endFloor 6 with twelve heights keeps floors 0 to 6.
    const int last = std::min(player.endFloor, static_cast<int>(player.posFloor.size()) - 1);
    m_floorY.assign(player.posFloor.begin(), player.posFloor.begin() + last + 1);
    ProbeFloors(e, player);

    // Picks the floor with the nearest height, the lower number on a tie. With heights 10, 7 and
    // 4, y = 5.8 is floor 1.
    auto floorOf = [this](float y) {
        int best = 0;
        for (size_t k = 1; k < m_floorY.size(); ++k)
            if (std::fabs(m_floorY[k] - y) < std::fabs(m_floorY[static_cast<size_t>(best)] - y))
                best = static_cast<int>(k);
        return best;
    };
    for (const auto& object : e.GetWorld().Objects()) {
        if (object->IsDestroyed()) continue;
        if (auto* el = object->GetComponent<Sc_Elevator>(); el && el->state != "Menu" && el->Elevator)
            m_elevators.push_back({el, el->Elevator->Position().x, floorOf(el->posStart)});
        if (auto* door = object->GetComponent<Sc_Door>()) {
            const int f = floorOf(door->posLeft.y);
            // A door with no stretch within the slack is still listed, with stretch -1, so users
            // must check it before indexing.
            m_doors.push_back({door, f, door->posLeft.x, StretchAt(f, door->posLeft.x)});
        }
        if (auto* step = object->GetComponent<Sc_Step>(); step && !step->posUP.empty()) {
            // The upper end: its partner is the lower end of the same flight, its path's far end.
            const engine::Vector3 at = object->transform().Position();
            MapStair s;
            s.upperFloor = floorOf(at.y - 0.3f);
            s.upperX = at.x;
            s.lowerX = step->posUP.back().x;
            s.upperStretch = StretchAt(s.upperFloor, s.upperX);
            s.lowerStretch = StretchAt(s.upperFloor + 1, s.lowerX);
            // A flight missing either stretch is dropped. That also covers an upper end on the
            // last floor, since StretchAt returns -1 for the floor beyond it.
            if (s.upperStretch >= 0 && s.lowerStretch >= 0) m_stairs.push_back(s);
        }
    }
    const size_t n = m_stretches.size();
    m_dist.assign(n, kInfinite);
    m_prev.assign(n, -1);
    m_via.assign(n, {});
    m_done.assign(n, 0);
    m_arrivalX.assign(n, 0);
    return !m_stretches.empty();
}

void TowerMap::SetDangerFloors(const Sc_DynamiteManager* dynamite) {
    m_dynamite = dynamite;
}

// The two lists are paired by index up to the shorter one, and a null charge doesn't count. They
// are read afresh at each call, so changes in the manager show without another SetDangerFloors.
bool TowerMap::Dangerous(int floor) const {
    if (!m_dynamite) return false;
    const size_t n = std::min(m_dynamite->_Floors.size(), m_dynamite->_dynamites.size());
    for (size_t i = 0; i < n; ++i)
        if (m_dynamite->_Floors[i] == floor && m_dynamite->_dynamites[i]) return true;
    return false;
}

int TowerMap::ShaftSide(const MapElevator& m, int floor, bool left) const {
    if (floor < 0 || floor >= static_cast<int>(m_byFloor.size())) return -1;
    for (int s : m_byFloor[static_cast<size_t>(floor)]) {
        const Stretch& st = m_stretches[static_cast<size_t>(s)];
        // A cabin's lowest stop may rest on a slab that runs on under the shaft: off either side.
        if (st.left < m.x && st.right > m.x) return s;
        // The distance is negative for a stretch on the other side, which the range test then
        // refuses. For a shaft at x = 2, a left stretch ending at 1.2 gives 0.8 and fits; one
        // ending at 0.2 gives 1.8 and is too far.
        const float d = left ? m.x - st.right : st.left - m.x;
        if (d >= kShaftNear && d <= kShaftFar) return s;
    }
    return -1;
}

Leg TowerMap::FirstLeg(int from, int riding, int ridingFloor, const std::vector<uint8_t>& goal, float& cost) {
    const size_t n = m_stretches.size();
    // m_via and m_arrivalX need no reset: they are read only for stretches whose distance was set
    // during this search.
    std::fill(m_dist.begin(), m_dist.end(), kInfinite);
    std::fill(m_prev.begin(), m_prev.end(), -1);
    std::fill(m_done.begin(), m_done.end(), 0);
    cost = kInfinite;
    // Where he stands on each stretch as the search reaches it, for the walking part of a cost.
    auto walk = [this](float a, float b) { return std::fabs(a - b) / m_walkSpeed; };
    std::vector<float>& at = m_arrivalX;

    // Keeps an offer only if it is strictly cheaper, and ignores stretch -1 so that ShaftSide's
    // result can be passed straight in.
    auto relax = [&](int to, float d, int prev, const Leg& leg, float x) {
        if (to < 0 || d >= m_dist[static_cast<size_t>(to)]) return;
        m_dist[static_cast<size_t>(to)] = d;
        m_prev[static_cast<size_t>(to)] = prev;
        m_via[static_cast<size_t>(to)] = leg;
        at[static_cast<size_t>(to)] = x;
    };
    auto rides = [&](int e, int fromFloor, float start, int prev) {
        const MapElevator& m = m_elevators[static_cast<size_t>(e)];
        const int top = m.firstFloor, bottom = m.firstFloor + m.elevator->max_Floor;
        for (int g = top; g <= bottom; ++g) {
            // Boarding from a stretch and leaving at the same floor is pointless, but someone
            // already in the cabin (prev -1) may step out where he is.
            if (g == fromFloor && prev >= 0) continue;
            // A floor with a charge is no place to leave the cabin, except the lowest floor of the
            // map.
            if (Dangerous(g) && g != static_cast<int>(m_byFloor.size()) - 1) continue;
            // The extra stop prices getting out: floor 3 to floor 5 costs 2.4 * 3 = 7.2 seconds.
            const float d = start + kStopSeconds * static_cast<float>(std::abs(g - fromFloor) + 1);
            for (bool left : {true, false}) {
                const int s = ShaftSide(m, g, left);
                relax(s, d, prev, {Leg::Kind::Ride, s, e, g, m.x}, m.x);
            }
        }
    };

    if (riding >= 0) {
        // With no previous stretch, these rides become the first legs themselves when the route is
        // traced back.
        rides(riding, ridingFloor, 0, -1);
    } else if (from >= 0) {
        m_dist[static_cast<size_t>(from)] = 0;
        m_via[static_cast<size_t>(from)] = {Leg::Kind::Walk, from, -1, 0, 0};
        at[static_cast<size_t>(from)] = m_startX;
    }
    for (;;) {
        int u = -1;
        // Settles the cheapest open stretch by a plain scan. Costs are never negative, so a
        // settled distance can't be improved later.
        for (size_t i = 0; i < n; ++i)
            if (!m_done[i] && m_dist[i] < kInfinite && (u < 0 || m_dist[i] < m_dist[static_cast<size_t>(u)]))
                u = static_cast<int>(i);
        // Nothing reachable is left: the default leg has kind None and cost stays infinite.
        if (u < 0) return {};
        m_done[static_cast<size_t>(u)] = 1;
        const float du = m_dist[static_cast<size_t>(u)];
        const float xu = at[static_cast<size_t>(u)];
        // Tested on settling rather than on first reach, because until then a cheaper way may
        // still turn up.
        if (goal[static_cast<size_t>(u)]) {
            cost = du;
            int v = u;
            // Walks back to the stretch entered by the first move. For a route 2, 5, 9 from
            // stretch 2, it stops at 5 and returns the leg into 5. If the start itself is a goal,
            // its Walk leg comes back at cost 0.
            while (m_prev[static_cast<size_t>(v)] >= 0 && m_prev[static_cast<size_t>(v)] != from)
                v = m_prev[static_cast<size_t>(v)];
            return m_via[static_cast<size_t>(v)];
        }
        const Stretch& su = m_stretches[static_cast<size_t>(u)];
        for (const MapStair& s : m_stairs) {
            if (s.upperStretch == u)
                relax(s.lowerStretch, du + walk(xu, s.upperX) + kStairSeconds, u,
                      {Leg::Kind::StairDown, s.lowerStretch, -1, s.upperFloor + 1, s.upperX}, s.lowerX);
            if (s.lowerStretch == u)
                relax(s.upperStretch, du + walk(xu, s.lowerX) + kStairSeconds, u,
                      {Leg::Kind::StairUp, s.upperStretch, -1, s.upperFloor, s.lowerX}, s.upperX);
        }
        for (size_t e = 0; e < m_elevators.size(); ++e) {
            const MapElevator& m = m_elevators[e];
            if (ShaftSide(m, su.floor, true) != u && ShaftSide(m, su.floor, false) != u) continue;
            const int top = m.firstFloor, bottom = m.firstFloor + m.elevator->max_Floor;
            if (su.floor < top || su.floor > bottom) continue;
            // The walk to the shaft and boarding are paid before the ride: 3 units at speed 2,
            // then one floor, make 1.5 + 3 + 4.8 = 9.3 seconds.
            rides(static_cast<int>(e), su.floor, du + walk(xu, m.x) + kBoardSeconds, u);
        }
    }
}

}  // namespace game::autoplay
