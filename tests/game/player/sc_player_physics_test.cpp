// The agent's physics step in small buildings: the stair walks, a door visit from start to points,
// walking and letting go, the elevator leap, the ride down to street level, the walk to the car with
// its seat, and the opening walk into the start elevator. Every frame here is one physics step.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_step.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "support/agent_skeleton.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace {

using engine::BodyType2D;
using engine::Quaternion;
using engine::Vector3;
using game::Sc_Player;
using State = Sc_Player::ItemState;

constexpr double kStep = 0.02;  // one frame of this length runs exactly one physics step
// 0.25 units per physics step: walks along x land on binary-exact positions.
constexpr float kSpRun = 12.5f;
const Quaternion kFacingLeft = Quaternion::Euler(0, 0, 0);
const Quaternion kFacingRight = Quaternion::Euler(0, 180, 0);

struct Setup {
    int level = 1;
    Vector3 start{0, 0, -4};
    float gravity = 0;  // the tests place him themselves unless they look at falling
};

/// The agent, a game manager and whatever `extra` adds (a staircase, a door, elevators). `parentOf`
/// may name an object `extra` made for the agent to be created under.
class Rig : public testing_support::EngineFixture {
public:
    using Extra = std::function<void(engine::World&, Rig&)>;

    explicit Rig(const Extra& extra = {}, Setup s = {}) {
        e.Store().SetInt("Level", s.level);
        auto skeletonData = testing_support::AgentTestSkeleton();
        Load([this, extra, s, data = skeletonData](engine::World& w) {
            manager = &w.CreateObject("Manager").AddComponent<game::Sc_GameManager>();
            downBtn = &w.CreateObject("DownBtn");
            velkor = &w.CreateObject("Velkor");
            velkor->SetActive(false);
            if (extra) extra(w, *this);

            engine::GameObject& o = w.CreateObject("Agent", parentOf);
            o.SetTag("Player");
            o.transform().SetPosition(s.start);
            body = &o.AddComponent<engine::Rigidbody2D>();
            body->SetGravityScale(s.gravity);
            skeleton = &o.AddComponent<engine::SkeletonAnimation>(data);
            auto& stand = o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.6f, 1.6f});
            auto& crouch = o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.6f, 1.0f});
            p = &o.AddComponent<Sc_Player>();
            p->skA = skeleton;
            p->_collider = {&stand, &crouch};
            p->rb = body;
            p->spRun = kSpRun;
            p->_manager = manager;
            p->DownBtn = downBtn;
            p->gmVelkor = velkor;
            p->yWin = -1000;  // no street level unless a test builds one
            p->posXFloor.assign(1, 0);
            if (configure) configure(*p);
        });
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(kStep);
    }
    /// Physics steps until `done` holds; -1 if it never does within `limit`.
    int StepsUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            Steps(1);
            if (done()) return n;
        }
        return -1;
    }
    Vector3 Pos() const { return p->transform().Position(); }
    std::string Showing() const { return std::string(skeleton->CurrentAnimationName(0)); }
    bool IdleReset() const {
        return p->idle && !p->walk && !p->attack && !p->sit && !p->jump && !p->jumpElevator &&
               p->_State == State::Idle && Showing() == "idle";
    }
    /// Puts him on the stairs or in a doorway as the joystick would: held, input off, walking.
    void StartScriptedMove(const char* stateStep) {
        p->stateStep = stateStep;
        p->stateMovePlayer = 1;
        p->movePlayer = false;
        p->walk = false;
        body->SetBodyType(BodyType2D::Static);
        p->SetAnimation(0, "walk2", true);
        p->_State = State::Walk;
    }

    std::function<void(Sc_Player&)> configure;
    engine::GameObject* parentOf = nullptr;
    game::Sc_GameManager* manager = nullptr;
    engine::GameObject* downBtn = nullptr;
    engine::GameObject* velkor = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;
    Sc_Player* p = nullptr;
};

// --- Stairs --------------------------------------------------------------------------------------

game::Sc_Step* AddStairEnd(engine::World& w, std::vector<Vector3> path, bool upperEnd) {
    auto* s = &w.CreateObject("StairEnd").AddComponent<game::Sc_Step>();
    const std::vector<Vector3> decoy{{90, 90, 9}, {91, 91, 9}, {92, 92, 9}, {93, 93, 9}};
    s->posUP = upperEnd ? path : decoy;
    s->posDown = upperEnd ? decoy : path;
    return s;
}

