/*
 * Compares a parsed level with the fixed per-level tables and collects a message for each
 * mismatch, without changing the level. CheckLevelFile reads the level and hands it to CheckLevel,
 * which runs one short-lived Checker over it. Inside, Run first lets Floors build an index from
 * floor number to floor entry; the later checks look floors up through that index, so the run
 * stops if it has gaps or duplicates. The checks share the Solid, Inside and Stop geometry tests
 * and append to one problem list, so a single run can report many independent mistakes. The cast
 * checks get the same helpers through callbacks and write into the same list.
 */
#include "game/scenes/level_checker.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data_file.h"
#include "game/building/sc_floor.h"
#include "game/player/sc_player.h"
#include "game/scenes/level_checker_cast.h"
#include "game/scenes/level_checker_tables.h"
#include "game/scenes/level_data.h"

namespace game {

namespace {

using Json = nlohmann::json;
namespace T = level_tables;

constexpr float kAgentHalf = 0.25f;    // half his width: the most of him that may hang over an edge
constexpr float kDoorHalf = 0.5f;      // an enemy door's leaf
constexpr float kViewHalf = 5.4f;      // the camera shows 10.8 units from bottom to top
constexpr float kControlsBand = 1.5f;  // the advert bar and the controls cover the bottom of the view
constexpr float kCarHeight = 1.35f;
// Half the car's length: the agent's walk may end up to this far plus 0.5 from the car's centre,
// 2.3 units in all.
constexpr float kCarHalf = 1.8f;
constexpr float kBossHeight = 2.0f;

// Stream formatting keeps messages short: 1.5 prints as "1.5", where std::to_string would give
// "1.500000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A missing key and a value of the wrong type both give the fallback. Callers that need the value
// pass NAN and write the test negated, as in !(a <= b), because any comparison with NAN is false
// and the negation then reports the missing setting.
float NumberAt(const Json& j, std::string_view key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Reads the first two numbers of an array and ignores further elements. On false x and y keep
// their former values, so a caller must not use them without testing the result.
bool PointAt(const Json& j, std::string_view key, float& x, float& y) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    x = (*it)[0].get<float>();
    y = (*it)[1].get<float>();
    return true;
}

// Returns a reference, so the fallback has to be a static object that outlives the call. An absent
// block then behaves like an empty one, and callers can look up keys without a separate test. The
// result otherwise points into the settings and is valid as long as they are.
const Json& BlockOf(const ComponentSettings& s, const char* type) {
    static const Json empty = Json::object();
    auto it = s.blocks.find(type);
    return it != s.blocks.end() && it->is_object() ? *it : empty;
}

// Holds the level by reference, and byNumber points into its floors, so the level must outlive the
// checker and its floor list must not change during the run.
class Checker {
public:
    Checker(const LevelData& d, std::filesystem::path dataDir)
        : d(d), dataDir(std::move(dataDir)), level(TableLevelOf(d.name)) {}

    std::vector<std::string> Run() {
        // The remaining checks look up their expectations by table level, so with an unknown scene
        // name there is nothing to compare against and this is the one problem returned.
        if (level == 0) {
            Fail("name",
                 "\"" + d.name + "\" is no level scene of the build list (Level1, Level2, Level3, SceneGame)",
                 "tables");
            return problems;
        }
        Floors();
        // Past this point byNumber[k] is dereferenced without a null test for floors 0 to
        // endFloor. Any new check that uses it belongs after this line.
        if (!problems.empty()) return problems;  // the rest needs every floor once
        CarSeat();
        Boss();
        RouteStairs();
        AllStairs();
        WalkGoals();
        EnemyDoors();
        EntryDoors();
        Elevators();
        EndElevators();
        SafeX();
        Camera();
        Theme();
        // The callbacks let the cast checks use this object's floor index and problem list. They
        // capture this, so they are valid only while the checker lives.
        CheckCast({d, level,
                   [this](const std::string& path, const std::string& what, const char* rule) {
                       Fail(path, what, rule);
                   },
                   [this](int k, float x, float half) { return Solid(k, x, half); },
                   [this](int k) { return FloorPath(k); }});
        return problems;
    }

private:
    const LevelData& d;
    std::filesystem::path dataDir;
    int level;
    std::vector<std::string> problems;
    // Floor entries indexed by floor number, 0 for the roof up to endFloor for the street. Filled
    // by Floors.
    std::vector<const LevelFloor*> byNumber;
    // Position of each floor in the file's own list, kept because the file may list floors in any
    // order while messages must name the JSON index.
    std::vector<size_t> indexOf;

