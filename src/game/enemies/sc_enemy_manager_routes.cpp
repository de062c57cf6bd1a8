/*
 * Works out where an enemy goes next from a route table, his own floor and side, and where the
 * agent stands. SetPosEnemy picks the table by the saved level, Route picks the cell for an agent
 * above, below or on the same floor, and the cell becomes either a walk goal or, through
 * StairStep, a staircase waypoint. The progress of a staircase walk is kept in the enemy himself
 * (_DirStep, _Step, stateMovePlayer), so asking for a goal is not a plain query: each staircase
 * answer moves him one waypoint on.
 */
#include <charconv>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_step.h"
#include "game/enemies/enemy_routes.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {

using engine::Vector3;
using routes::Entry;
using routes::Kind;
using routes::Side;

// Walk goals have z at -4, so they can never be mistaken for this value.
constexpr Vector3 kNoGoal{0, 0, 0};
/// Depths on a staircase walk: between its middle waypoints he is behind the flight's rail.
constexpr float kStairZ = 1.0f;

// Side::Own follows the side the enemy is on; otherwise the table fixes the staircase, whatever
// his side.
bool OnRight(Side side, bool enemyRight) {
    return side == Side::Own ? enemyRight : side == Side::R;
}

/// "12+" style lines take the counter right after the row's text, without heap work.
void Append(char*& out, char* end, std::string_view text) {
    // Characters that do not fit before `end` are dropped, so a long text is cut short.
    for (char c : text)
        if (out < end) *out++ = c;
}

}  // namespace

Vector3 Sc_EnemyManager::SetPosEnemy(int f, std::string_view str, float y, engine::GameObject* enemy) {
    const int level = Prefs().GetInt(keys::kLevel);
    switch (level) {
        case 1:
            return SetPosEnemyLevel1(f, str, y, enemy);
        case 2:
            return SetPosEnemyLevel2(f, str, y, enemy);
        case 3:
            return SetPosEnemyLevel3(f, str, y, enemy);
        default:
            return level <= 0 ? kNoGoal : Route(4, f, str, y, enemy);
    }
}

Vector3 Sc_EnemyManager::SetPosEnemyLevel1(int f, std::string_view str, float y, engine::GameObject* enemy) {
    return Route(1, f, str, y, enemy);
}

Vector3 Sc_EnemyManager::SetPosEnemyLevel2(int f, std::string_view str, float y, engine::GameObject* enemy) {
    return Route(2, f, str, y, enemy);
}

Vector3 Sc_EnemyManager::SetPosEnemyLevel3(int f, std::string_view str, float y, engine::GameObject* enemy) {
    return Route(3, f, str, y, enemy);
}

// A missing enemy component, agent or table row gives no goal. A `str` other than "Right" counts
// as left.
Vector3 Sc_EnemyManager::Route(int level, int f, std::string_view str, float y, engine::GameObject* enemy) {
    Sc_Enemy* e = enemy ? enemy->GetComponent<Sc_Enemy>() : nullptr;
    const routes::Row* row = routes::FindRow(routes::TableFor(level), f);
    if (!e || !_player || !row) return kNoGoal;
    const bool right = str == "Right";
    const int agentFloor = _player->_Floor;
    if (agentFloor == f && row->same.continues) return SameFloor(*row, right, *e);

    // Floor numbers grow downwards: with the agent on 3 and the enemy on 5, the agent is above
    // him.
    const routes::Cell& cell = agentFloor < f ? row->above : agentFloor > f ? row->below : row->same.cell;
    const Entry& entry = right ? cell.right : cell.left;
    const float agentX = _player->transform().Position().x;
    const float enemyX = enemy->transform().Position().x;
    switch (entry.kind) {
        case Kind::None:
            return kNoGoal;
        case Kind::Walk:
            // A starred walk goal is withheld while he is on a staircase, so it cannot pull him
            // off the flight.
            if (entry.star && e->_Step) return kNoGoal;
            return {entry.x, y, kWalkZ};
        case Kind::Near:
        case Kind::Far: {
            const routes::Spots s = routes::SpotsOf(entry);
            // Near and Far differ only in the spots SpotsOf returns. With the agent at x -1 and
            // the enemy at 2 the first spot is taken; equal x takes the second.
            return {agentX < enemyX ? s.first : s.second, y, kWalkZ};
        }
        case Kind::Centre: {
            const routes::Spots s = routes::SpotsOf(entry);
            // Here the agent is compared with the middle of the building, x 0, not with the enemy.
            return {agentX > 0 ? s.first : s.second, y, kWalkZ};
        }
        case Kind::Down:
            return StairStep(entry.k, OnRight(entry.side, right), true, false, *e);
        case Kind::Up:
            if (row->check) LogCounter(e->stateMovePlayer, "Check");
            return StairStep(entry.k, OnRight(entry.side, right), false, false, *e);
    }
    return kNoGoal;
}