TEST(PlayerPhysicsTest, StairWalkTakesWaypointsOneToThreeAtStairDepthThenSettles) {
    // Entry 0 is far off: a walk that used it would leave the flight.
    const std::vector<Vector3> path{{-50, 50, -4}, {0.5f, 0, 1}, {1.5f, -1, 1}, {2, -1.5f, -4}};
    for (const char* walk : {"UP", "DOWN"}) {
        SCOPED_TRACE(walk);
        game::Sc_Step* stairs = nullptr;
        Rig r([&](engine::World& w, Rig&) { stairs = AddStairEnd(w, path, std::string(walk) == "UP"); },
              {.start = {0, 0, 1}});
        r.p->gmStep = &stairs->gameObject();
        r.p->onPUp = r.p->onPDown = true;
        r.StartScriptedMove(walk);

        // Each change of the next waypoint, with where he stood when it changed.
        std::vector<int> next;
        std::vector<Vector3> at;
        bool middleAtStairDepth = true;
        ASSERT_GT(r.StepsUntil([&] {
            if (r.p->stateMovePlayer != (next.empty() ? 1 : next.back())) {
                next.push_back(r.p->stateMovePlayer);
                at.push_back(r.Pos());
            }
            if (r.p->stateMovePlayer == 2 && r.Pos().z != 1) middleAtStairDepth = false;
            return r.p->stateStep.empty();
        }),
                  0);
        EXPECT_EQ(next, (std::vector<int>{2, 3, -1}));
        ASSERT_EQ(at.size(), 3u);
        EXPECT_EQ(at[0], path[1]);
        EXPECT_EQ(at[1], path[2]);
        EXPECT_EQ(at[2], (Vector3{path[3].x, path[3].y, -4}));
        EXPECT_TRUE(middleAtStairDepth);
        EXPECT_EQ(r.Pos(), (Vector3{path[3].x, path[3].y, -4}));
        EXPECT_EQ(r.p->stateMovePlayer, -1);
        EXPECT_TRUE(r.p->movePlayer);
        EXPECT_EQ(r.body->BodyType(), BodyType2D::Dynamic);
        EXPECT_FALSE(r.p->onPUp);
        EXPECT_FALSE(r.p->onPDown);
        EXPECT_TRUE(r.IdleReset());
    }
}

TEST(PlayerPhysicsTest, StairWaypointStraightBelowIsPassedAfterOneStep) {
    const std::vector<Vector3> path{{0, 0, 0}, {0.5f, 0, 1}, {0.5f, -5, 1}, {1.5f, -5.5f, -4}};
    game::Sc_Step* stairs = nullptr;
    Rig r([&](engine::World& w, Rig&) { stairs = AddStairEnd(w, path, true); }, {.start = {0, 0, 1}});
    r.p->gmStep = &stairs->gameObject();
    r.StartScriptedMove("UP");

    ASSERT_EQ(r.StepsUntil([&] { return r.p->stateMovePlayer == 2; }), 2);
    EXPECT_EQ(r.Pos(), path[1]);
    r.Steps(1);  // one step down toward waypoint 2 has the same x, so it counts as reached
    EXPECT_EQ(r.p->stateMovePlayer, 3);
    EXPECT_EQ(r.Pos(), (Vector3{0.5f, -0.25f, 1}));
    r.Steps(1);  // straight on for waypoint 3, not first down to waypoint 2's height
    EXPECT_GT(r.Pos().x, 0.5f);
    EXPECT_GT(r.Pos().y, -0.6f);
    ASSERT_GT(r.StepsUntil([&] { return r.p->stateStep.empty(); }), 0);
    EXPECT_EQ(r.Pos(), (Vector3{1.5f, -5.5f, -4}));
}

// --- Door visit ----------------------------------------------------------------------------------