    // Records the problem and returns, so the calling check carries on unless it leaves by itself.
    void Fail(const std::string& path, const std::string& what, const char* rule) {
        problems.push_back(d.file + ": " + path + ": " + what + " (" + rule + ")");
    }

    // Turns a floor number into its JSON path. If floor 3 is the first entry in the file,
    // FloorPath(3) names item 0. Needs a number from 0 to endFloor and a finished Floors.
    std::string FloorPath(int k) const {
        return engine::DataReader::Item("floors", indexOf[static_cast<size_t>(k)]);
    }
    float H(int k) const { return d.FloorHeight(k); }

    /// On the street the whole ground is solid; elsewhere x must lie on a slab with `half` to spare.
    bool Solid(int k, float x, float half = 0) const {
        // The street accepts every x, even beyond the tower's walls, so callers that also need the
        // spot to be indoors test Inside as well.
        if (k == d.endFloor) return true;
        if (k < 0 || k > d.endFloor) return false;
        // One slab must carry the whole width. With a slab from -3 to 2 and a half of 0.25, x 1.75
        // passes because it reaches exactly 2, while x 1.8 reaches 2.05 and fails. Two slabs that
        // merely touch do not count as one.
        for (const auto& s : byNumber[static_cast<size_t>(k)]->slabs)
            if (s[0] <= x - half && x + half <= s[1]) return true;
        return false;
    }
    bool Inside(float x) const { return d.left < x && x < d.right; }

    void Floors() {
        // Null marks a floor not seen yet. The loop below uses it to spot duplicates, and the last
        // loop to spot floors that are missing.
        byNumber.assign(static_cast<size_t>(d.endFloor) + 1, nullptr);
        indexOf.assign(byNumber.size(), 0);
        for (size_t i = 0; i < d.floors.size(); ++i) {
            const int k = d.floors[i].floor;
            if (k < 0) {
                Fail(engine::DataReader::Item("floors", i) + ".floor", "no floor lies above the roof (0)",
                     "heights");
                continue;
            }
            // A repeated floor overwrites the earlier entry. That does no harm to later checks,
            // since the recorded problem ends the run after this method.
            if (byNumber[static_cast<size_t>(k)])
                Fail(engine::DataReader::Item("floors", i) + ".floor",
                     "floor " + std::to_string(k) + " is listed twice", "heights");
            byNumber[static_cast<size_t>(k)] = &d.floors[i];
            indexOf[static_cast<size_t>(k)] = i;
        }
        for (int k = 0; k <= d.endFloor; ++k)
            if (!byNumber[static_cast<size_t>(k)])
                Fail("floors",
                     "floor " + std::to_string(k) +
                         " is missing: the tower runs from the roof (0) to the street",
                     "heights");
    }

    void CarSeat() {
        // The seat's height comes from the table while the street's follows from the level's own
        // floor heights, so changing the storey height or the number of floors can pull them
        // apart. A difference of up to 0.05 is accepted.
        const float seat = T::SeatY(level), street = H(d.endFloor);
        if (std::fabs(seat - street) > 0.05f)
            Fail("endFloor",
                 "the street stands at " + Num(street) + ", but the car seat of this level is at " +
                     Num(seat) + " (startFloor - endFloor x betFloor must meet it)",
                 "car seat");
        if (std::fabs(d.carX - T::kSeatX) > 1.0f)
            Fail("car.x", "the seat at x " + Num(T::kSeatX) + " must lie in the car", "car seat");
        const Json& player = BlockOf(d.agent.settings, "Sc_Player");
        // NAN stands for a missing xCar, and both tests on it below are negated so that a missing
        // value is reported too.
        const float xCar = NumberAt(player, "xCar", NAN);
        const std::string at = d.agent.settings.path + ".Sc_Player.xCar";
        if (!(std::fabs(xCar - d.carX) <= kCarHalf + 0.5f))
            Fail(at, "his walk must end at the car", "car seat");
        // He is handed over facing left and walks without turning, so the car lies to his left.
        for (const std::string& name : d.managerElevators)
            if (const LevelElevator* e = d.Elevator(name); e && !(xCar < e->x))
                Fail(at, "must lie left of " + name + ", the way down he arrives by", "car seat");
    }

