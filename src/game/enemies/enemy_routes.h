#pragma once
/// The route tables the enemy manager answers enemies from: one for each of levels 1, 2 and 3 and
/// one for level 4 and up. A row covers one or more floor ranges and gives, for the agent above,
/// below or on the same floor, either a cell (a walk goal, a staircase step, a spot relative to the
/// agent, or nothing; per half of the building where the halves differ) or, on the same floor, the
/// continuation of a staircase walk already begun. The rows are written one per line in
/// enemy_routes.cpp so they can be read against the level designs row by row.
///
/// Ownership: constant tables with static storage; nothing here touches a scene.

#include <array>
#include <climits>
#include <cstdint>
#include <span>
#include <string_view>

namespace game::routes {

enum class Kind : uint8_t { None, Walk, Down, Up, Near, Far, Centre };
/// Which staircase of a `_Floors` entry: the enemy's own half, or the left or right one.
enum class Side : uint8_t { Own, L, R };

/// One answer for one half of the building.
struct Entry {
    Kind kind = Kind::None;
    float x = 0;        // Walk
    bool star = false;  // Walk: no goal while the enemy is on a staircase
    int k = 0;          // Down, Up: the `_Floors` entry owning the staircase
    Side side = Side::Own;
};

/// The answer for an enemy on the left half and on the right half.
struct Cell {
    Entry left, right;
    constexpr Cell(Entry both = {}) : left(both), right(both) {}
    constexpr Cell(Entry l, Entry r) : left(l), right(r) {}
};

/// A staircase a same-floor request carries a walk on along; k < 0 for none.
struct Stair {
    int k = -1;
    Side side = Side::Own;
    bool keepStep = false;  // the ° mark: the step leaves the enemy's `_Step` as it is
};

/// Where a walk already going down or up carries on, for one half.
struct Continue {
    Stair down, up;
};

/// The same-floor column: a plain cell, or the continuation of a staircase walk.
struct SameCell {
    bool continues = false;
    Cell cell;
    Continue left, right;
    constexpr SameCell(Cell c = {}) : cell(c) {}
    constexpr SameCell(Entry both) : cell(both) {}
    constexpr SameCell(Continue l, Continue r) : continues(true), left(l), right(r) {}
};

struct Range {
    int lo = INT_MIN, hi = INT_MIN;  // both ends included; an unused range matches nothing
    constexpr bool Holds(int f) const { return lo != INT_MIN && f >= lo && f <= hi; }
};

struct Row {
    std::array<Range, 3> floors;
    Cell above, below;
    SameCell same;
    bool check = false;            // "<counter>Check" before an ascending step
    bool checkT = false;           // "<counter>CheckTTTTTTT" first thing on a same-floor request
    std::string_view finish = {};  // written with the counter when a same-floor request ends a walk

    bool Holds(int f) const { return floors[0].Holds(f) || floors[1].Holds(f) || floors[2].Holds(f); }
};

using Table = std::span<const Row>;

/// The two walk goals of a cell that depends on where the agent stands: Near and Far give the
/// first when the agent is left of the enemy, Centre when the agent is right of the middle; the
/// second otherwise. Walk cells give their own x (both the same).
struct Spots {
    float first, second;
};
constexpr Spots SpotsOf(const Entry& e) {
    switch (e.kind) {
        case Kind::Near:
            return {1.8f, 5.4f};
        case Kind::Far:
            return {-5.4f, 5.4f};
        case Kind::Centre:
            return {5.4f, -5.4f};
        default:
            return {e.x, e.x};
    }
}

/// The table of a level: 1, 2, 3, or 4 for every level from 4 up. Empty for anything else.
Table TableFor(int level);
/// The row for floor `f`; every floor falls under exactly one row of each table. Null only for an
/// empty table.
const Row* FindRow(Table table, int f);

}  // namespace game::routes