TEST(PlayerPhysicsTest, DoorVisitGoesInWaitsOutAndPaysOnce) {
    struct Case {
        const char* dir;
        Quaternion facingOut;
    };
    for (const Case c : {Case{"Right", kFacingLeft}, Case{"Left", Quaternion::Euler(0, -180, 0)}}) {
        SCOPED_TRACE(c.dir);
        game::Sc_Door* door = nullptr;
        std::array<engine::GameObject*, 2> icons{};
        Rig r([&](engine::World& w, Rig& rig) {
            engine::GameObject& d = w.CreateObject("Door");
            door = &d.AddComponent<game::Sc_Door>();
            door->_Dir = c.dir;
            door->door = &w.CreateObject("Leaf", &d);
            door->door->transform().SetLocalPosition({0, 0.5f, 0});
            door->posXdoor = 0.4f;
            door->posOn = {1.1f, 0, -4};
            door->posLeft = {0.3f, 0, -4};
            for (auto*& icon : icons) icon = &w.CreateObject("DoorIcon");
            rig.manager->gm_Doors = {icons[0], icons[1]};
            rig.manager->doors = 1;
        });
        engine::Transform& leaf = door->door->transform();
        r.p->gmDoor = &door->gameObject();
        r.p->onDRight = true;
        door->SetStart();
        r.StartScriptedMove("Door");

        // In: 0.25, 0.5, 0.75, 1.0, then the last 0.1 lands on the doorway point exactly.
        EXPECT_EQ(r.StepsUntil([&] { return r.p->stateStep != "Door"; }), 5);
        EXPECT_EQ(r.p->stateStep, "Door1");
        EXPECT_EQ(r.Pos(), (Vector3{1.1f, 0, 2}));
        EXPECT_FALSE(r.p->onDRight);
        EXPECT_EQ(leaf.LocalPosition(), (Vector3{0, 0.5f, 0}));

        bool stayedInside = true;
        const int inside = r.StepsUntil([&] {
            if (r.p->stateStep != "Door1") return true;
            stayedInside = stayedInside && r.Pos() == Vector3{1.1f, 0, 2};
            return false;
        });
        EXPECT_NEAR(inside * kStep, 1.5, kStep + 1e-6);
        EXPECT_TRUE(stayedInside);
        EXPECT_EQ(r.e.Store().GetInt("Score"), 0);  // nothing is paid before he is out

        EXPECT_EQ(r.p->stateStep, "OutDoor");
        EXPECT_EQ(r.p->goalRot, c.facingOut);
        EXPECT_EQ(leaf.LocalPosition(), (Vector3{0.4f, 0.5f, 0}));
        EXPECT_EQ(r.Pos().z, -4);
        EXPECT_TRUE(door->open);

        // Out: 0.85, 0.6, 0.35, then 0.3 exactly.
        EXPECT_EQ(r.StepsUntil([&] { return r.p->stateStep.empty(); }), 4);
        EXPECT_EQ(r.Pos(), (Vector3{0.3f, 0, -4}));
        EXPECT_TRUE(r.p->movePlayer);
        EXPECT_EQ(r.body->BodyType(), BodyType2D::Dynamic);
        EXPECT_TRUE(r.IdleReset());
        EXPECT_FALSE(door->open);
        EXPECT_EQ(leaf.LocalPosition(), (Vector3{0, 0.5f, 0}));
        EXPECT_EQ(r.e.Store().GetInt("Score"), 500);
        EXPECT_EQ(r.manager->doors, 0);
        EXPECT_FALSE(icons[1]->ActiveSelf());
        EXPECT_TRUE(icons[0]->ActiveSelf());

        r.Steps(60);  // paid once only
        EXPECT_EQ(r.e.Store().GetInt("Score"), 500);
        EXPECT_EQ(r.manager->doors, 0);
    }
}

// --- Walking -------------------------------------------------------------------------------------

TEST(PlayerPhysicsTest, WalkingStepsByRunSpeedAndLettingGoSettlesIntoIdle) {
    Rig r;
    r.e.Input().SetJoystick(1, 0);
    r.Steps(1);  // the frame's input starts the walk after its physics step
    ASSERT_TRUE(r.p->walk);
    r.Steps(4);
    EXPECT_EQ(r.Pos(), (Vector3{1, 0, -4}));
    EXPECT_EQ(r.p->goalRot, kFacingRight);
    EXPECT_EQ(r.p->_State, State::Walk);
    EXPECT_EQ(r.Showing(), "walk2");

    r.e.Input().SetJoystick(-1, 0);
    r.Steps(1);  // still right this step: the stick is read after it
    r.Steps(2);
    EXPECT_EQ(r.Pos(), (Vector3{0.75f, 0, -4}));
    EXPECT_EQ(r.p->goalRot, kFacingLeft);

    r.e.Input().SetJoystick(0, 0);
    r.Steps(2);
    const Vector3 stopped = r.Pos();
    EXPECT_TRUE(r.IdleReset());
    r.Steps(10);
    EXPECT_EQ(r.Pos(), stopped);
}