    void Boss() {
        const int b = T::BossFloor(level);
        const std::string rule = "boss floor";
        // Leaves early because the tests below are about slabs and walls of a tower floor, and the
        // floor lookup needs a number within the index.
        if (b >= d.endFloor) {
            Fail("endFloor", "the boss floor " + std::to_string(b) + " must lie above the street",
                 "boss floor");
            return;
        }
        const std::string at = FloorPath(b);
        if (!byNumber[static_cast<size_t>(b)]->interior)
            Fail(at + ".interior", "the boss floor " + std::to_string(b) + " is fought indoors",
                 "boss floor");
        // The boss can come from either side, so both mirrored positions are tested: -1 gives the
        // left stand and entry, 1 the right.
        for (float side : {-1.0f, 1.0f}) {
            const float stand = side * T::kBossStandX, entry = side * T::kBossEntryX;
            if (!Inside(stand) || !Solid(b, stand, kAgentHalf))
                Fail(at + ".slabs",
                     "the boss stands at x " + Num(stand) + ": that must be solid floor inside the walls",
                     "boss floor");
            // Samples the floor every 0.1 units from the stand outward to the entry. Multiplying
            // by side makes one loop condition serve both directions. The first open spot ends the
            // scan, so a wide gap gives one message instead of dozens.
            for (float x = stand; side * x <= T::kBossEntryX; x += side * 0.1f)
                if (!Solid(b, x)) {
                    Fail(at + ".slabs",
                         "the boss walks in from x " + Num(entry) + " to " + Num(stand) +
                             ": the floor is open at x " + Num(x),
                         "boss floor");
                    break;
                }
        }
        for (size_t i = 0; i < d.walls.size(); ++i) {
            const LevelWall& w = d.walls[i];
            const float ax = std::fabs(w.x);
            // A wall blocks him if it lies between stand and entry on either side and overlaps his
            // height. On a floor at height 4 that means a bottom below 6 and a top above 4.1; the
            // 0.1 lets a wall of the storey below end level with the floor.
            if (ax >= T::kBossStandX && ax <= T::kBossEntryX && w.bottom < H(b) + kBossHeight &&
                w.top > H(b) + 0.1f)
                Fail(engine::DataReader::Item("walls", i),
                     "stands in the boss's way in, on floor " + std::to_string(b), "boss floor");
        }
        // Starts one floor under the boss's and includes the street.
        for (int k = b + 1; k <= d.endFloor; ++k) {
            const LevelFloor& f = *byNumber[static_cast<size_t>(k)];
            if (!f.enemyDoorsLeft.empty() || !f.enemyDoorsRight.empty())
                Fail(FloorPath(k),
                     "nothing spawns below the boss floor " + std::to_string(b) +
                         ", so it holds no enemy door",
                     "boss floor");
        }
    }

    // Finds the staircase leading down from the given floor on the given side. The first match
    // wins, and null means there is none.
    const LevelStaircase* Stair(int floor, const std::string& side) const {
        for (const LevelStaircase& s : d.staircases)
            if (s.floor == floor && s.side == side) return &s;
        return nullptr;
    }

    void RouteStairs() {
        // Entries in the route table count from 0 while floors below the roof count from 1. Entry
        // 0 is therefore the staircase from floor 1 down to floor 2.
        for (const T::RouteStair& r : T::RouteStairs(level))
            if (!Stair(r.entry + 1, r.side))
                Fail("staircases",
                     std::string("the enemies' routes take the ") + r.side + " staircase from floor " +
                         std::to_string(r.entry + 1) + " down to " + std::to_string(r.entry + 2) +
                         "; there is none",
                     "route table");
    }

