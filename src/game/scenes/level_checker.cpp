/*
 * Checks one level file against the rules the game's code takes for granted and returns each
 * breach as a line of text, an empty list meaning that the level passes. A floor table indexed by
 * floor number is made first, and the later rules index it freely. The level is then really built,
 * and rules that compare the data with live components run only if that worked, while rules on the
 * data alone run either way. Fixed numbers such as boss floor, routes and stops come from the
 * tables, chosen by the level's scene name.
 */
#include "game/scenes/level_checker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/data/data_file.h"
#include "engine/engine.h"
#include "engine/scene/world.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_step.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"
#include "game/scenes/level_checker_cast.h"
#include "game/scenes/level_checker_scene.h"
#include "game/scenes/level_checker_tables.h"
#include "game/scenes/level_data.h"

namespace game {

namespace {

namespace T = level_tables;

constexpr float kAgentHalf = 0.25f;    // half his width: the most of him that may hang over an edge
constexpr float kDoorHalf = 0.5f;      // an enemy door's leaf
constexpr float kViewHalf = 5.4f;      // the camera shows 10.8 units from bottom to top
constexpr float kControlsBand = 1.5f;  // the advert bar and the controls cover the bottom of the view
// The height that must fit in the view at the end of the level, measured up from the street.
constexpr float kCarHeight = 1.35f;
// Half the car's length, so the car covers x from car.x - 1.8 to car.x + 1.8.
constexpr float kCarHalf = 1.8f;
constexpr float kBossHeight = 2.0f;
// Seated, he is placed at the table's height; further off the street than this and he sits visibly
// in it or floats above it.
constexpr float kSeatOffStreet = 0.005f;

// A stream writes a float with up to six significant digits and no padding, so 0.25 reads "0.25"
// in a message where std::to_string would give "0.250000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Good for one Run: problems is never emptied, so a second run on a faulty level would stop right
// after the floor table with the old lines still in the list.
class Checker {
public:
    Checker(const LevelData& d, std::filesystem::path dataDir)
        : d(d), dataDir(std::move(dataDir)), level(TableLevelOf(d.name)) {}

    /// The rules that look at the built scene run only when the level builds; the builder's own
    /// line says why when it does not.

    std::vector<std::string> Run() {
        // Level 0 has no row in the tables, and nearly every rule below asks them for something,
        // so an unknown name is the only line reported.
        if (level == 0) {
            Fail("name",
                 "\"" + d.name + "\" is no level scene of the build list (Level1, Level2, Level3, SceneGame)",
                 "tables");
            return problems;
        }
        Floors();
        // From here on byNumber is read without a null test for floors 0 to endFloor. A gap or a
        // double entry in the floor list therefore ends the check here.
        if (!problems.empty()) return problems;  // the rest needs every floor once
        // From the floor table alone: a street off the seat moves the stairs and elevators with it,
        // so the build may fail on them, and this line names the cause.
        StreetAtSeat();
        std::string error;
        const bool built = BuildForCheck(d, s, error);
        // A failed build does not end the run: the builder's line is added and the rules that need
        // only the file still report, so several faults can be mended in one go.
        if (!built) problems.push_back(error);
        // A part the tower can do without (a pool's broken prefab) leaves it built, but a run of the
        // game ends on it, so the check does not pass it either.
        if (built && !s.engine->GetLog().FirstFault().empty())
            problems.push_back(s.engine->GetLog().FirstFault());
        if (built) CarSeat();
        Boss();
        RouteStairs();
        if (built) AllStairs();
        WalkGoals();
        EnemyDoors();
        WallsInBox();
        CabinsInShafts();
        if (built) {
            EntryDoors();
            ElevatorNumbers();
            Elevators();
            EndElevators();
        }
        SafeX();
        if (built) Camera();
        Theme();
        // The cast rules live elsewhere and get this checker's tools as callbacks, so their lines
        // land in the same list and use the same idea of solid floor. Without a built scene they
        // receive null for it. The callbacks hold this checker's address and are good only while
        // it exists.
        CheckCast({d, built ? &s : nullptr, level,
                   [this](const std::string& path, const std::string& what, const char* rule) {
                       Fail(path, what, rule);
                   },
                   [this](int k, float x, float half) { return Solid(k, x, half); },
                   [this](int k) { return FloorPath(k); }});
        return problems;
    }

private:
    // A reference, not a copy: the level data must outlive the checker, and byNumber points into
    // it as well.
    const LevelData& d;
    std::filesystem::path dataDir;
    // 1 to 4, the row of the level tables; 0 for a scene that has none.
    int level;
    // Filled by BuildForCheck, so it may be read only in rules that Run calls when the build
    // worked. Its stairs, elevators and doors run parallel to the lists in the level data, entry i
    // for entry i, and an entry may be null. Loops over slabs use the name s too and hide this
    // member.
    BuiltLevel s;
    std::vector<std::string> problems;
    // Floor number to floor data, with endFloor + 1 entries. The file may list its floors in
    // another order.
    std::vector<const LevelFloor*> byNumber;
    // Floor number to position in the file's list, needed only to name the right entry in a
    // message.
    std::vector<size_t> indexOf;