// Carries on a staircase walk already begun when the agent turns up on the enemy's floor. An enemy
// whose _DirStep is empty matches neither direction and gets no goal.
Vector3 Sc_EnemyManager::SameFloor(const routes::Row& row, bool right, Sc_Enemy& e) {
    if (row.checkT) LogCounter(e.stateMovePlayer, "CheckTTTTTTT");
    if (e.stateMovePlayer > 3) {
        char line[64];
        char* out = line;
        Append(out, line + sizeof line, row.finish);
        out = std::to_chars(out, line + sizeof line, e.stateMovePlayer).ptr;
        Print(std::string_view(line, static_cast<size_t>(out - line)));
        // Comes after the print, because it resets the counter being logged.
        EndStairWalk(e);
        return kNoGoal;
    }
    const routes::Continue& c = right ? row.same.right : row.same.left;
    // A negative k means the row has no continuation in that direction.
    if (e._DirStep == "Down" && c.down.k >= 0)
        return StairStep(c.down.k, OnRight(c.down.side, right), true, c.down.keepStep, e);
    if (e._DirStep == "Up" && c.up.k >= 0) {
        if (row.check) LogCounter(e.stateMovePlayer, "Check");
        return StairStep(c.up.k, OnRight(c.up.side, right), false, c.up.keepStep, e);
    }
    return kNoGoal;
}

// Advances the walk by one waypoint. From a counter of -1, four calls return path[0] to path[3]
// and the fifth ends the walk on the next floor. All lookups come before the first change to the
// enemy, so a missing staircase leaves his state as it was.
Vector3 Sc_EnemyManager::StairStep(int k, bool stairRight, bool down, bool keepStep, Sc_Enemy& e) {
    // A staircase the table names but the level lacks is a fault of the level data; the enemy then
    // simply gets no goal and asks again later.
    if (k < 0 || k >= static_cast<int>(_Floors.size()) || !_Floors[static_cast<size_t>(k)]) return kNoGoal;
    const Sc_Floor& owner = *_Floors[static_cast<size_t>(k)];
    engine::GameObject* stairs = stairRight ? owner.stepRight : owner.stepLeft;
    engine::Transform* end = stairs ? stairs->transform().GetChild(down ? 0 : 1) : nullptr;
    const Sc_Step* step = end ? end->gameObject().GetComponent<Sc_Step>() : nullptr;
    if (!step) return kNoGoal;
    // The list names run opposite to the walk: going down reads posUPEnemy, going up reads
    // posDownEnemy.
    const std::vector<Vector3>& path = down ? step->posUPEnemy : step->posDownEnemy;

    e._DirStep = down ? "Down" : "Up";
    if (!keepStep) e._Step = true;
    const int n = ++e.stateMovePlayer;
    if (n == 4) {
        e._DirStep = "";
        e._Step = false;
        e._Floor += down ? 1 : -1;
        e.stateMovePlayer = -1;
        return kNoGoal;
    }
    engine::Transform& t = e.transform();
    // Only the depth jumps here; x and y stay. Waypoint 3 brings him back to the walking depth.
    if (n == 1 || n == 2) {
        const Vector3 p = t.Position();
        t.SetPosition({p.x, p.y, kStairZ});
    } else if (n == 3) {
        const Vector3 p = t.Position();
        t.SetPosition({p.x, p.y, kWalkZ});
    }
    // A path with fewer than four points yields no goal for the rest, yet the counter has moved
    // on, so the walk still ends.
    if (n < 0 || n >= static_cast<int>(path.size())) return kNoGoal;
    return path[static_cast<size_t>(n)];
}

// The floor must change before _DirStep is cleared, since the direction decides whether it goes up
// or down by one.
void Sc_EnemyManager::EndStairWalk(Sc_Enemy& e) {
    if (e._DirStep == "Down") ++e._Floor;
    if (e._DirStep == "Up") --e._Floor;
    e._DirStep = "";
    e._Step = false;
    e.stateMovePlayer = -1;
}

void Sc_EnemyManager::LogCounter(int counter, std::string_view word) {
    char line[32];
    // Twelve characters hold any 32-bit int with its sign, which leaves 20 for the word; 3 and
    // "Check" give "3Check".
    char* out = std::to_chars(line, line + 12, counter).ptr;
    Append(out, line + sizeof line, word);
    Print(std::string_view(line, static_cast<size_t>(out - line)));
}

}  // namespace game