    // Checks one end of a staircase. Points 0 and 1 of the path belong to the floor the end stands
    // on, and point 3 is where the walk finishes on the other floor.
    void StairEnd(const LevelStaircase& s, const LevelStairEnd& e, const std::string& at, bool upper) {
        const std::string path = e.settings.path + ".Sc_Step." + (upper ? "posUP" : "posDown");
        // A staircase is stored under its upper floor, so its lower end stands one floor further
        // down.
        const int here = upper ? s.floor : s.floor + 1;
        // One solid point of the two is enough; the end is reported only when both are over a gap.
        if (!Solid(here, e.path[1].x, kAgentHalf) && !Solid(here, e.path[0].x, kAgentHalf))
            Fail(path, "the end on floor " + std::to_string(here) + " stands over a gap", "staircases");
        if (!Solid(upper ? s.floor + 1 : s.floor, e.path[3].x, kAgentHalf))
            Fail(path + "[3]", "the walk ends over a gap", "staircases");
        for (size_t i = 0; i < e.path.size(); ++i)
            if (!Inside(e.path[i].x) || (s.side == "Left") != (e.path[i].x <= 0))
                Fail(engine::DataReader::Item(path, i),
                     "a " + s.side + " staircase stays inside its half of the tower", "staircases");
        // Starting the walk turns him away from the end's own side: "Right" faces left.
        const std::string dir = BlockOf(e.settings, "Sc_Step").value("_Dir", "");
        // The direction of the walk comes from points 1 and 3. Going from x -4 to x -6 walks left,
        // which calls for a _Dir of "Right".
        const bool walksLeft = e.path[3].x < e.path[1].x;
        if ((dir == "Right") != walksLeft)
            Fail(e.settings.path + ".Sc_Step._Dir",
                 "must be \"" + std::string(walksLeft ? "Right" : "Left") +
                     "\" so that he faces the way the walk goes",
                 "staircases");
        (void)at;
    }

    void AllStairs() {
        for (size_t i = 0; i < d.staircases.size(); ++i) {
            const LevelStaircase& s = d.staircases[i];
            const std::string at = engine::DataReader::Item("staircases", i);
            StairEnd(s, s.upper, at + ".upper", true);
            StairEnd(s, s.lower, at + ".lower", false);
        }
    }

    void WalkGoals() {
        const int b = T::BossFloor(level);
        // The roof has no goals to test, so floors start at 1. The second condition keeps the loop
        // off the street when the boss floor is set too low, a case Boss already reports.
        for (int k = 1; k <= b && k < d.endFloor; ++k)
            for (const char* side : {"Left", "Right"})
                for (float x : T::WalkGoals(level, k, side))
                    if (!Inside(x) || !Solid(k, x, kAgentHalf)) {
                        Fail(FloorPath(k) + ".slabs",
                             std::string("the enemies' route sends one on the ") + side + " half to x " +
                                 Num(x) + ": that must be solid floor",
                             "route table");
                        // One message per floor and side is enough, even if several goals on it
                        // are bad.
                        break;
                    }
    }

    void EnemyDoors() {
        // The limit of endFloor - 1 keeps the loop on tower floors even when the table's boss
        // floor reaches the street.
        const int b = std::min(T::BossFloor(level), d.endFloor - 1);
        for (int k = 1; k <= b; ++k) {
            const LevelFloor& f = *byNumber[static_cast<size_t>(k)];
            if (f.enemyDoorsLeft.empty() && f.enemyDoorsRight.empty())
                Fail(FloorPath(k),
                     "the spawner asks every floor down to the boss's for a door; this one has none",
                     "door rule");
            for (const auto* list : {&f.enemyDoorsLeft, &f.enemyDoorsRight}) {
                const char* key = list == &f.enemyDoorsLeft ? ".enemyDoorsLeft" : ".enemyDoorsRight";
                // Applies to floors with a number up to the constant, where two doors on a side
                // are refused. None, one, or three and more pass this test, and floors further
                // down may have two.
                if (k <= Sc_Floor::kCountAllDoorsAbove && list->size() == 2)
                    Fail(FloorPath(k) + key, "a side holds one door or at least three", "door rule");
                for (size_t i = 0; i < list->size(); ++i)
                    if (!Solid(k, (*list)[i], kDoorHalf))
                        Fail(engine::DataReader::Item(FloorPath(k) + key, i), "the door opens over a gap",
                             "door rule");
            }
        }
    }