    // Notes the fault and returns; the caller goes on, and must itself break or return where one
    // line is enough or where later steps would not hold.
    void Fail(const std::string& path, const std::string& what, const char* rule) {
        problems.push_back(d.file + ": " + path + ": " + what + " (" + rule + ")");
    }

    // Turns a floor number into its place in the file. If floor 3 is written first, the path names
    // entry 0 of the list, which is where the designer has to look.
    std::string FloorPath(int k) const {
        return engine::DataReader::Item("floors", indexOf[static_cast<size_t>(k)]);
    }
    float H(int k) const { return d.FloorHeight(k); }

    /// On the street the whole ground is solid; elsewhere x must lie on a slab with `half` to spare.
    bool Solid(int k, float x, float half = 0) const {
        // Comes before the range test and ignores x, so the street needs no slabs in its data to
        // count as ground.
        if (k == d.endFloor) return true;
        // Callers may ask about a floor that does not exist, such as the one below a staircase
        // that wrongly starts on the street. The answer is no, and the table is not indexed.
        if (k < 0 || k > d.endFloor) return false;
        // One slab must carry the whole width. At x 2 with half 0.25 it has to cover 1.75 to 2.25;
        // two slabs that merely meet at 2 do not add up.
        for (const auto& s : byNumber[static_cast<size_t>(k)]->slabs)
            if (s[0] <= x - half && x + half <= s[1]) return true;
        return false;
    }
    // Strict at both ends: a point exactly on the line of an outer wall is not inside.
    bool Inside(float x) const { return d.left < x && x < d.right; }