TEST(PlayerPhysicsTest, SlightDriveWalksAtFullSpeedUntilTheStepOutgrowsIt) {
    struct Case {
        float drive, spRun, perStep;
        Quaternion facing;
    };
    for (const Case c : {Case{0.1f, 2.5f, 0.05f, kFacingRight}, Case{0.1f, 12.5f, 0.1f, kFacingRight},
                         Case{-1, 12.5f, -0.25f, kFacingLeft}}) {
        SCOPED_TRACE(c.spRun);
        Rig r;
        r.manager->Move = false;  // the joystick stays out of it
        r.p->spRun = c.spRun;
        r.p->walk = true;
        r.p->x = c.drive;
        r.Steps(4);
        EXPECT_NEAR(r.Pos().x, 4 * c.perStep, 1e-5);
        EXPECT_EQ(r.p->goalRot, c.facing);
        EXPECT_TRUE(r.p->walk);
    }
}

TEST(PlayerPhysicsTest, LettingGoPlaysIdleEvenWhenIdleWasLastAsked) {
    Rig r;
    r.manager->Move = false;
    r.p->walk = true;
    r.p->x = 0;
    r.p->idle = false;
    r.skeleton->SetAnimation(0, "walk2", true);
    r.p->currentAnimation = "idle";
    r.Steps(1);
    EXPECT_TRUE(r.IdleReset());
}

TEST(PlayerPhysicsTest, WalkingLeavesHisHeightToGravityAndStopsInShieldHits) {
    Rig r({}, {.gravity = 1});
    r.manager->Move = false;
    r.p->walk = true;
    r.p->x = 1;
    r.Steps(10);
    EXPECT_NEAR(r.Pos().x, 2.5f, 1e-4);
    EXPECT_LT(r.Pos().y, -0.05f);
    EXPECT_LT(r.body->Velocity().y, 0);

    for (State hit : {State::Die2, State::Die2sit}) {
        r.p->_State = hit;
        const float x = r.Pos().x;
        r.Steps(3);
        EXPECT_EQ(r.Pos().x, x);
    }
}

TEST(PlayerPhysicsTest, ElevatorLeapRunsSideways) {
    for (float drive : {1.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(drive);
        Rig r;
        r.manager->Move = false;
        r.body->SetBodyType(BodyType2D::Static);
        r.p->jumpElevator = true;
        r.p->x = drive;
        r.Steps(5);
        EXPECT_NEAR(r.Pos().x, drive * 5 * 0.25f * 1.68f, 1e-4);
        EXPECT_EQ(r.Pos().y, 0);
    }
}

TEST(PlayerPhysicsTest, SteadyWalkingTakesNothingFromTheHeap) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    Rig r;
    r.e.Input().SetJoystick(1, 0);
    r.Steps(5);
    const uint64_t before = testing_support::AllocationCount();
    r.Steps(30);
    EXPECT_EQ(testing_support::AllocationCount(), before);
    EXPECT_EQ(r.Pos().x, 7.0f);  // 35 steps of 0.25 would reach 8.75; the walk bound holds him at 7
}

// The outer walls stop bullets, not him: his solid boxes pass through them, and the walk bound
// stands him still facing the wall instead of walking on the spot.
TEST(PlayerPhysicsTest, AtTheWalkBoundHeStandsFacingTheWall) {
    for (float drive : {1.0f, -1.0f}) {
        SCOPED_TRACE(drive);
        Rig r({}, {.start = {drive * 6.9f, 0, -4}});
        r.e.Input().SetJoystick(drive, 0);
        r.Steps(10);
        EXPECT_EQ(r.Pos().x, drive * 7.0f);
        EXPECT_EQ(r.p->_State, State::Idle);
        EXPECT_EQ(r.Showing(), "idle");
        EXPECT_LT(engine::Quaternion::Angle(r.p->goalRot, drive > 0 ? kFacingRight : kFacingLeft), 0.01f);
        r.e.Input().SetJoystick(-drive, 0);  // turning back walks away from it
        r.Steps(2);
        EXPECT_EQ(r.p->_State, State::Walk);
        EXPECT_LT(std::abs(r.Pos().x), 7.0f);
    }
}

// --- Street level and the car ---------------------------------------------------------------------

/// An elevator whose cabin stands at stop 1 (y -10) with the agent aboard, 1 above its floor.
struct Lift {
    game::Sc_Elevator* el = nullptr;
    engine::Transform* cabin = nullptr;