    void EntryDoors() {
        std::string error;
        const int icons = T::DoorIcons((dataDir / "ui" / "hud.json").generic_string(), error);
        // A negative count means the HUD could not be evaluated, and the error text then explains
        // why. The comparison with the number of doors is skipped in that case.
        if (icons < 0)
            Fail("entryDoors", error, "door icons");
        else if (static_cast<int>(d.entryDoors.size()) < icons)
            Fail("entryDoors",
                 std::to_string(d.entryDoors.size()) + " entry doors for " + std::to_string(icons) +
                     " door icons: the way down opens after the last icon is struck",
                 "door icons");
        // Runs whatever the icon count gave, so the doors' own positions are checked even if the
        // HUD cannot be read.
        for (size_t i = 0; i < d.entryDoors.size(); ++i) {
            const LevelEntryDoor& e = d.entryDoors[i];
            const Json& door = BlockOf(e.settings, "Sc_Door");
            const std::string at = e.settings.path + ".Sc_Door";
            float x = 0, y = 0;
            for (const char* key : {"posOn", "posLeft"}) {
                if (!PointAt(door, key, x, y)) {
                    Fail(at + "." + key, "missing", "entry doors");
                    continue;
                }
                if (std::fabs(y - H(e.floor)) > 1e-3f || !Solid(e.floor, x, kAgentHalf))
                    Fail(at + "." + key, "must stand on floor " + std::to_string(e.floor) + "'s slab",
                         "entry doors");
            }
            // Reads posOn again because the loop above leaves x holding posLeft. For a doorway at
            // x 3 with _Dir "Left", a posOn at 2.4 passes and one at 3.6 is reported.
            if (PointAt(door, "posOn", x, y) && (door.value("_Dir", "") == "Left") != (x < e.x))
                Fail(at + ".posOn", "lies on the other side of the doorway from its _Dir", "entry doors");
        }
    }

    /// Height of stop `i` of an elevator.
    static float Stop(const LevelElevator& e, int i) {
        // Stops count downward from 0 at the top. With posStart 10 and bet_Floor 4, stop 2 is at
        // height 2.
        return e.posStart - static_cast<float>(i) * e.bet_Floor;
    }

    // Elevators named in the manager's list are the possible ways down. They run one stop further
    // than their max_Floor, which the shaft and win height tests must allow for.
    bool IsEnd(const std::string& name) const {
        for (const std::string& n : d.managerElevators)
            if (n == name) return true;
        return false;
    }

