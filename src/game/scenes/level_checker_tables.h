#pragma once
/// What the game's code fixes per level and a tower has to fit, in the form the checker needs.
/// The car seat, the boss floor and the boss's entry (SeatY, BossFloor, kBossEntryX, kBossStandX)
/// come straight from game/rules/level_tables.h, which the components play by; so do the end elevators'
/// stops and bands, turned here into lists. The staircases and walk goals are read off the
/// enemies' own route tables (game/enemies/enemy_routes.h).

#include <optional>
#include <string>
#include <vector>

#include "game/rules/level_tables.h"

namespace game::level_tables {

/// The tower's box, which every wall stands inside: from the street up to this many storeys above
/// the roof (the stops at the roof's ends stand on it), and out to this far past the building's
/// faces (the street and the ledges reach out to the boss's way in at x ±11).
constexpr float kBoxStoreysAboveRoof = 2.0f;
constexpr float kBoxPastFaces = 5.0f;

/// A staircase a route table sends enemies along: the one of `_Floors` entry `entry` (from floor
/// entry + 1 down to entry + 2) on `side`.
struct RouteStair {
    int entry;
    const char* side;
};
std::vector<RouteStair> RouteStairs(int level);

/// The walk goals (x) a route table can hand an enemy on floor `f` standing on `side`.
std::vector<float> WalkGoals(int level, int f, const std::string& side);

/// The lowest stop each of the game manager's end elevators (Sc_elevators, in order) is set to
/// before the way down opens; the way down raises one of them by one stop.
std::vector<int> ManagerBaseStops(int level);
/// The lowest stop the agent sets on each of his `_ElevatorsEndFloor` on a change of floor (on any
/// floor but the street; on the street each is one less).
std::vector<int> AgentStops(int level);

/// The x range the way down's choice gives to each end elevator when the agent stands in it: level
/// 2's elevator 1 is chosen inside it (both ends included); on level 4 and up it is the band that
/// never picks that one.
std::optional<Band> ChoiceBand(int level, size_t elevator);

}  // namespace game::level_tables