    Rig::Extra Build(bool alreadyGoingDown) {
        return [this, alreadyGoingDown](engine::World& w, Rig& r) {
            engine::GameObject& root = w.CreateObject("Lift");
            engine::GameObject& cab = w.CreateObject("Cabin", &root);
            cab.transform().SetLocalPosition({0, -10, 0});
            cabin = &cab.transform();
            el = &root.AddComponent<game::Sc_Elevator>();
            el->_manager = r.manager;
            el->Elevator = cabin;
            el->sp = 20;
            el->posStart = 0;
            el->bet_Floor = 10;
            el->max_Floor = 2;
            el->index_Floor = 1;
            if (alreadyGoingDown) el->DownFloor();
            r.parentOf = &cab;
            r.configure = [this](Sc_Player& p) {
                el->_Player = &p;
                p.yWin = -8.5f;
                p.xCar = 1.1f;
                p.movePlayer = false;  // his riding parent stays as the probes left it
            };
        };
    }
};

TEST(PlayerPhysicsTest, RideBelowStreetHeightEndsInTheCarSeat) {
    for (bool alreadyGoingDown : {false, true}) {
        SCOPED_TRACE(alreadyGoingDown);
        Lift lift;
        Rig r(lift.Build(alreadyGoingDown), {.level = 2, .start = {0, -9, -4}});

        r.Steps(1);
        EXPECT_TRUE(r.e.GetLog().Contains("YesWin"));
        EXPECT_TRUE(r.p->winPlayer);
        EXPECT_TRUE(lift.el->stop);
        EXPECT_EQ(lift.el->index_Floor, 2);  // one stop down, never past the lowest
        EXPECT_TRUE(r.IdleReset());
        EXPECT_EQ(r.body->BodyType(), BodyType2D::Static);
        EXPECT_EQ(r.p->goalRot, kFacingLeft);
        EXPECT_FALSE(r.downBtn->ActiveSelf());
        EXPECT_TRUE(r.velkor->ActiveSelf());

        // The cabin takes him down to -20 (he stands at -19) and lets him off.
        ASSERT_GT(r.StepsUntil([&] { return r.p->moveToCar; }), 0);
        EXPECT_EQ(r.p->transform().Parent(), nullptr);
        EXPECT_EQ(r.Pos().y, -19);
        EXPECT_EQ(r.Showing(), "walk2");
        EXPECT_EQ(r.p->_State, State::Walk);

        ASSERT_EQ(r.StepsUntil([&] { return !r.p->moveToCar; }), 5);
        EXPECT_EQ(r.Pos(), (Vector3{-6.48f, -61.33f, -4}));
        EXPECT_EQ(r.p->transform().LocalScale(), (Vector3{0.7f, 0.7f, 0}));
        EXPECT_EQ(r.p->goalRot, kFacingRight);
        EXPECT_TRUE(r.IdleReset());

        r.Steps(100);
        EXPECT_EQ(r.Pos(), (Vector3{-6.48f, -61.33f, -4}));  // seated for good
        int yesWin = 0;
        for (const std::string& line : r.e.GetLog().All()) yesWin += line == "YesWin";
        EXPECT_EQ(yesWin, 1);
    }
}

TEST(PlayerPhysicsTest, WalkToTheCarArrivesOnItsXThenTakesTheLevelsSeat) {
    struct Case {
        int level;
        float xCar;
        int steps;
        float seatY;
    };
    for (const Case c : {Case{1, 1.1f, 5, -46.92f}, Case{2, 0, 1, -61.33f}, Case{3, -0.3f, 2, -75.77f},
                         Case{4, 0.5f, 2, -90.18f}, Case{0, 0.5f, 2, -90.18f}}) {
        SCOPED_TRACE(c.level);
        Rig r({}, {.level = c.level});
        r.manager->Move = false;
        r.body->SetBodyType(BodyType2D::Static);
        r.p->xCar = c.xCar;
        r.p->ReachGround();
        EXPECT_EQ(r.StepsUntil([&] { return !r.p->moveToCar; }), c.steps);
        EXPECT_EQ(r.Pos(), (Vector3{-6.48f, c.seatY, -4}));
        EXPECT_EQ(r.p->transform().LocalScale(), (Vector3{0.7f, 0.7f, 0}));
    }
}