    void Elevators() {
        const Json prefab = ElevatorPrefab();
        for (size_t i = 0; i < d.elevators.size(); ++i) {
            const LevelElevator& e = d.elevators[i];
            const std::string at = engine::DataReader::Item("elevators", i);
            const std::string el = e.settings.path + ".Sc_Elevator";
            if (std::fabs(e.bet_Floor - d.betFloor) > 1e-3f)
                Fail(el + ".bet_Floor", "its stops are a storey apart: " + Num(d.betFloor), "elevators");
            int top = -1;
            // Finds the floor that stop 0 stands on by height. The later shaft test counts floors
            // from it, so an elevator without a match is skipped after the message.
            for (int k = 0; k <= d.endFloor; ++k)
                if (std::fabs(e.posStart - H(k)) < 1e-3f) top = k;
            if (top < 0) {
                Fail(el + ".posStart", "stop 0 must stand on a floor", "elevators");
                continue;
            }
            // The cabin passes through every slab from its top stop down to its lowest, so each needs
            // the shaft open; the start elevator comes down through the roof as well.
            const int lowest = top + e.max_Floor + (IsEnd(e.name) ? 1 : 0);
            const float half = e.cabinSize.x / 2;
            for (int k = e.state == "Start" ? 0 : top; k < lowest && k < d.endFloor; ++k)
                for (const auto& s : byNumber[static_cast<size_t>(k)]->slabs)
                    if (s[0] < e.x + half && s[1] > e.x - half) {
                        Fail(FloorPath(k) + ".slabs",
                             "the cabin of " + e.name + " passes floor " + std::to_string(k) +
                                 " here: the shaft must be open",
                             "elevators");
                        break;
                    }
            // Only the way down may take him below the win height.
            if (!IsEnd(e.name) && Stop(e, e.max_Floor) < d.agent.yWin)
                Fail(el + ".max_Floor", "its round reaches the street before the way down opens", "way down");
            if (e.state == "Start") {
                // Stop 0 of the start elevator lies below the cabin's waiting height, so its first
                // ride leads down off the roof.
                if (std::fabs(e.cabinY - H(0)) > 1e-3f || !(e.posStart < e.cabinY))
                    Fail(at + ".cabinY", "the start elevator waits on the roof, its stop 0 lower",
                         "start elevator");
                if (std::fabs(d.upGround.center.x - e.x) > 0.1f)
                    Fail("upGround.center", "the hatch closes the start elevator's hole in the roof",
                         "start elevator");
            }
            // Stop max_Floor + 1 is the last one in the list. An elevator whose list goes below
            // the win height depends on the prefab's nesting; for the others it is not tested
            // here.
            if (Stop(e, e.max_Floor + 1) < d.agent.yWin && !TwoLevelsUp(prefab))
                Fail(at, "the elevator prefab's ridden collider must sit two levels below its Sc_Elevator",
                     "ridden cabin");
        }
        const LevelElevator* start = d.Elevator(d.agent.startElevator);
        const Json& player = BlockOf(d.agent.settings, "Sc_Player");
        float px = 0, py = 0;
        // His opening walk has to end within half a cabin's width of the elevator's centre.
        // Without a start elevator or a readable posStart this test is skipped.
        if (start && PointAt(player, "posStart", px, py) && std::fabs(px - start->x) > start->cabinSize.x / 2)
            Fail(d.agent.settings.path + ".Sc_Player.posStart",
                 "his opening walk ends in the start elevator's cabin", "start elevator");
        if (!StartChildTwoIsCabin(prefab))
            Fail("elevators", "the start elevator hands him to its child 2, which must be the ridden cabin",
                 "start elevator");
    }

    // A file that cannot be read or parsed gives an empty object. Both structure tests below
    // return false for it, so the failure appears as a prefab problem instead of stopping the
    // checker.
    Json ElevatorPrefab() const {
        std::string text, error;
        Json j;
        const auto file = dataDir / "prefabs" / "elevator.json";
        if (!engine::ReadTextFile(file, text, error) ||
            !engine::ParseJson(text, file.generic_string(), j, error))
            return Json::object();
        return j;
    }

    static bool HasTag(const Json& o, const char* tag) { return o.is_object() && o.value("tag", "") == tag; }

    // Needs Sc_Elevator on the prefab's root and an object tagged ElevatorD among the
    // grandchildren, so that two steps up from the collider arrive at the component.
    static bool TwoLevelsUp(const Json& prefab) {
        bool onRoot = false;
        for (const Json& c : prefab.value("components", Json::array()))
            if (c.is_object() && c.value("type", "") == "Sc_Elevator") onRoot = true;
        if (!onRoot) return false;
        for (const Json& child : prefab.value("children", Json::array()))
            for (const Json& grand : child.value("children", Json::array()))
                if (HasTag(grand, "ElevatorD")) return true;
        return false;
    }

    // The children's order matters here: the third child, index 2, must contain the ElevatorD
    // object. Inserting or reordering children in the prefab can break this even if the cabin
    // itself is unchanged.
    static bool StartChildTwoIsCabin(const Json& prefab) {
        const Json children = prefab.value("children", Json::array());
        if (children.size() < 3) return false;
        for (const Json& grand : children[2].value("children", Json::array()))
            if (HasTag(grand, "ElevatorD")) return true;
        return false;
    }

