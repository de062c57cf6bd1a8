/*
 * Turns the per-level tables into the lists a tower is compared with: staircases and walk goals
 * from the enemies' routes, elevator stops and choice bands from the level tables. The public
 * functions map the level through TableRow first, so levels that share a row get the same answers.
 * Nothing is kept between calls.
 */
#include "game/scenes/level_checker_tables.h"

#include <algorithm>

#include "game/enemies/enemy_routes.h"

namespace game::level_tables {

namespace {

// TableRow counts from 0, as its use as an array index below shows, while TableFor is given a
// number counted from 1.
routes::Table TableOf(int level) {
    return routes::TableFor(static_cast<int>(TableRow(level)) + 1);
}

// A table names a staircase by its half, or by "the enemy's own", which is the half whose cell
// or continuation it stands in.
const char* SideName(routes::Side s, bool right) {
    return s == routes::Side::L ? "Left" : s == routes::Side::R ? "Right" : right ? "Right" : "Left";
}

// A negative k means no staircase. Sides are compared as text, so a stair named both ways is
// listed once: k 2 with R, then k 2 as the right half's own, gives the single entry 2, Right.
void AddStair(std::vector<RouteStair>& out, int k, routes::Side s, bool right) {
    if (k < 0) return;
    const char* side = SideName(s, right);
    for (const RouteStair& r : out)
        if (r.entry == k && std::string(r.side) == side) return;
    out.push_back({k, side});
}

}  // namespace

std::vector<RouteStair> RouteStairs(int level) {
    std::vector<RouteStair> out;
    for (const routes::Row& row : TableOf(level)) {
        for (const routes::Cell* cell : {&row.above, &row.below, &row.same.cell})
            for (bool right : {false, true}) {
                const routes::Entry& e = right ? cell->right : cell->left;
                if (e.kind == routes::Kind::Down || e.kind == routes::Kind::Up)
                    AddStair(out, e.k, e.side, right);
            }
        if (!row.same.continues) continue;
        for (bool right : {false, true}) {
            const routes::Continue& c = right ? row.same.right : row.same.left;
            AddStair(out, c.down.k, c.down.side, right);
            AddStair(out, c.up.k, c.up.side, right);
        }
    }
    return out;
}

std::vector<float> WalkGoals(int level, int f, const std::string& side) {
    std::vector<float> out;
    const routes::Row* row = routes::FindRow(TableOf(level), f);
    if (!row) return out;
    auto add = [&out](float x) {
        if (std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
    };
    const bool right = side == "Right";
    // Whichever floor the agent is on: above, below, or this one (a continuation is stairs only).
    for (const routes::Cell* cell : {&row->above, &row->below, &row->same.cell}) {
        if (cell == &row->same.cell && row->same.continues) continue;
        const routes::Entry& e = right ? cell->right : cell->left;
        if (e.kind == routes::Kind::None || e.kind == routes::Kind::Down || e.kind == routes::Kind::Up)
            continue;
        // An entry yields two spots; when both have the same x, add keeps one.
        const routes::Spots spots = routes::SpotsOf(e);
        add(spots.first);
        add(spots.second);
    }
    return out;
}

namespace {

// Only the first count elements of the stop array are in use; the rest must not pass for stops.
std::vector<int> List(const Stops& stops) {
    return {stops.stop.begin(), stops.stop.begin() + static_cast<std::ptrdiff_t>(stops.count)};
}

}  // namespace

std::vector<int> ManagerBaseStops(int level) {
    return List(kEndForms[TableRow(level)].base);
}

std::vector<int> AgentStops(int level) {
    return List(kAgentEndStops[TableRow(level)]);
}

// Level 2 has a band for index 1 only. On level 4's row elevator i lies between edges i and i + 1,
// so n edges serve indexes 0 to n - 2, and the size test keeps the second read in range.
std::optional<Band> ChoiceBand(int level, size_t elevator) {
    if (TableRow(level) == TableRow(2))
        return elevator == 1 ? std::optional<Band>(kLevel2Band) : std::nullopt;
    if (TableRow(level) != TableRow(4) || elevator + 1 >= kBandEdges.size()) return std::nullopt;
    return Band{kBandEdges[elevator], kBandEdges[elevator + 1]};
}

}  // namespace game::level_tables
