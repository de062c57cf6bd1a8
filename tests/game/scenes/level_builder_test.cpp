/*
 * Checks the way from a level's JSON text through LevelData to the objects of a running scene, and
 * where a faulty text is stopped. ReadLevel and ReadLevelText find faults of layout before there
 * is any world, while BuildLevel finds faults in component settings, so the two tables of broken
 * towers go with those two stages. The fixture loads BuildingTest into a fresh engine and runs a
 * frame, and its tests then look at how the finished components refer to each other. Positions are
 * checked against one formula, floor n at -0.81 - n * 2.882, and errors are read either from a
 * string or, when a scene does the building, from the engine's log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/data_file.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_step.h"
#include "game/control/level_opening.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_boss.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/scene_catalog.h"
#include "support/level_json.h"

namespace {

using game::LevelData;

using testing_support::TestLevelJson;

TEST(LevelBuilderTest, TestBuildingKeepsTheLevelFacts) {
    LevelData d;
    std::string error;
    // Nothing below means anything unless the read succeeded, so this is an ASSERT, and the
    // reader's own message is printed with the failure.
    ASSERT_TRUE(game::ReadLevel(game::LevelFile("building_test"), d, error)) << error;
    EXPECT_EQ(d.endFloor, 7);
    // The heights expected in the scene tests are worked out from this value: the street, floor 7,
    // stands at -0.81 - 7 * 2.882 = -20.984.
    EXPECT_NEAR(d.betFloor, 2.882f, 1e-4f);
    // Floor 0 is the roof; the agent starts on it, the start elevator waits there.
    EXPECT_NEAR(d.agent.position.y, d.FloorHeight(0), 1e-3f);
    const game::LevelElevator* start = d.Elevator("Elevator1");
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(start->cabinY, d.FloorHeight(0), 1e-3f);
    // Outer walls near the safe-x edges.
    int outer = 0;
    // The inner abs folds the left side onto the right, so x -7.45 and x 7.45 both lie 0.05 from
    // the edge and count, while x 7.2 lies 0.2 away and does not. The comparison adds 0 or 1.
    for (const game::LevelWall& w : d.walls) outer += std::abs(std::abs(w.x) - 7.4f) < 0.1f;
    EXPECT_EQ(outer, 2);
    // The HUD's five door icons each need a door to strike them.
    EXPECT_GE(d.entryDoors.size(), 5u);
    // value() falls back to false, so a file that leaves dieBoss out passes just as one that
    // writes false.
    EXPECT_FALSE(d.agent.settings.blocks["Sc_Player"].value("dieBoss", false));
    // The boss fights two floors above the street.
    ASSERT_TRUE(d.boss.present);
    // With endFloor 7 this is floor 5, the number the boss's own scene test expects again as
    // endLevel.
    EXPECT_EQ(d.boss.floor, d.endFloor - 2);
}

// GoogleTest makes a new fixture object for each test, so each one has its own engine and world
// and can run frames without disturbing the next.
class LevelBuilderScene : public ::testing::Test {
protected:
    engine::Engine e{engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}}};
    // The order counts: LoadScene looks the scene up by a name that RegisterScenes has to have
    // given first, and one frame of a sixtieth of a second runs before a test looks at the world.
    void SetUp() override {
        game::RegisterScenes(e);
        e.Scenes().LoadScene("BuildingTest");
        e.RunFrame(1.0 / 60);
    }
};

TEST_F(LevelBuilderScene, ComponentsCarryTheirSceneSettings) {
    engine::World& w = e.GetWorld();
    auto* player = w.FindObjectOfType<game::Sc_Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->gameObject().CompareTag("Player"));
    EXPECT_EQ(player->endFloor, 7);
    // One entry for each of the floors 0 to 7, roof and street included. The size is asserted
    // because index 7 is read straight after.
    ASSERT_EQ(player->posFloor.size(), 8u);
    EXPECT_NEAR(player->posFloor[7], -0.81f - 7 * 2.882f, 1e-3f);
    EXPECT_EQ(player->posXFloor.size(), 8u);
    // The array is indexed by the kind of ground check, and the two slots must hold different
    // masks; swapping them fails both comparisons.
    EXPECT_EQ(player->whatIsGround[game::Sc_Player::kGround], engine::LayerMask(engine::Layer::Ground));
    EXPECT_EQ(player->whatIsGround[game::Sc_Player::kElevatorJump],
              engine::LayerMask(engine::Layer::ElevatorJump));
    ASSERT_TRUE(player->_collider[0] && player->_collider[1] && player->rb && player->skA);
    // Just the first of the two colliders may be on at the start; the line above has to prove both
    // pointers before they are followed.
    EXPECT_TRUE(player->_collider[0]->Enabled());
    EXPECT_FALSE(player->_collider[1]->Enabled());
    ASSERT_NE(player->elStart, nullptr);
    // BuildLevel refuses an elStart whose elevator is in another state, as a row of the broken
    // settings below shows.
    EXPECT_EQ(player->elStart->state, "Start");
    // The opening walk hands the agent to the start elevator's child 2: the cabin.
    EXPECT_EQ(player->elStart->transform().GetChild(2), player->elStart->Elevator);
    // The count is asserted first, since an empty list would make the read of entry 0 undefined
    // behaviour.
    ASSERT_EQ(player->_ElevatorsEndFloor.size(), 1u);
    EXPECT_NE(player->_ElevatorsEndFloor[0], nullptr);
    EXPECT_NE(player->_manager, nullptr);
    EXPECT_NE(player->gmVelkor, nullptr);
    // The reference has to be filled in even though the object it names starts switched off.
    EXPECT_FALSE(player->gmVelkor->ActiveSelf());

    auto* manager = w.FindObjectOfType<game::Sc_GameManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->_player, player);
    // The addition stands on the left because the sizes are unsigned: _elevators.size() - 1 would
    // wrap round to a huge number for an empty list.
    EXPECT_EQ(manager->Sc_elevators.size() + 1, manager->_elevators.size());
    // doors is one less than the number of door icons: 4 for the five on the HUD.
    EXPECT_EQ(manager->doors + 1, 5);
    // The camera component sits on the manager's own object, which is why an elevator's _camera
    // can be compared with the manager's transform further down.
    auto* follow = manager->gameObject().GetComponent<game::Sc_Camera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target, &player->transform());

    for (game::Sc_Elevator* el : w.FindObjectsOfType<game::Sc_Elevator>()) {
        EXPECT_EQ(el->_Player, player);
        ASSERT_NE(el->Elevator, nullptr);
        // Children without a box collider are passed over, so a tag counts only on a child that
        // can be touched. Each cabin needs exactly one ElevatorD and one ElevatorU; a missing or a
        // doubled one fails the counts after the loop.
        int ridden = 0, top = 0;
        for (int i = 0; i < el->Elevator->ChildCount(); ++i) {
            const engine::GameObject& c = el->Elevator->GetChild(i)->gameObject();
            if (!c.GetComponent<engine::BoxCollider2D>()) continue;
            EXPECT_EQ(c.Layer(), engine::Layer::Elevator);
            ridden += c.CompareTag("ElevatorD");
            top += c.CompareTag("ElevatorU");
        }
        EXPECT_EQ(ridden, 1);
        EXPECT_EQ(top, 1);
    }
    // Each staircase: child 0 the upper end with the way down, child 1 the lower end with the way up.
    int stairs = 0;
    for (game::Sc_Floor* f : w.FindObjectsOfType<game::Sc_Floor>()) {
        // A floor can have a staircase on either side, so null is skipped. A scene without any
        // stairs would pass through this loop unchecked, and the count after it catches that.
        for (engine::GameObject* s : {f->stepLeft, f->stepRight}) {
            if (!s) continue;
            ++stairs;
            auto* upper = s->transform().GetChild(0)->gameObject().GetComponent<game::Sc_Step>();
            auto* lower = s->transform().GetChild(1)->gameObject().GetComponent<game::Sc_Step>();
            ASSERT_TRUE(upper && lower);
            // The list is named after the end it belongs to and not after the direction: the upper
            // end's walk leads down, yet it is kept in posUP and the end lies on layer StairUp.
            EXPECT_EQ(upper->posUP.size(), 4u);
            EXPECT_EQ(lower->posDown.size(), 4u);
            EXPECT_EQ(upper->gameObject().Layer(), engine::Layer::StairUp);
            EXPECT_EQ(lower->gameObject().Layer(), engine::Layer::StairDown);
        }
        for (engine::GameObject* door : f->DoorLeft) EXPECT_TRUE(game::Sc_Floor::IsUsable(door));
    }
    // Each staircase must hang on one floor only. Were it entered on both of the floors it joins,
    // the same object would be counted twice.
    EXPECT_EQ(stairs, 2);
    for (game::Sc_Door* d : w.FindObjectsOfType<game::Sc_Door>()) {
        EXPECT_EQ(d->gameObject().Layer(), engine::Layer::EntryDoor);
        EXPECT_TRUE(d->door && d->doors[0] && d->doors[1] && d->_anim);
    }
}

// What the file leaves out comes from the tower, the prefab and the scene.
TEST_F(LevelBuilderScene, ElevatorsGetTheirStopsDefaultsAndReferencesFromTheBuilder) {
    engine::World& w = e.GetWorld();
    auto* player = w.FindObjectOfType<game::Sc_Player>();
    auto* manager = w.FindObjectOfType<game::Sc_GameManager>();
    ASSERT_TRUE(player && manager && player->elStart);
    const std::vector<game::Sc_Elevator*> all = w.FindObjectsOfType<game::Sc_Elevator>();
    ASSERT_EQ(all.size(), 2u);
    for (game::Sc_Elevator* el : all) {
        // Compared without a tolerance on purpose: a value handed over unchanged keeps its bits,
        // whereas one worked out again from positions could differ in the last digit.
        EXPECT_EQ(el->bet_Floor, 2.882f) << "the tower's betFloor";
        EXPECT_EQ(el->sp1, 2.0f) << "the tower's own speed over the prefab's";
        EXPECT_EQ(el->addCol1, 2.0f);
        EXPECT_EQ(el->_manager, manager);
        EXPECT_EQ(el->_camera, &manager->transform());
    }
    // The start elevator waits on the roof and stops lower.
    EXPECT_LT(player->elStart->posStart, -0.81f);
    // Level 1's end-elevator table: the boss alive, stop 3 is the storey above the street; the way
    // down adds stop 4, the street.
    game::Sc_Elevator* end = player->_ElevatorsEndFloor.at(0);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->max_Floor, 3);
    // The stops lie one storey apart below posStart. Stop 4 is the street at -20.984, so posStart
    // is -20.984 + 4 * 2.882 = -9.456, the height of floor 3, and stop 3 comes to -18.102, which
    // is floor 6.
    EXPECT_NEAR(end->posStart - 4 * end->bet_Floor, -0.81f - 7 * 2.882f, 1e-3f);
    // yWin has to lie within the last storey, between floor 6 at -18.102 and the street at
    // -20.984.
    EXPECT_LT(player->yWin, -0.81f - 6 * 2.882f);
    EXPECT_GT(player->yWin, -0.81f - 7 * 2.882f);
}

// The doors' ways in and out and the stair ends' facing follow the geometry, to the bit of what
// the files wrote before they left them out.
TEST_F(LevelBuilderScene, DoorsAndStairsAreLaidOutFromTheGeometry) {
    engine::World& w = e.GetWorld();
    auto* door = w.FindByPath("EntryDoor0")->GetComponent<game::Sc_Door>();
    ASSERT_NE(door, nullptr);
    const float x = door->transform().Position().x, y = door->transform().Position().y;
    // The way out is the door's own x with its height rounded to thousandths, so -12.3384 would
    // become -12.338. The comparison is exact, and a builder that left out the rounding would fail
    // it.
    EXPECT_EQ(door->posLeft, (engine::Vector3{x, std::round(y * 1000) / 1000, -4}));
    // The way in lies a quarter of a unit to the side the door names: at x 5, "Left" gives 4.75
    // and "Right" gives 5.25.
    EXPECT_NEAR(door->posOn.x - x, door->_Dir == "Left" ? -0.25f : 0.25f, 1e-4f);
    EXPECT_EQ(door->posOn.y, door->posLeft.y);
    for (game::Sc_Floor* f : w.FindObjectsOfType<game::Sc_Floor>())
        for (engine::GameObject* s : {f->stepLeft, f->stepRight}) {
            if (!s) continue;
            auto* upper = s->transform().GetChild(0)->gameObject().GetComponent<game::Sc_Step>();
            auto* lower = s->transform().GetChild(1)->gameObject().GetComponent<game::Sc_Step>();
            // Starting a walk turns him away from the end's own side: "Right" faces left.
            EXPECT_EQ(upper->_Dir, upper->posUP[3].x < upper->posUP[1].x ? "Right" : "Left");
            EXPECT_EQ(lower->_Dir, lower->posDown[3].x < lower->posDown[1].x ? "Right" : "Left");
            // The walks from the two ends of one staircase run opposite ways, so equal directions
            // mean that one of them is wrong.
            EXPECT_NE(upper->_Dir, lower->_Dir);
        }
}

TEST_F(LevelBuilderScene, TheBossWaitsSwitchedOffOutsideOnHisFloor) {
    engine::GameObject* boss = e.GetWorld().FindByPath("Boss");
    ASSERT_NE(boss, nullptr);
    // FindByPath has to return the boss although he is switched off; the checks below read his
    // components in that state.
    EXPECT_FALSE(boss->ActiveSelf());
    auto* b = boss->GetComponent<game::Sc_Boss>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->endLevel, 5);
    EXPECT_EQ(b->stateWalkStart, -1);
    // Floor 5 stands at -0.81 - 5 * 2.882 = -15.22.
    EXPECT_NEAR(boss->transform().Position().y, -0.81f - 5 * 2.882f, 1e-3f);
    EXPECT_GT(boss->transform().Position().x, 7.4f) << "beyond the outer wall";
    ASSERT_TRUE(b->skA && b->_Bullets && b->gmHealth && b->_gmHealth && b->_collider[0] && b->_collider[1]);
    EXPECT_TRUE(boss->CompareTag("Boss"));
}

TEST_F(LevelBuilderScene, AgentStandsOnTheRoof) {
    // Half a second of frames gives physics time to act. Without solid ground under him the agent
    // would have dropped well out of the tolerance, which is wider here because the simulation and
    // not the builder has placed him last.
    for (int i = 0; i < 30; ++i) e.RunFrame(1.0 / 60);
    auto* player = e.GetWorld().FindObjectOfType<game::Sc_Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->_Floor, 0);
    EXPECT_FALSE(player->_Death);
    EXPECT_NEAR(player->transform().Position().y, -0.81f, 0.05f);
    // A failed build is logged under the scene's name, as the last test shows with "Broken:", so
    // no line may hold this one's.
    for (const std::string& line : e.GetLog().All())
        EXPECT_EQ(line.find("BuildingTest:"), std::string::npos) << line;
}

// One row of a table of faults. edit is a plain function pointer, so its lambdas cannot capture
// anything, and field is searched for inside the message, so part of the wording is enough.
struct Broken {
    const char* name;
    void (*edit)(nlohmann::json&);
    const char* field;
};

// Returns a reference into j, so an edit through it changes the tower itself. operator[] adds a
// key that is not there, which is how the misspelt and surplus fields get in.
nlohmann::json& Player(nlohmann::json& j) {
    return j["agent"]["settings"]["Sc_Player"];
}

// Layout faults are found when the file is read; nothing of the tower exists yet.
TEST(LevelBuilderTest, BrokenFilesNameFileAndField) {
    // Each row makes a single fault, because the reader hands back one error string and a second
    // fault could hide the one being tested.
    const Broken cases[] = {
        {"missing height", [](nlohmann::json& j) { j.erase("betFloor"); }, "betFloor: missing"},
        {"text for a number", [](nlohmann::json& j) { j["floors"][2]["floor"] = "two"; }, "floors[2].floor:"},
        {"a number for a slab edge", [](nlohmann::json& j) { j["floors"][3]["slabs"][0][1] = "x"; },
         "floors[3].slabs[0][1]: expected a number"},
        {"misspelt key", [](nlohmann::json& j) { j["agent"]["prefb"] = "agent"; },
         "agent.prefb: unknown field"},
        {"two enemy doors on a side",
         [](nlohmann::json& j) {
             j["floors"][1]["enemyDoorsLeft"] = {-6, -5};
         },
         "floors[1].enemyDoorsLeft:"},
        {"a tower past reason", [](nlohmann::json& j) { j["endFloor"] = 100000; },
         "endFloor: must be from 0"},
        {"a boss on the street", [](nlohmann::json& j) { j["boss"]["floor"] = 7; },
         "boss.floor: must be from 1"},
        {"a storey height written per elevator",
         [](nlohmann::json& j) { j["elevators"][0]["settings"]["Sc_Elevator"]["bet_Floor"] = 2.882; },
         "elevators[0].settings.Sc_Elevator.bet_Floor: the builder fills this in from betFloor; leave it "
         "out"},
        {"a scene reference written per object", [](nlohmann::json& j) { Player(j)["_manager"] = "/Camera"; },
         "agent.settings.Sc_Player._manager: the builder fills this in from the scene"},
        {"a door's way in written by hand",
         [](nlohmann::json& j) {
             // The value has the right shape and is refused all the same: posOn is worked out from
             // the doorway, and a second copy in the file could disagree with it.
             j["entryDoors"][0]["settings"]["Sc_Door"]["posOn"] = {0, 0, -4};
         },
         "entryDoors[0].settings.Sc_Door.posOn: the builder fills this in from the doorway"},
    };
    for (const Broken& c : cases) {
        // Every row starts from an unedited tower, so the faults do not add up.
        nlohmann::json j = TestLevelJson();
        c.edit(j);
        LevelData d;
        std::string error;
        // The path is just a label for the message here, as the text is already in memory.
        EXPECT_FALSE(game::ReadLevelText(j.dump(), "levels/broken.json", d, error)) << c.name;
        // rfind with position 0 can match at the very start only, so this asks whether the message
        // begins with the file name.
        EXPECT_EQ(error.rfind("levels/broken.json: ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.name << ": " << error;
    }
    LevelData d;
    std::string error;
    // The text breaks off inside an array, so parsing fails before any field is looked at, and the
    // message names the file without a field.
    EXPECT_FALSE(game::ReadLevelText("{ \"floors\": [", "levels/cut.json", d, error));
    EXPECT_EQ(error.rfind("levels/cut.json: invalid JSON", 0), 0u) << error;
}

// Component settings are checked against the components themselves while the scene is built; a
// wrong one still leaves the scene empty.
TEST(LevelBuilderTest, BrokenSettingsNameTheFieldAndBuildNothing) {
    // These edits leave the layout valid: ReadLevelText must still accept them, and the refusal
    // has to come from BuildLevel, which knows the components.
    const Broken cases[] = {
        {"misspelt field", [](nlohmann::json& j) { Player(j)["spRn"] = 1; },
         "agent.settings.Sc_Player.spRn: unknown field; Sc_Player has "},
        {"wrong kind of value",
         [](nlohmann::json& j) { j["elevators"][0]["settings"]["Sc_Elevator"]["numElevator"] = "one"; },
         "elevators[0].settings.Sc_Elevator.numElevator: expected a whole number"},
        {"a component the object lacks",
         [](nlohmann::json& j) { j["agent"]["settings"]["Sc_Door"] = nlohmann::json::object(); },
         "agent.settings.Sc_Door: Agent has no Sc_Door"},
        {"a reference to nothing", [](nlohmann::json& j) { Player(j)["gmVelkor"] = "/Car/Headlights"; },
         "agent.settings.Sc_Player.gmVelkor: no object at \"/Car/Headlights\""},
        {"a reference to the wrong kind", [](nlohmann::json& j) { Player(j)["elStart"] = "/Car"; },
         "agent.settings.Sc_Player.elStart: \"/Car\" has no Sc_Elevator"},
        {"short stair path",
         [](nlohmann::json& j) { j["staircases"][0]["upper"]["settings"]["Sc_Step"]["posUP"].erase(3); },
         "staircases[0].upper.settings.Sc_Step.posUP: expected at least four points"},
        {"a stair walk ending off its floor",
         [](nlohmann::json& j) { j["staircases"][0]["lower"]["settings"]["Sc_Step"]["posDown"][3][1] = 0; },
         "staircases[0].lower.settings.Sc_Step.posDown[3]: must stand on the floor above"},
        {"unknown start elevator", [](nlohmann::json& j) { Player(j)["elStart"] = "/Nope"; },
         "agent.settings.Sc_Player.elStart: no object at \"/Nope\""},
        {"a start elevator not in state Start",
         [](nlohmann::json& j) { Player(j)["elStart"] = "/Elevator0"; },
         "agent.settings.Sc_Player.elStart: that elevator's state is not \"Start\""},
        {"yWin off the last storey", [](nlohmann::json& j) { Player(j)["yWin"] = 0; },
         "agent.settings.Sc_Player.yWin: must lie between"},
        {"bad door direction",
         [](nlohmann::json& j) { j["entryDoors"][0]["settings"]["Sc_Door"]["_Dir"] = "Up"; },
         "entryDoors[0].settings.Sc_Door._Dir: expected \"Left\" or \"Right\""},
        {"an elevator in no state it knows",
         [](nlohmann::json& j) { j["elevators"][1]["settings"]["Sc_Elevator"]["state"] = "Strat"; },
         "elevators[1].settings.Sc_Elevator.state: expected \"Idle\" or \"Start\""},
        {"an elevator standing still",
         [](nlohmann::json& j) { j["elevators"][1]["settings"]["Sc_Elevator"]["sp"] = 0; },
         "elevators[1].settings.Sc_Elevator.sp: must be from"},
        {"a boss field misspelt", [](nlohmann::json& j) { j["boss"]["settings"]["Sc_Boss"]["spWlk"] = 1; },
         "boss.settings.Sc_Boss.spWlk: unknown field; Sc_Boss has "},
        {"a read-out",
         [](nlohmann::json& j) {
             // The component does have this field, but a file may not set it, so the message
             // differs from the one for an unknown field.
             Player(j)["position"] = {0, 0, 0};
         },
         "agent.settings.Sc_Player.position: is a read-out"},
    };
    for (const Broken& c : cases) {
        nlohmann::json j = TestLevelJson();
        c.edit(j);
        // A new engine for each row keeps the log and the world free of what the row before left
        // in them.
        engine::Engine e(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}});
        game::RegisterScenes(e);
        const std::string text = j.dump();
        // The scene function holds text by reference, so text must stay alive until the frame
        // below has run; both belong to the same pass of the loop.
        e.Scenes().Register("Broken", [&text](engine::Engine& eng) {
            LevelData d;
            std::string error;
            // A failed ASSERT leaves this lambda alone. The loop goes on, and the checks of the
            // log below still run.
            ASSERT_TRUE(game::ReadLevelText(text, "levels/broken.json", d, error)) << error;
            EXPECT_FALSE(game::BuildLevel(eng, d, error));
            EXPECT_EQ(error.rfind("levels/broken.json: ", 0), 0u) << error;
            // error dies with the lambda, so the log carries it out to the checks after the frame.
            eng.GetLog().Write(error);
        });
        e.Scenes().LoadScene("Broken");
        e.RunFrame(1.0 / 60);
        const std::vector<std::string>& log = e.GetLog().All();
        ASSERT_FALSE(log.empty()) << c.name;
        // Only the last line is searched, so the build error must be the latest thing logged once
        // the frame is over.
        EXPECT_NE(log.back().find(c.field), std::string::npos) << c.name << ": " << log.back();
        // Only the services that outlive scenes may stay; nothing of the level does.
        for (const auto& o : e.GetWorld().Objects())
            EXPECT_TRUE(o->Name() == "AudioManager" || o->Name() == "AdBanner")
                << c.name << ": " << o->Name();
    }
}

TEST(LevelBuilderTest, AnOpeningOnLoadIsHandedTheAgent) {
    nlohmann::json j = TestLevelJson();
    j["agent"]["startOnLoad"] = true;
    LevelData d;
    std::string error;
    ASSERT_TRUE(game::ReadLevelText(j.dump(), "levels/opening.json", d, error)) << error;
    engine::Engine e(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}});
    game::RegisterScenes(e);
    // BuildLevel is called directly and no frame runs, so the opening must have its player by the
    // time the call returns and cannot pick him up in a later update.
    ASSERT_TRUE(game::BuildLevel(e, d, error)) << error;
    auto* opening = e.GetWorld().FindObjectOfType<game::LevelOpening>();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->player, e.GetWorld().FindObjectOfType<game::Sc_Player>());
}

TEST(LevelBuilderTest, BrokenFileLogsOneLineAndLoadsEmpty) {
    engine::Engine e(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}});
    e.Scenes().Register("Broken", [](engine::Engine& eng) {
        // The lambda writes nothing itself: BuildLevelScene takes the scene's name as its last
        // argument and has to log the failure under it.
        EXPECT_FALSE(game::BuildLevelScene(eng, "/nonexistent/level.json", "Broken"));
    });
    e.Scenes().LoadScene("Broken");
    e.RunFrame(1.0 / 60);
    // Stricter than the settings test above: with no file to read, not even AudioManager or
    // AdBanner may be present.
    EXPECT_TRUE(e.GetWorld().Objects().empty());
    int lines = 0;
    for (const std::string& line : e.GetLog().All())
        lines += line.rfind("Broken: /nonexistent/level.json: cannot open file", 0) == 0;
    // Other lines may stand in the log, but this one must be there once, neither missing nor
    // repeated.
    EXPECT_EQ(lines, 1);
}

}  // namespace