    void EndElevators() {
        const std::vector<int> base = T::ManagerBaseStops(level), agent = T::AgentStops(level);
        const std::string gm = d.manager.path + ".Sc_GameManager.Sc_elevators";
        const std::string pl = d.agent.settings.path + ".Sc_Player._ElevatorsEndFloor";
        // The manager's list must match the table's length exactly, whereas the agent's list below
        // may be longer, since extra entries there are not touched by the table.
        if (d.managerElevators.size() != base.size())
            Fail(gm,
                 "this level's way down opens one of " + std::to_string(base.size()) +
                     " elevators and hides the marker after them",
                 "way down");
        if (d.agent.endElevators.size() < agent.size())
            Fail(pl,
                 "the agent sets the lowest stop of " + std::to_string(agent.size()) +
                     " elevators on this level",
                 "way down");
        const float street = H(d.endFloor);
        // Bounded by both lists because their lengths may differ, which was reported above without
        // leaving. Unknown elevator names are skipped.
        for (size_t i = 0; i < d.managerElevators.size() && i < base.size(); ++i) {
            const LevelElevator* e = d.Elevator(d.managerElevators[i]);
            if (!e) continue;
            const std::string at = engine::DataReader::Item(gm, i);
            if (e->max_Floor < base[i])
                Fail(at,
                     e->name + "'s stop list (max_Floor + 2 stops) must hold stop " +
                         std::to_string(base[i] + 1) + ", the one the way down opens",
                     "stop list");
            // The base stop is the lowest before the way down opens, and the next one must be the
            // street. With a base of 5, stop 5 has to stay at or above the win height and stop 6
            // has to match the street's height to within 0.001.
            if (std::fabs(Stop(*e, base[i] + 1) - street) > 1e-3f)
                Fail(at, e->name + "'s stop " + std::to_string(base[i] + 1) + " must be the street",
                     "way down");
            if (Stop(*e, base[i]) < d.agent.yWin)
                Fail(
                    at,
                    e->name + "'s lowest stop " + std::to_string(base[i]) + " must stay above the win height",
                    "way down");
            // Some elevators have no band in the table and may stand anywhere as far as this test
            // goes. Where there is one, the whole cabin must fit in it, not just its centre.
            if (const auto band = T::ChoiceBand(level, i)) {
                const float from = e->x - e->cabinSize.x / 2, to = e->x + e->cabinSize.x / 2;
                if (from < band->from || to > band->to)
                    Fail(at,
                         e->name + "'s cabin must lie within x " + Num(band->from) + " to " + Num(band->to) +
                             ", the stretch the way down's choice gives it",
                         "bands");
            }
        }
        // Here the first elevator must keep out of a stretch rather than stay in one. A cabin 1.2
        // wide at x -4.5 ends at -3.9 and passes; at x -4.3 it ends at -3.7 and is reported.
        if (level == 2 && d.managerElevators.size() == 2)
            if (const LevelElevator* e = d.Elevator(d.managerElevators[0]))
                if (e->x + e->cabinSize.x / 2 >= -3.777f && e->x - e->cabinSize.x / 2 <= -1.305f)
                    Fail(engine::DataReader::Item(gm, 0),
                         "stands in elevator 1's stretch (x -3.777 to -1.305)", "bands");
        for (size_t i = 0; i < d.agent.endElevators.size() && i < agent.size(); ++i) {
            const LevelElevator* e = d.Elevator(d.agent.endElevators[i]);
            if (!e) continue;
            const std::string at = engine::DataReader::Item(pl, i);
            // Stop numbers run from 0 to max_Floor + 1, so that last number is still allowed. The
            // height test follows only when the stop exists in the list.
            if (agent[i] > e->max_Floor + 1)
                Fail(at,
                     e->name + "'s stop list must hold stop " + std::to_string(agent[i]) +
                         ", which the agent sets",
                     "stop list");
            else if (Stop(*e, agent[i]) < d.agent.yWin)
                Fail(at,
                     "the agent's stop " + std::to_string(agent[i]) + " takes " + e->name +
                         " to the street before the way down opens",
                     "way down");
        }
    }

