// The level checker passes the game's four towers and names the broken rule of each broken copy;
// the towers write only what a designer edits: what the builder derives or hands (the storey height,
// the elevator prefab's speeds, the scene references) appears in no object's settings.

#include "game/scenes/level_checker.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/data/data_directory.h"
#include "engine/data/data_file.h"
#include "game/scenes/level_data.h"

namespace {

using Json = nlohmann::json;

// Reads one of the towers by its bare name, so "level1" becomes levels/level1.json under the data
// directory. The checks are EXPECTs because an ASSERT returns without a value and would not
// compile in a function that returns one. After a failure the caller therefore gets whatever j
// holds, and the test is already marked as failed.
Json Load(const std::string& file) {
    std::string text, error;
    Json j;
    EXPECT_TRUE(engine::ReadTextFile(engine::DataDirectory() / "levels" / (file + ".json"), text, error))
        << error;
    EXPECT_TRUE(engine::ParseJson(text, file, j, error)) << error;
    return j;
}

// The objects the builder makes once per level and hands to whoever calls them.
const char* const kHanded[] = {"/Camera", "/Agent", "/EnemyManager", "/DynamiteManager"};
// Fields whose value is the tower's own (betFloor) or the elevator prefab's.
const char* const kDerived[] = {"bet_Floor", "sp", "addCol"};

// Tells whether a value refers to one of the handed objects, either as a string or anywhere inside
// an array, however deeply nested. Numbers, booleans, null and objects count as no reference.
bool NamesHanded(const Json& v) {
    if (v.is_array()) {
        for (const Json& item : v)
            if (NamesHanded(item)) return true;
        return false;
    }
    if (!v.is_string()) return false;
    // The whole string has to match: "/Agent" is a hit, while a path that goes on below it, such
    // as "/Agent/Child", is not.
    for (const char* path : kHanded)
        if (v.get<std::string>() == path) return true;
    return false;
}

/// Every "component.field" in any object's settings that repeats what the builder gives.
void Copies(const Json& j, const std::string& at, std::vector<std::string>& out) {
    // The path grows by "[i]" in an array and by ".key" in an object, so a find reads like
    // ".elevators[1].settings.Sc_Elevator.bet_Floor", which is close to how the checker names a
    // place.
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) Copies(j[i], at + "[" + std::to_string(i) + "]", out);
        return;
    }
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
        // A settings object is taken apart below, by component and field. Everything else is
        // searched further down, including a "settings" that is no object. Plain values end the
        // recursion at the test above.
        if (key != "settings" || !value.is_object()) {
            Copies(value, at + "." + key, out);
            continue;
        }
        for (const auto& [component, fields] : value.items())
            for (const auto& [field, v] : fields.items()) {
                // For these fields the name decides, whatever the component or the value. A field
                // that is both derived and a handed reference is still listed once, because the
                // two reasons meet in a single condition.
                bool derived = false;
                for (const char* d : kDerived) derived = derived || field == d;
                if (derived || NamesHanded(v)) out.push_back(at + ".settings." + component + "." + field);
            }
    }
}

// Gives back every complaint about a tower as one list. The JSON is turned into text again so that
// it passes through the same reader as a file from disk. A layout fault ends the check there and
// comes back as a list of one, so the callers need not know which of the two stages refused the
// tower.
std::vector<std::string> Check(const Json& j, const std::string& source) {
    game::LevelData d;
    std::string error;
    if (!game::ReadLevelText(j.dump(), source, d, error)) return {error};
    return game::CheckLevel(d, engine::DataDirectory());
}

// Finds a floor by the number written in it and not by its place in the array, so a row does not
// depend on the order of the floors. The result refers into j, and edits through it change the
// tower.
Json& FloorOf(Json& j, int k) {
    for (Json& f : j["floors"])
        if (f["floor"] == k) return f;
    // A reference has to be returned even when nothing matches, so the whole tower stands in after
    // the failure is recorded, and the row's edit then lands on its top level.
    ADD_FAILURE() << "no floor " << k;
    return j;
}

// The same search by name for elevators. A row can pick "Elevator3" wherever it stands, but
// expected lines that say elevators[2] still count places in the list.
Json& ElevatorNamed(Json& j, const std::string& name) {
    for (Json& e : j["elevators"])
        if (e["name"] == name) return e;
    ADD_FAILURE() << "no elevator " << name;
    return j;
}