    void Floors() {
        // Null marks a floor nobody has listed yet. The first loop uses it to spot a number given
        // twice, the second to find the numbers never given.
        byNumber.assign(static_cast<size_t>(d.endFloor) + 1, nullptr);
        indexOf.assign(byNumber.size(), 0);
        for (size_t i = 0; i < d.floors.size(); ++i) {
            const int k = d.floors[i].floor;
            if (k < 0) {
                Fail(engine::DataReader::Item("floors", i) + ".floor", "no floor lies above the roof (0)",
                     "heights");
                // A negative number would become a huge index once cast, so the entry is reported
                // and left out of the table.
                continue;
            }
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

    void StreetAtSeat() {
        const float seat = T::SeatY(level), street = H(d.endFloor);
        // With the seat at -20, a street at -20.004 passes and one at -20.006 is reported.
        if (std::fabs(seat - street) > kSeatOffStreet)
            Fail("endFloor",
                 "the street stands at " + Num(street) + ", but the car seat of this level is at " +
                     Num(seat) + " (startFloor - endFloor x betFloor must meet it)",
                 "car seat");
    }

    void CarSeat() {
        if (std::fabs(d.carX - T::kSeatX) > 1.0f)
            Fail("car.x", "the seat at x " + Num(T::kSeatX) + " must lie in the car", "car seat");
        const float xCar = s.agent->xCar;
        const std::string at = d.agent.settings.path + ".Sc_Player.xCar";
        // The car's half length plus half a unit gives 2.3: for a car at x 3 his walk may end
        // anywhere from 0.7 to 5.3. Written as a negated "within", so a NaN is reported instead of
        // slipping through.
        if (!(std::fabs(xCar - d.carX) <= kCarHalf + 0.5f))
            Fail(at, "his walk must end at the car", "car seat");
        // He is handed over facing left and walks without turning, so the car lies to his left.
        for (const Sc_Elevator* el : s.manager->Sc_elevators)
            if (el && !(xCar < el->transform().Position().x))
                Fail(at, "must lie left of " + NameOf(*el) + ", the way down he arrives by", "car seat");
    }

    void Boss() {
        const int b = T::BossFloor(level);
        const std::string rule = "boss floor";
        // Must come before the floor is looked up: a boss floor below the street would index past
        // the table. The later rules that go down to the boss's floor cap their own loops, since
        // this return does not stop the run.
        if (b >= d.endFloor) {
            Fail("endFloor", "the boss floor " + std::to_string(b) + " must lie above the street",
                 "boss floor");
            return;
        }
        const std::string at = FloorPath(b);
        if (!byNumber[static_cast<size_t>(b)]->interior)
            Fail(at + ".interior", "the boss floor " + std::to_string(b) + " is fought indoors",
                 "boss floor");
        // The boss can come from either side, so the same stand and entry are tested mirrored,
        // first left, then right.
        for (float side : {-1.0f, 1.0f}) {
            const float stand = side * T::kBossStandX, entry = side * T::kBossEntryX;
            if (!Inside(stand) || !Solid(b, stand, kAgentHalf))
                Fail(at + ".slabs",
                     "the boss stands at x " + Num(stand) + ": that must be solid floor inside the walls",
                     "boss floor");
            // Steps outward from where he stands to where he enters, a tenth of a unit at a time.
            // Multiplying x by side makes the distance grow on both sides, so one condition ends
            // both walks. Only the point itself is tested, not his width, and the first open spot
            // on a side is enough.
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
            // A wall blocks him when its centre lies between stand and entry on either side and it
            // reaches into his height. With the floor at 0, a wall from 1.9 upward is in his way,
            // one from 2 upward clears his head, and one ending at 0.1 counts as part of the
            // floor.
            if (ax >= T::kBossStandX && ax <= T::kBossEntryX && w.bottom < H(b) + kBossHeight &&
                w.top > H(b) + 0.1f)
                Fail(engine::DataReader::Item("walls", i),
                     "stands in the boss's way in, on floor " + std::to_string(b), "boss floor");
        }
        for (int k = b + 1; k <= d.endFloor; ++k) {
            const LevelFloor& f = *byNumber[static_cast<size_t>(k)];
            if (!f.enemyDoorsLeft.empty() || !f.enemyDoorsRight.empty())
                Fail(FloorPath(k),
                     "nothing spawns below the boss floor " + std::to_string(b) +
                         ", so it holds no enemy door",
                     "boss floor");
        }
    }

    // Staircases are known by their upper floor: floor 2 means the flight from 2 down to 3. Null
    // when that side has none.
    const LevelStaircase* Stair(int floor, const std::string& side) const {
        for (const LevelStaircase& s : d.staircases)
            if (s.floor == floor && s.side == side) return &s;
        return nullptr;
    }

    void RouteStairs() {
        // An entry of the table counts from 0 for the flight that starts on floor 1, so entry 2
        // asks for the staircase from floor 3 down to 4.
        for (const T::RouteStair& r : T::RouteStairs(level))
            if (!Stair(r.entry + 1, r.side))
                Fail("staircases",
                     std::string("the enemies' routes take the ") + r.side + " staircase from floor " +
                         std::to_string(r.entry + 1) + " down to " + std::to_string(r.entry + 2) +
                         "; there is none",
                     "route table");
    }

    // Checks one end of a flight against the points of the walk that begins there. The walk must
    // hold at least four points, as points 0, 1 and 3 are read by index.
    void StairEnd(const LevelStaircase& st, const LevelStairEnd& e, const Sc_Step& step, bool upper) {
        const std::string path = e.settings.path + ".Sc_Step." + (upper ? "posUP" : "posDown");
        const std::vector<engine::Vector3>& walk = upper ? step.posUP : step.posDown;
        // The upper end stands on the staircase's own floor and its walk finishes one floor lower;
        // the lower end is the reverse. For floor 2, posUP starts on 2 and ends on 3, and posDown
        // starts on 3 and ends on 2.
        const int here = upper ? st.floor : st.floor + 1;
        // Either of the first two points on solid floor will do; the end is reported only when
        // both hang over a gap.
        if (!Solid(here, walk[1].x, kAgentHalf) && !Solid(here, walk[0].x, kAgentHalf))
            Fail(path, "the end on floor " + std::to_string(here) + " stands over a gap", "staircases");
        if (!Solid(upper ? st.floor + 1 : st.floor, walk[3].x, kAgentHalf))
            Fail(path + "[3]", "the walk ends over a gap", "staircases");
        for (size_t i = 0; i < walk.size(); ++i)
            if (!Inside(walk[i].x) || (st.side == "Left") != (walk[i].x <= 0))
                Fail(engine::DataReader::Item(path, i),
                     "a " + st.side + " staircase stays inside its half of the tower", "staircases");
    }

    void AllStairs() {
        for (size_t i = 0; i < d.staircases.size(); ++i) {
            const LevelStaircase& st = d.staircases[i];
            if (s.stairs[i][0]) StairEnd(st, st.upper, *s.stairs[i][0], true);
            if (s.stairs[i][1]) StairEnd(st, st.lower, *s.stairs[i][1], false);
        }
    }

    void WalkGoals() {
        const int b = T::BossFloor(level);
        // The roof has no goals to test, and the street is left out because all of it is solid.
        // The second limit matters when the boss floor lies too low, which has been reported by
        // then but has not ended the run.
        for (int k = 1; k <= b && k < d.endFloor; ++k)
            for (const char* side : {"Left", "Right"})
                for (float x : T::WalkGoals(level, k, side))
                    if (!Inside(x) || !Solid(k, x, kAgentHalf)) {
                        Fail(FloorPath(k) + ".slabs",
                             std::string("the enemies' route sends one on the ") + side + " half to x " +
                                 Num(x) + ": that must be solid floor",
                             "route table");
                        // One line per floor and side, however many goals on it fail.
                        break;
                    }
    }

    void EnemyDoors() {
        // Stops at the storey above the street even if the table puts the boss lower, so the loop
        // stays inside the floor table.
        const int b = std::min(T::BossFloor(level), d.endFloor - 1);
        for (int k = 1; k <= b; ++k) {
            const LevelFloor& f = *byNumber[static_cast<size_t>(k)];
            if (f.enemyDoorsLeft.empty() && f.enemyDoorsRight.empty())
                Fail(FloorPath(k),
                     "the spawner asks every floor down to the boss's for a door; this one has none",
                     "door rule");
            for (const auto* list : {&f.enemyDoorsLeft, &f.enemyDoorsRight}) {
                const char* key = list == &f.enemyDoorsLeft ? ".enemyDoorsLeft" : ".enemyDoorsRight";
                // Two doors on one side are refused only down to the floor number
                // kCountAllDoorsAbove; lower floors may have two. A side with none passes here,
                // because the test above asks only that the floor has a door somewhere.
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
        const int icons = static_cast<int>(s.manager->gm_Doors.size());
        // More doors than icons are fine. With fewer, the last icon could never be struck and the
        // way down would stay shut.
        if (static_cast<int>(d.entryDoors.size()) < icons)
            Fail("entryDoors",
                 std::to_string(d.entryDoors.size()) + " entry doors for " + std::to_string(icons) +
                     " door icons: the way down opens after the last icon is struck",
                 "door icons");
        // The builder puts his way in and out by the doorway; both must be floor to stand on.
        for (size_t i = 0; i < d.entryDoors.size(); ++i) {
            const LevelEntryDoor& e = d.entryDoors[i];
            const Sc_Door* door = s.doors[i];
            if (!door) continue;
            // Both points are read from the built door, but the fault is filed under the entry's
            // x, the value the designer can change to move them.
            for (const auto& [key, at] : {std::pair{"posOn", door->posOn}, {"posLeft", door->posLeft}})
                if (!Solid(e.floor, at.x, kAgentHalf))
                    Fail(engine::DataReader::Item("entryDoors", i) + ".x",
                         std::string("the door's ") + key + " at x " + Num(at.x) + " must stand on floor " +
                             std::to_string(e.floor) + "'s slab",
                         "entry doors");
        }
    }

    /// Height of stop `i` of an elevator.
    static float Stop(const Sc_Elevator& e, int i) {
        // Stops count downward from 0 at the top: with posStart 10 and bet_Floor 3, stop 2 is at
        // 4.
        return e.posStart - static_cast<float>(i) * e.bet_Floor;
    }

    // The elevators in the manager's list are the ones that get one stop more, down to the street,
    // when the way down opens. The rules below treat them apart for that reason.
    bool IsEnd(const Sc_Elevator& el) const {
        for (const Sc_Elevator* n : s.manager->Sc_elevators)
            if (n == &el) return true;
        return false;
    }

    /// Whether `o` has a child tagged as the ridden cabin floor.
    static bool HoldsRiddenFloor(const engine::Transform& o) {
        for (int i = 0; i < o.ChildCount(); ++i)
            if (o.GetChild(i)->gameObject().CompareTag("ElevatorD")) return true;
        return false;
    }

    /// The ridden collider two levels below the Sc_Elevator, as the agent's ride looks for it.
    static bool TwoLevelsUp(const Sc_Elevator& el) {
        // Looks at grandchildren only. A tagged floor placed directly under the elevator, or one
        // level deeper, is not found, just as the ride would not find it.
        const engine::Transform& root = el.transform();
        for (int i = 0; i < root.ChildCount(); ++i)
            if (HoldsRiddenFloor(*root.GetChild(i))) return true;
        return false;
    }

    static bool ChildTwoIsCabin(const Sc_Elevator& el) {
        // The position counts, not just the presence: the tagged floor must hang under the third
        // child. Putting another child before it in the prefab breaks the hand-over.
        return el.transform().ChildCount() > 2 && HoldsRiddenFloor(*el.transform().GetChild(2));
    }

    // Heights are compared to the millimetre the files write. The reader has seen to a wall's bottom
    // below its top and a cabin's size; a NaN fails every comparison here.
    static constexpr float kMm = 1e-3f;

    void WallsInBox() {
        const float low = H(d.endFloor) - kMm;
        const float top = H(0) + T::kBoxStoreysAboveRoof * d.betFloor;
        // Sideways the wall's edges are tested, not its centre, and with no tolerance: a wall 0.4
        // wide at x 5 needs the box to reach from 4.8 to 5.2.
        const float from = d.left - T::kBoxPastFaces, to = d.right + T::kBoxPastFaces;
        for (size_t i = 0; i < d.walls.size(); ++i) {
            const LevelWall& w = d.walls[i];
            const std::string at = engine::DataReader::Item("walls", i);
            if (!(low <= w.bottom && w.top <= top + kMm))
                Fail(at,
                     "runs from " + Num(w.bottom) + " to " + Num(w.top) +
                         ": it must stand between the street (" + Num(H(d.endFloor)) + ") and " + Num(top),
                     "walls in box");
            if (!(from <= w.x - w.width / 2 && w.x + w.width / 2 <= to))
                Fail(at + ".x",
                     "a wall " + Num(w.width) + " wide at x " + Num(w.x) + " must lie within x " + Num(from) +
                         " to " + Num(to),
                     "walls in box");
        }
    }

    // The cabin stands in its shaft at load: on or above the street, no higher than the roof, and
    // whole under the top the cable hangs from.
    void CabinsInShafts() {
        for (size_t i = 0; i < d.elevators.size(); ++i) {
            const LevelElevator& e = d.elevators[i];
            const std::string at = engine::DataReader::Item("elevators", i);
            // cabinY is the cabin's bottom, so its height is added before comparing with the
            // shaft's top: a cabin at 6 that is 2.5 high needs a top of 8.5, give or take the
            // millimetre.
            if (!(H(d.endFloor) - kMm <= e.cabinY && e.cabinY <= H(0) + kMm &&
                  e.cabinY + e.cabinSize.y <= e.shaftTop + kMm))
                Fail(at + ".cabinY",
                     "the cabin at " + Num(e.cabinY) + ", " + Num(e.cabinSize.y) +
                         " high, must stand between the street and the roof and under its shaft's top " +
                         Num(e.shaftTop),
                     "cabin in shaft");
        }
    }

    // The game manager and the agent call the elevators by number: two with one number leave one
    // of them deaf to every call.
    void ElevatorNumbers() {
        for (size_t i = 0; i < s.elevators.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (s.elevators[i] && s.elevators[j] &&
                    s.elevators[i]->numElevator == s.elevators[j]->numElevator) {
                    Fail(d.elevators[i].settings.path + ".Sc_Elevator.numElevator",
                         "number " + std::to_string(s.elevators[i]->numElevator) + " is " +
                             d.elevators[j].name + "'s already",
                         "elevator numbers");
                    break;
                }
    }

    void Elevators() {
        const float yWin = s.agent->yWin;
        for (size_t i = 0; i < d.elevators.size(); ++i) {
            const LevelElevator& e = d.elevators[i];
            const Sc_Elevator* built = s.elevators[i];
            if (!built) continue;
            const Sc_Elevator& el = *built;
            const std::string at = engine::DataReader::Item("elevators", i);
            const std::string path = e.settings.path + ".Sc_Elevator";
            // Finds which floor stop 0 stands on. The shaft rule counts floors from there, so
            // without a match the remaining rules for this elevator are skipped.
            int top = -1;
            for (int k = 0; k <= d.endFloor; ++k)
                if (std::fabs(el.posStart - H(k)) < 1e-3f) top = k;
            if (top < 0) {
                Fail(path + ".posStart", "stop 0 must stand on a floor", "elevators");
                continue;
            }
            // The cabin passes through every slab from its top stop down to its lowest, so each needs
            // the shaft open; the start elevator comes down through the roof as well.
            const int lowest = top + el.max_Floor + (IsEnd(el) ? 1 : 0);
            const float half = e.cabinSize.x / 2;
            for (int k = el.state == "Start" ? 0 : top; k < lowest && k < d.endFloor; ++k)
                for (const auto& slab : byNumber[static_cast<size_t>(k)]->slabs)
                    if (slab[0] < e.x + half && slab[1] > e.x - half) {
                        Fail(FloorPath(k) + ".slabs",
                             "the cabin of " + e.name + " passes floor " + std::to_string(k) +
                                 " here: the shaft must be open",
                             "elevators");
                        break;
                    }
            // Only the way down may take him below the win height.
            if (!IsEnd(el) && Stop(el, el.max_Floor) < yWin)
                Fail(path + ".max_Floor", "its round reaches the street before the way down opens",
                     "way down");
            if (el.state == "Start") {
                // He boards on the roof and rides down, so the cabin must wait level with floor 0
                // and its first stop must lie below that.
                if (std::fabs(e.cabinY - H(0)) > 1e-3f || !(el.posStart < e.cabinY))
                    Fail(at + ".cabinY", "the start elevator waits on the roof, its stop 0 lower",
                         "start elevator");
                if (std::fabs(d.upGround.center.x - e.x) > 0.1f)
                    Fail("upGround.center", "the hatch closes the start elevator's hole in the roof",
                         "start elevator");
            }
            // Asked only of elevators whose one further stop would take him under the win height,
            // as those are the rides on which the agent's code looks for the collider.
            if (Stop(el, el.max_Floor + 1) < yWin && !TwoLevelsUp(el))
                Fail(at, "the elevator prefab's ridden collider must sit two levels below its Sc_Elevator",
                     "ridden cabin");
        }
        const Sc_Elevator* start = s.agent->elStart;
        // The agent's reference is a live object; its entry in the file is found again by name. If
        // no entry matches, the walk rule is skipped.
        const LevelElevator* startData = start ? d.Elevator(NameOf(*start)) : nullptr;
        if (startData && std::fabs(s.agent->posStart.x - startData->x) > startData->cabinSize.x / 2)
            Fail(d.agent.settings.path + ".Sc_Player.posStart",
                 "his opening walk ends in the start elevator's cabin", "start elevator");
        if (start && !ChildTwoIsCabin(*start))
            Fail("elevators", "the start elevator hands him to its child 2, which must be the ridden cabin",
                 "start elevator");
    }

    void EndElevators() {
        const std::vector<int> base = T::ManagerBaseStops(level), agent = T::AgentStops(level);
        const std::vector<Sc_Elevator*>& ends = s.manager->Sc_elevators;
        const std::vector<Sc_Elevator*>& agentEnds = s.agent->_ElevatorsEndFloor;
        const float yWin = s.agent->yWin;
        const std::string gm = d.manager.path + ".Sc_GameManager.Sc_elevators";
        const std::string pl = d.agent.settings.path + ".Sc_Player._ElevatorsEndFloor";
        // The count must match exactly, because the marker is found by its place right after the
        // elevators. The agent's own list, tested next, may be longer than the stops he sets.
        if (ends.size() != base.size())
            Fail(gm,
                 "this level's way down opens one of " + std::to_string(base.size()) +
                     " elevators and hides the marker after them",
                 "way down");
        if (agentEnds.size() < agent.size())
            Fail(pl,
                 "the agent sets the lowest stop of " + std::to_string(agent.size()) +
                     " elevators on this level",
                 "way down");
        const float street = H(d.endFloor);
        // Runs to the shorter of the two lists, so a wrong count, already reported, does not read
        // past either.
        for (size_t i = 0; i < ends.size() && i < base.size(); ++i) {
            if (!ends[i]) continue;
            const Sc_Elevator& el = *ends[i];
            const std::string name = NameOf(el);
            const std::string at = engine::DataReader::Item(gm, i);
            // Stops are numbered 0 to max_Floor + 1. With max_Floor 3 there are five, 0 to 4, so a
            // base stop of 3 can open stop 4, while a base stop of 4 would need a stop 5 that the
            // list lacks.
            if (el.max_Floor < base[i])
                Fail(at,
                     name + "'s stop list (max_Floor + 2 stops) must hold stop " +
                         std::to_string(base[i] + 1) + ", the one the way down opens",
                     "stop list");
            if (std::fabs(Stop(el, base[i] + 1) - street) > 1e-3f)
                Fail(at, name + "'s stop " + std::to_string(base[i] + 1) + " must be the street", "way down");
            if (Stop(el, base[i]) < yWin)
                Fail(at,
                     name + "'s lowest stop " + std::to_string(base[i]) + " must stay above the win height",
                     "way down");
            const LevelElevator* e = d.Elevator(name);
            // Not every elevator has a stretch of its own in the table; without one nothing is
            // tested. Where there is one, the whole cabin must fit, not only its centre.
            if (const auto band = T::ChoiceBand(level, i); band && e) {
                const float from = e->x - e->cabinSize.x / 2, to = e->x + e->cabinSize.x / 2;
                if (from < band->from || to > band->to)
                    Fail(at,
                         name + "'s cabin must lie within x " + Num(band->from) + " to " + Num(band->to) +
                             ", the stretch the way down's choice gives it",
                         "bands");
            }
        }
        // Here the cabin must keep out of a stretch instead of staying in it, and touching an end
        // counts as being in. A cabin 2 wide at x -5 has its right edge at -4 and passes; at -4.5
        // the edge is at -3.5 and it is reported.
        if (level == 2 && ends.size() == 2 && ends[0])
            if (const LevelElevator* e = d.Elevator(NameOf(*ends[0])))
                if (e->x + e->cabinSize.x / 2 >= -3.777f && e->x - e->cabinSize.x / 2 <= -1.305f)
                    Fail(engine::DataReader::Item(gm, 0),
                         "stands in elevator 1's stretch (x -3.777 to -1.305)", "bands");
        for (size_t i = 0; i < agentEnds.size() && i < agent.size(); ++i) {
            if (!agentEnds[i]) continue;
            const Sc_Elevator& el = *agentEnds[i];
            const std::string at = engine::DataReader::Item(pl, i);
            // Whether the stop exists is settled first; its height means something only if the
            // list holds it.
            if (agent[i] > el.max_Floor + 1)
                Fail(at,
                     NameOf(el) + "'s stop list must hold stop " + std::to_string(agent[i]) +
                         ", which the agent sets",
                     "stop list");
            else if (Stop(el, agent[i]) < yWin)
                Fail(at,
                     "the agent's stop " + std::to_string(agent[i]) + " takes " + NameOf(el) +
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
            // The range starts half his width beyond the walk bound. The sampling below takes that
            // half off again, so the outermost fall tested is exactly at the bound.
            float at = -Sc_Player::kWalkBound - kAgentHalf;
            // Sweeps the slabs with at as the furthest right edge so far, which relies on their
            // being listed from left to right. Taking the larger edge copes with overlaps. Slabs
            // -5 to -1 and 1 to 5 leave a gap from -1 to 1 between them.
            for (const auto& s : slabs) {
                if (s[0] > at) gaps.push_back({at, s[0]});
                at = std::max(at, s[1]);
            }
            if (at < Sc_Player::kWalkBound + kAgentHalf)
                gaps.push_back({at, Sc_Player::kWalkBound + kAgentHalf});
            for (const auto& g : gaps)
                for (float x = g[0] + kAgentHalf; x <= g[1] - kAgentHalf + 1e-4f; x += 0.05f) {
                    const std::optional<float> safe = Sc_Player::SafeXAfterFall(k, x);
                    // No value means there is no put-back spot to test for that fall. The margin
                    // is 0.1 here, less than his half width, so he may be set down partly over an
                    // edge.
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
        const std::string at = d.camera.path + ".Sc_Camera";
        const float bound = s.follow->endFloor, bound2 = s.follow->endFloor2;
        const float last = H(d.endFloor - 1), street = H(d.endFloor);
        if (!(bound2 <= bound))
            Fail(at + ".endFloor2", "the camera may go lower once the way down is open, not higher",
                 "camera");
        // With the camera at its bound the picture spans 5.4 up and down, less 1.5 at the bottom.
        // For a bound of 0 the lowest floor must lie between -3.9 and 3.6, the upper limit leaving
        // 1.8 for him to stand in.
        if (!(bound - kViewHalf + kControlsBand <= last && last + 1.8f <= bound + kViewHalf))
            Fail(at + ".endFloor", "on the lowest floor before the way down opens he must be in view",
                 "camera");
        // The same sum with the car's height: for a bound of 0 the street must lie between -3.9
        // and 4.05.
        if (!(bound2 - kViewHalf + kControlsBand <= street && street + kCarHeight <= bound2 + kViewHalf))
            Fail(at + ".endFloor2", "at the end the street and the car must be in view above the controls",
                 "camera");
    }

    void Theme() {
        // An empty name means the level sets no picture there and passes. Only the file's presence
        // is looked at, not whether it can be read as a picture.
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

// The match is exact, capitals included. Zero is kept for "no such level", which Run turns into
// its single line, so a new level scene needs a line here as well as its rows in the tables.
int TableLevelOf(const std::string& scene) {
    if (scene == "Level1") return 1;
    if (scene == "Level2") return 2;
    if (scene == "Level3") return 3;
    if (scene == "SceneGame") return 4;
    return 0;
}

// The level is passed by reference and must stay alive for the call; the lines returned are plain
// strings with no tie to it.
std::vector<std::string> CheckLevel(const LevelData& level, const std::filesystem::path& dataDir) {
    return Checker(level, dataDir).Run();
}

}  // namespace game