// The seat table belongs to the game's towers; a tower whose street lies elsewhere seats him on it.
TEST(PlayerPhysicsTest, TheSeatIsTheTablesOnTheGamesTowersAndTheStreetOnAnyOther) {
    struct Case {
        const char* what;
        int level, endFloor;
        float seatY;
    };
    const float street6 = -0.81f - 6 * 2.882f;
    for (const Case c : {Case{"level 1's tower", 1, 16, -46.92f}, Case{"level 4's tower", 4, 31, -90.18f},
                         Case{"a six-floor tower", 1, 6, street6}}) {
        SCOPED_TRACE(c.what);
        Rig r({}, {.level = c.level});
        r.manager->Move = false;
        r.body->SetBodyType(BodyType2D::Static);
        r.p->endFloor = c.endFloor;
        r.p->betFloor = 2.882f;
        r.p->posFloor.clear();
        for (int k = 0; k <= c.endFloor; ++k)
            r.p->posFloor.push_back(-0.81f - static_cast<float>(k) * 2.882f);
        r.p->xCar = 0.5f;
        r.p->ReachGround();
        ASSERT_GT(r.StepsUntil([&] { return !r.p->moveToCar; }), 0);
        EXPECT_NEAR(r.Pos().y, c.seatY, 1e-4f);
    }
}

// The seat starts the game manager's win sequence; its panel is the only thing it leaves to see.
TEST(PlayerPhysicsTest, TheCarSeatStartsTheWinPanelOneSecondLater) {
    Rig r;
    engine::GameObject& panel = r.world().CreateObject("PanelWin");
    panel.SetActive(false);
    r.manager->panelWin = &panel;
    r.manager->Move = false;
    r.body->SetBodyType(BodyType2D::Static);
    r.p->xCar = 0.25f;
    r.p->ReachGround();
    r.Steps(1);
    ASSERT_FALSE(r.p->moveToCar);
    r.Steps(45);
    EXPECT_FALSE(panel.ActiveSelf());
    r.Steps(10);
    EXPECT_TRUE(panel.ActiveSelf());
}

// --- Opening walk --------------------------------------------------------------------------------

TEST(PlayerPhysicsTest, OpeningWalkBoardsTheStartElevatorAndSendsItOff) {
    game::Sc_Elevator* el = nullptr;
    engine::Transform* inside = nullptr;
    Rig r(
        [&](engine::World& w, Rig& rig) {
            engine::GameObject& root = w.CreateObject("StartLift");
            w.CreateObject("Cable", &root);
            w.CreateObject("Key", &root);
            engine::GameObject& cab = w.CreateObject("Cabin", &root);
            cab.transform().SetLocalPosition({0, 3, 0});
            inside = &cab.transform();
            el = &root.AddComponent<game::Sc_Elevator>();
            el->state = "Start";
            el->_manager = rig.manager;
            el->Elevator = inside;
            el->sp = 5;
            el->bet_Floor = 10;
            el->max_Floor = 2;
            rig.configure = [&](Sc_Player& p) {
                p.elStart = el;
                p.posStart = {-1, 4, -4};
                p.movePlayer = false;
            };
        },
        {.start = {-2, 4, -4}});
    r.downBtn->SetActive(false);

    r.p->SetStart();
    EXPECT_NEAR(r.StepsUntil([&] { return r.p->move1; }), 50, 1);
    EXPECT_EQ(r.Showing(), "walk2");
    EXPECT_EQ(r.p->_State, State::Walk);

    EXPECT_EQ(r.StepsUntil([&] { return !r.p->move1; }), 4);
    EXPECT_EQ(r.p->transform().Parent(), inside);
    // Boarded where he stood, 1 above the cabin, which has already started down this frame.
    EXPECT_EQ(r.Pos().x, -1);
    EXPECT_FLOAT_EQ(r.Pos().y - inside->Position().y, 1);
    EXPECT_TRUE(r.IdleReset());
    EXPECT_EQ(el->state, "Idle");
    EXPECT_EQ(el->index_Floor, 0);
    EXPECT_TRUE(el->move);
    EXPECT_FALSE(r.p->movePlayer);

    // He rides the cabin down to stop 0, and a second after boarding the controls come on.
    EXPECT_NEAR(r.StepsUntil([&] { return r.p->movePlayer; }), 50, 1);
    EXPECT_TRUE(r.downBtn->ActiveSelf());
    EXPECT_FLOAT_EQ(r.Pos().y, 1);
    EXPECT_FLOAT_EQ(r.Pos().x, -1);
}

}  // namespace