// Goes through CheckLevelFile, so the reading from disk is tested along with the rules. The broken
// copies below mean something only while this passes: a tower with faults of its own could supply
// the expected line without the edit.
TEST(LevelChecker, TheGamesTowersKeepEveryRule) {
    for (const char* file : {"level1", "level2", "level3", "scene_game"}) {
        const auto problems = game::CheckLevelFile(
            engine::DataDirectory() / "levels" / (std::string(file) + ".json"), engine::DataDirectory());
        // The complete list is printed, so one run shows all the problems of a tower instead of
        // the first one.
        EXPECT_TRUE(problems.empty()) << file << ":\n" << testing::PrintToString(problems);
    }
}

// file names the tower to start from, without folder or extension. breakIt changes the JSON in
// memory, so the file on disk stays as it is.
struct Broken {
    const char* what;
    const char* file;
    std::function<void(Json&)> breakIt;
    const char* expected;  // the start of the line after "file: "
};

TEST(LevelChecker, EachBrokenCopyFailsWithItsRule) {
    // The expected lines hold numbers from the towers as they stand and have to change along with
    // them. In the row that sets startFloor to -0.818, level1's street is 16 storeys of 2.882
    // down, at -0.818 - 46.112 = -46.93, which no longer meets the car seat at -46.92. An edit may
    // break further rules too; the row needs its own line to be among the problems and does not
    // mind others.
    const Broken cases[] = {
        {"not a level of the build list", "level1", [](Json& j) { j["name"] = "BuildingTest"; },
         "name: \"BuildingTest\" is no level scene"},
        {"a floor left out", "level1", [](Json& j) { j["floors"].erase(5); }, "floors: floor 5 is missing"},
        {"the street off the car seat", "level2", [](Json& j) { j["name"] = "Level3"; },
         "endFloor: the street stands at -61.33"},
        {"the street 0.01 below the car seat", "level1", [](Json& j) { j["startFloor"] = -0.818; },
         "endFloor: the street stands at -46.93, but the car seat of this level is at -46.92"},
        {"the walk to the car ends away from it", "level1",
         [](Json& j) { j["agent"]["settings"]["Sc_Player"]["xCar"] = 2.0; },
         "agent.settings.Sc_Player.xCar: his walk must end at the car (car seat)"},
        {"the boss's stand over a gap", "level1", [](Json& j) { FloorOf(j, 14)["slabs"].back()[1] = 6.5; },
         "floors[14].slabs: the boss stands at x 7"},
        {"a wall across the boss's way in", "level3",
         [](Json& j) {
             // The wall is picked by name and its lower end moved down by two units, which makes
             // it reach into the boss's way in on floor 24. The expected line names it by its
             // place in the list, walls[2].
             for (Json& w : j["walls"])
                 if (w["name"] == "WallRight") w["bottom"] = w["bottom"].get<float>() - 2.0f;
         },
         "walls[2]: stands in the boss's way in, on floor 24 (boss floor)"},
        {"an enemy door below the boss floor", "level2",
         [](Json& j) { FloorOf(j, 20)["enemyDoorsLeft"] = {-6.0}; },
         "floors[20]: nothing spawns below the boss floor 19"},
        {"a staircase the routes name left out", "level1",
         [](Json& j) {
             // size() is read afresh on each pass, so the loop stays in range after erase has
             // shortened the list. Floor and side have to match together, as a floor may have a
             // staircase on its other side as well.
             auto& s = j["staircases"];
             for (size_t i = 0; i < s.size(); ++i)
                 if (s[i]["floor"] == 9 && s[i]["side"] == "Left") s.erase(i);
         },
         "staircases: the enemies' routes take the Left staircase from floor 9 down to 10; there is none "
         "(route table)"},
        {"a left staircase reaching across the middle", "level3",
         [](Json& j) { j["staircases"][0]["lower"]["settings"]["Sc_Step"]["posDown"][0][0] = 0.5; },
         "staircases[0].lower.settings.Sc_Step.posDown[0]: a Left staircase stays inside its half"},
        {"a stair end facing away from its walk", "level2",
         [](Json& j) { j["staircases"][1]["upper"]["settings"]["Sc_Step"]["_Dir"] = "Right"; },
         "staircases[1].upper.settings.Sc_Step._Dir: the builder fills this in from the way the walk goes"},
        {"a route's walk goal over a shaft", "level1",
         [](Json& j) { FloorOf(j, 5)["slabs"] = Json::parse("[[-7.55, -4.45], [-2.75, 4.9], [5.9, 7.55]]"); },
         "floors[5].slabs: the enemies' route sends one on the Left half to x 5.4"},
        {"a floor without enemy doors", "scene_game",
         [](Json& j) {
             // Both sides have to go: with one of them left, the floor would still have a door for
             // the spawner.
             FloorOf(j, 4).erase("enemyDoorsLeft");
             FloorOf(j, 4).erase("enemyDoorsRight");
         },
         "floors[4]: the spawner asks every floor down to the boss's for a door"},
        {"an enemy door over a gap", "level1", [](Json& j) { FloorOf(j, 2)["enemyDoorsLeft"] = {-3.6}; },
         "floors[2].enemyDoorsLeft[0]: the door opens over a gap (door rule)"},
        {"fewer entry doors than icons", "level3", [](Json& j) { j["entryDoors"].erase(0); },
         "entryDoors: 4 entry doors for 5 door icons"},
        {"a door's way out over a gap", "level1", [](Json& j) { j["entryDoors"][0]["x"] = 3.6; },
         "entryDoors[0].x: the door's posLeft at x 3.6 must stand on floor 5's slab (entry doors)"},
        {"an end elevator whose stop list stops short", "level1",
         [](Json& j) { ElevatorNamed(j, "Elevator3")["settings"]["Sc_Elevator"]["max_Floor"] = 2; },
         "manager.settings.Sc_GameManager.Sc_elevators[0]: Elevator3's stop list"},
        {"a stop the agent sets beyond a stop list", "level1",
         [](Json& j) { j["agent"]["settings"]["Sc_Player"]["_ElevatorsEndFloor"] = {"/Elevator2"}; },
         "agent.settings.Sc_Player._ElevatorsEndFloor[0]: Elevator2's stop list must hold stop 3"},
        {"a plain elevator going down to the street", "level2",
         [](Json& j) { ElevatorNamed(j, "Elevator2")["settings"]["Sc_Elevator"]["max_Floor"] = 11; },
         "elevators[2].settings.Sc_Elevator.max_Floor: its round reaches the street before the way down "
         "opens"},
        {"the way down opening one elevator too few", "scene_game",
         [](Json& j) { j["manager"]["settings"]["Sc_GameManager"]["Sc_elevators"].erase(4); },
         "manager.settings.Sc_GameManager.Sc_elevators: this level's way down opens one of 5"},
        {"an end elevator outside its band", "scene_game",
         [](Json& j) { ElevatorNamed(j, "Elevator3")["x"] = -3.2; },
         "manager.settings.Sc_GameManager.Sc_elevators[0]: Elevator3's cabin must lie within x -6.1 to -3.7"},
        {"level 2's elevator 0 in elevator 1's stretch", "level2",
         [](Json& j) { ElevatorNamed(j, "Elevator3")["x"] = -1.0; },
         "manager.settings.Sc_GameManager.Sc_elevators[0]: stands in elevator 1's stretch"},
        {"a cabin above its shaft (the sign of its height flipped)", "level1",
         [](Json& j) { ElevatorNamed(j, "Elevator1")["cabinY"] = 15.22; },
         "elevators[1].cabinY: the cabin at 15.22, 2.4 high, must stand between the street and the roof "
         "and under its shaft's top -12.638 (cabin in shaft)"},
        {"a cabin whose top pokes out of its shaft", "scene_game",
         [](Json& j) { ElevatorNamed(j, "Elevator5")["cabinSize"][1] = 3.0; },
         "elevators[5].cabinY: the cabin at -75.768, 3 high"},
        {"a wall reaching far below the street", "level2", [](Json& j) { j["walls"][1]["bottom"] = -1e6; },
         "walls[1]: runs from -1e+06 to -55.568: it must stand between the street (-61.332) and 4.954 (walls "
         "in box)"},
        {"a wall far out beside the tower", "level1", [](Json& j) { j["walls"][6]["x"] = -40; },
         "walls[6].x: a wall 0.3 wide at x -40 must lie within x -12.4 to 12.4 (walls in box)"},
        {"two elevators with one number", "level3",
         [](Json& j) { ElevatorNamed(j, "Elevator2")["settings"]["Sc_Elevator"]["numElevator"] = 0; },
         "elevators[2].settings.Sc_Elevator.numElevator: number 0 is Elevator0's already (elevator numbers)"},
        {"a slab across a shaft", "level3",
         [](Json& j) { FloorOf(j, 3)["slabs"] = Json::parse("[[-7.55, 7.55]]"); },
         "floors[3].slabs: the cabin of Elevator0 passes floor 3 here"},
        {"a gap whose safe spot is open too", "level1",
         [](Json& j) { FloorOf(j, 3)["slabs"] = Json::parse("[[-7.55, -4.45], [-2.75, 1.2], [2.2, 7.55]]"); },
         "floors[3].slabs: a fall through the gap at x 1.45 puts him back at x 1.7"},
        {"a start elevator down on floor 1", "level1",
         [](Json& j) { ElevatorNamed(j, "Elevator0")["cabinY"] = -3.692; },
         "elevators[0].cabinY: the start elevator waits on the roof"},
        {"the roof hatch away from the start shaft", "level2",
         [](Json& j) { j["upGround"]["center"][0] = 3.0; },
         "upGround.center: the hatch closes the start elevator's hole in the roof"},
        {"the end camera above the street", "scene_game",
         [](Json& j) { j["camera"]["settings"]["Sc_Camera"]["endFloor2"] = -80.0; },
         "camera.settings.Sc_Camera.endFloor2: at the end the street and the car must be in view"},
        {"a tower without gunmen", "level1", [](Json& j) { j.erase("enemies"); },
         "enemies: missing: every level of the game sends gunmen"},
        {"a floor list the builder would throw away", "level2",
         [](Json& j) { j["enemies"]["settings"]["Sc_EnemyManager"]["_Floors"] = {"/Floor1"}; },
         "enemies.settings.Sc_EnemyManager._Floors: the builder fills this in from the floors 1 to the "
         "street"},
        {"an enemy manager that never brings the boss in", "level3",
         [](Json& j) { j["enemies"]["settings"]["Sc_EnemyManager"].erase("_Boss"); },
         "enemies.settings.Sc_EnemyManager._Boss: must be \"/Boss\": the manager brings the boss in on floor "
         "24"},
        {"an enemy manager watching someone else", "level1",
         [](Json& j) { j["enemies"]["settings"]["Sc_EnemyManager"]["_player"] = "/Boss"; },
         "enemies.settings.Sc_EnemyManager._player: the builder fills this in from the scene"},
        {"an agent asking no enemy manager", "scene_game",
         [](Json& j) { j["agent"]["settings"]["Sc_Player"]["_enemyManager"] = "/Camera"; },
         "agent.settings.Sc_Player._enemyManager: the builder fills this in from the scene"},
        {"pools only as large as the cast in play", "level2",
         [](Json& j) {
             // Four and four make eight, exactly the number that may be out at once. The rule asks
             // for more than that, so this is the largest total that must still fail.
             j["enemies"]["pool1"]["size"] = 4;
             j["enemies"]["pool2"]["size"] = 4;
         },
         "enemies: 8 pool members in all; eight may be out at once, so the pools need more (enemy pools)"},
        {"a tower without its boss", "level1", [](Json& j) { j.erase("boss"); },
         "boss: missing: the way down opens only once the boss of floor 14 is dead (boss)"},
        {"the boss on another floor than the manager's", "scene_game",
         [](Json& j) { j["boss"]["floor"] = 24; },
         "boss.floor: is 24, but the manager brings him in on floor 29"},
        {"a charge without its light pair", "level1",
         [](Json& j) { FloorOf(j, 6)["dynamite"][0].erase("lightPair"); },
         "floors[6].dynamite[0].lightPair: missing: the blast brings down the light pair it names "
         "(dynamite)"},
        {"a charge over a shaft", "level3", [](Json& j) { FloorOf(j, 14)["dynamite"][0]["x"] = 0.0; },
         "floors[14].dynamite[0].x: the charge must lie on solid floor inside the walls (dynamite)"},
        {"a charge on the street", "level2",
         [](Json& j) {
             // The charge is moved and not copied, so the tower still has one charge floor and the
             // row tests the place alone. It has to be copied to the street before floor 9 loses
             // it.
             FloorOf(j, 21)["dynamite"] = FloorOf(j, 9)["dynamite"];
             FloorOf(j, 9).erase("dynamite");
             FloorOf(j, 21)["dynamite"][0].erase("lightPair");
         },
         "floors[21].dynamite[0]: a charge lies on an indoor floor between the roof and the street"},
        {"a tower without dynamite", "scene_game", [](Json& j) { FloorOf(j, 18).erase("dynamite"); },
         "floors: no dynamite: every level of the game has a charge on one floor (dynamite)"},
        {"a theme picture that is not there", "level2",
         [](Json& j) { j["theme"]["sky"] = "building/nope.svg"; },
         "theme.sky: no picture data/sprites/building/nope.svg (theme)"},
    };
    for (const Broken& c : cases) {
        // The tower is loaded again for each row, so no edit carries over into the next.
        Json j = Load(c.file);
        c.breakIt(j);
        // The same label goes into the reader and into the comparison below. It must match the
        // file part of the messages, or no row could find its line.
        const std::string source = std::string("levels/") + c.file + ".json";
        const auto problems = Check(j, source);
        bool found = false;
        // The line has to begin with the file, a colon and the expected words, so a rule that is
        // merely mentioned later in another message does not count. expected may stop early, which
        // leaves the rest of the wording free.
        for (const std::string& p : problems) found = found || p.rfind(source + ": " + c.expected, 0) == 0;
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected << "\" in\n"
                           << testing::PrintToString(problems);
    }
}