    void SafeX() {
        // A fall through a gap puts him back on the floor he fell from at the safe x for it; that
        // spot must be solid wherever in the gap he went down.
        for (int k = 0; k < d.endFloor; ++k) {
            const auto& slabs = byNumber[static_cast<size_t>(k)]->slabs;
            std::vector<std::array<float, 2>> gaps;
            // Sweeps from the left walking limit to the right one and collects the stretches
            // between slabs; at is the right edge of the floor covered so far. The sweep relies on
            // slabs being listed from left to right, since an unsorted list would show gaps that
            // are not there.
            float at = -Sc_Player::kWalkBound - kAgentHalf;
            for (const auto& s : slabs) {
                if (s[0] > at) gaps.push_back({at, s[0]});
                // Taking the maximum keeps the covered edge from moving back when a slab ends
                // inside an earlier one.
                at = std::max(at, s[1]);
            }
            if (at < Sc_Player::kWalkBound + kAgentHalf)
                gaps.push_back({at, Sc_Player::kWalkBound + kAgentHalf});
            for (const auto& g : gaps)
                for (float x = g[0] + kAgentHalf; x <= g[1] - kAgentHalf + 1e-4f; x += 0.05f) {
                    // An empty result means there is no fixed spot to test for this floor and x.
                    const std::optional<float> safe = Sc_Player::SafeXAfterFall(k, x);
                    if (safe && !Solid(k, *safe, 0.1f)) {
                        Fail(FloorPath(k) + ".slabs",
                             "a fall through the gap at x " + Num(x) + " puts him back at x " + Num(*safe) +
                                 ", which is not solid floor",
                             "safe x after a fall");
                        break;
                    }
                }
        }
    }

    void Camera() {
        const Json& cam = BlockOf(d.camera, "Sc_Camera");
        const std::string at = d.camera.path + ".Sc_Camera";
        // Missing bounds become NAN and fail the negated tests below instead of passing unnoticed.
        const float bound = NumberAt(cam, "endFloor", NAN), bound2 = NumberAt(cam, "endFloor2", NAN);
        const float last = H(d.endFloor - 1), street = H(d.endFloor);
        if (!(bound2 <= bound))
            Fail(at + ".endFloor2", "the camera may go lower once the way down is open, not higher",
                 "camera");
        // With the bound at 0 the usable view runs from -3.9, above the controls, to 5.4. The last
        // floor may then lie between -3.9 and 3.6, which leaves 1.8 units for him to stand in.
        if (!(bound - kViewHalf + kControlsBand <= last && last + 1.8f <= bound + kViewHalf))
            Fail(at + ".endFloor", "on the lowest floor before the way down opens he must be in view",
                 "camera");
        // The same view with the car's height instead of his: with the second bound at 0, the
        // street may lie between -3.9 and 4.05.
        if (!(bound2 - kViewHalf + kControlsBand <= street && street + kCarHeight <= bound2 + kViewHalf))
            Fail(at + ".endFloor2", "at the end the street and the car must be in view above the controls",
                 "camera");
    }

    void Theme() {
        // An empty name counts as no picture chosen and is accepted. For the others the test is
        // whether the file exists, not whether it can be loaded as an image.
        auto exists = [&](const std::string& sprite, const std::string& at) {
            if (!sprite.empty() && !std::filesystem::exists(dataDir / "sprites" / sprite))
                Fail(at, "no picture data/sprites/" + sprite, "theme");
        };
        exists(d.theme.sky, "theme.sky");
        exists(d.theme.skyline, "theme.skyline");
        for (size_t i = 0; i < d.theme.interiors.size(); ++i)
            exists(d.theme.interiors[i].sprite, engine::DataReader::Item("theme.interiors", i) + ".sprite");
    }
};

}  // namespace

// Names must match exactly, including case. Run treats 0 as the sign to stop before any table is
// used.
int TableLevelOf(const std::string& scene) {
    if (scene == "Level1") return 1;
    if (scene == "Level2") return 2;
    if (scene == "Level3") return 3;
    if (scene == "SceneGame") return 4;
    return 0;
}

// A new checker for each call means no problems or floor index carry over from an earlier level.
std::vector<std::string> CheckLevel(const LevelData& level, const std::filesystem::path& dataDir) {
    return Checker(level, dataDir).Run();
}

std::vector<std::string> CheckLevelFile(const std::filesystem::path& file,
                                        const std::filesystem::path& dataDir) {
    LevelData level;
    std::string error;
    // A level the reader refused may be incomplete, so the checks are not run on it.
    if (!ReadLevel(file, level, error)) return {error};
    return CheckLevel(level, dataDir);
}

}  // namespace game
