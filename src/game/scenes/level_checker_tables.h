#pragma once
/// What the game's code fixes per level and a tower has to fit, in the form the checker needs:
/// the car seat, the boss floor, the staircases and walk goals of the enemies' route tables, the end
/// elevators' lowest stops (the game manager's and the agent's) and the bands that choose one.
/// These mirror the constants in the components that use them; a change there belongs here too.

#include <optional>
#include <string>
#include <vector>

namespace game::level_tables {

/// The car seat's height ReachCar puts the agent at, by table level (4 = level 4 and up).
float SeatY(int level);
/// ReachCar's seat x, the same on every level.
constexpr float kSeatX = -6.48f;

/// The boss floor: the agent's floor on which the manager brings the boss in (its MakeEnemy
/// argument + 1).
int BossFloor(int level);
/// Where the boss is put when he comes in, and where his walk in ends, either side.
constexpr float kBossEntryX = 11.0f;
constexpr float kBossStandX = 7.0f;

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
/// 2's elevator 1 is chosen inside it; on level 4 and up it is the band that never picks that one.
struct Band {
    float from, to;  // inclusive where the choice is
};
std::optional<Band> ChoiceBand(int level, size_t elevator);

/// How many door icons the HUD shows: the entry doors a tower must hold at least.
int DoorIcons(const std::string& hudFile, std::string& error);

}  // namespace game::level_tables