// Starts the search with an empty path, which is why each entry it returns begins with a dot.
std::vector<std::string> CopiesIn(const Json& j) {
    std::vector<std::string> out;
    Copies(j, "", out);
    return out;
}

TEST(LevelFiles, TheTowersRepeatNothingTheBuilderGives) {
    // Compared with an empty list instead of asking empty(), so that a failure prints the paths of
    // the copies it found.
    for (const char* name : {"level1", "level2", "level3", "scene_game"})
        EXPECT_EQ(CopiesIn(Load(name)), std::vector<std::string>{}) << name;
}

// Guards the test above, which would also pass if Copies found nothing at all. Each case plants
// one copy and expects its path back.
TEST(LevelFiles, ACopyWrittenIntoATowerIsFound) {
    // found is the full path as Copies builds it, leading dot included, and not just a part to
    // search for.
    struct Case {
        const char* what;
        void (*write)(Json&);
        const char* found;
    };
    const Case cases[] = {
        {"a storey height",
         [](Json& j) { j["elevators"][1]["settings"]["Sc_Elevator"]["bet_Floor"] = 2.882; },
         ".elevators[1].settings.Sc_Elevator.bet_Floor"},
        {"the prefab's speed", [](Json& j) { j["elevators"][0]["settings"]["Sc_Elevator"]["sp"] = 2.4; },
         ".elevators[0].settings.Sc_Elevator.sp"},
        {"the prefab's cable rate",
         [](Json& j) { j["elevators"][2]["settings"]["Sc_Elevator"]["addCol"] = 2.4; },
         ".elevators[2].settings.Sc_Elevator.addCol"},
        {"the camera's target", [](Json& j) { j["camera"]["settings"]["Sc_Camera"]["target"] = "/Agent"; },
         ".camera.settings.Sc_Camera.target"},
        {"a list naming the agent",
         [](Json& j) {
             // "/Car" is not among the handed objects and "/Agent" is, so one entry is enough to
             // report the whole field. Copies does not ask the components, so it makes no
             // difference to this test whether Sc_Boss has a field of that name.
             j["boss"]["settings"]["Sc_Boss"]["_targets"] = Json::array({"/Car", "/Agent"});
         },
         ".boss.settings.Sc_Boss._targets"},
    };
    for (const Case& c : cases) {
        Json j = Load("level2");
        c.write(j);
        // The list must hold this one path and nothing else, so a field reported twice, or a copy
        // that level2 already had, fails here as well.
        EXPECT_EQ(CopiesIn(j), std::vector<std::string>{c.found}) << c.what;
    }
}

}  // namespace
