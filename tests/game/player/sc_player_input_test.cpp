// The agent's every-frame handler in a small building: the read-out, floor tracking and what a change
// of floor sets, the joystick dispatch, falls and the two elevator catches.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/data/settings_store.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_step.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "support/agent_probes.h"
#include "support/agent_skeleton.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace {

using engine::Layer;
using engine::Vector2;
using engine::Vector3;
using game::Sc_Player;
using State = Sc_Player::ItemState;

// Floors 0..4 at heights 0, -10, ..., -40. The agent's feet probe is 1 below him, the second probe 1
// above, so a zone box placed there is found by that probe alone.
constexpr float kBetFloor = 10;
// The index of the lowest floor, not the number of floors: tables with one entry per floor need
// kEndFloor + 1 = 5 entries.
constexpr int kEndFloor = 4;
// Offsets from the agent, used by the tests as world positions too. The two agree only while he
// stands at his start of (0, 0); after a move, a zone has to be placed by its world position.
const Vector2 kFeet{0, -1};
const Vector2 kHead{0, 1};

/// A level in miniature: the game manager, five end elevators, an optional ridden elevator and the
/// agent; `extra` adds the zones a test needs around the agent's start at (0, 0).
class Rig : public testing_support::EngineFixture {
public:
    using Extra = std::function<void(engine::World&, Rig&)>;

    // The level is stored before the scene is built. `extra` runs last inside the load, when the
    // agent, the manager and the end elevators are in place, so it can reach them through the Rig
    // it is given.
    explicit Rig(const Extra& extra = {}, int level = 1) {
        e.Store().SetInt("Level", level);
        auto skeletonData = testing_support::AgentTestSkeleton();
        Load([this, extra, data = skeletonData](engine::World& w) {
            manager = &w.CreateObject("Manager").AddComponent<game::Sc_GameManager>();
            upGround = &w.CreateObject("UpGround");
            // Starts hidden, so a test can see the moment it is shown.
            upGround->SetActive(false);
            for (auto*& el : ends) {
                el = &w.CreateObject("EndElevator").AddComponent<game::Sc_Elevator>();
                // A marker that no level's table contains: an elevator still at 99 was not
                // touched.
                el->max_Floor = 99;
            }
            engine::GameObject& text = w.CreateObject("Readout");
            readout = &text.AddComponent<engine::Text>();

            engine::GameObject& o = w.CreateObject("Agent");
            o.SetTag("Player");
            o.SetLayer(Layer::Player);
            o.transform().SetPosition({0, 0, -4});
            body = &o.AddComponent<engine::Rigidbody2D>();
            body->SetGravityScale(0);  // the tests move him themselves
            skeleton = &o.AddComponent<engine::SkeletonAnimation>(data);
            auto& stand = o.AddComponent<engine::BoxCollider2D>(Vector2{0.6f, 1.6f});
            auto& crouch = o.AddComponent<engine::BoxCollider2D>(Vector2{0.6f, 1.0f});
            engine::GameObject& feet = w.CreateObject("Feet", &o);
            feet.transform().SetLocalPosition(kFeet);
            engine::GameObject& head = w.CreateObject("Head", &o);
            head.transform().SetLocalPosition(kHead);

            // The agent comes after the body, skeleton and colliders it is wired to. Its fields
            // are filled by hand here, and the tests then mostly call Update themselves, so one
            // call is one frame of the handler without physics in between.
            p = &o.AddComponent<Sc_Player>();
            p->endFloor = kEndFloor;
            p->startFloor = 0;
            p->betFloor = kBetFloor;
            p->posXFloor.assign(kEndFloor + 1, 0);
            p->_upGround = upGround;
            p->tx_Test = readout;
            p->_manager = manager;
            testing_support::GiveProbes(*p, feet.transform(), head.transform());
            // The order counts: the tall standing box first, the lower crouching box second.
            p->_collider = {&stand, &crouch};
            p->rb = body;
            p->skA = skeleton;
            p->spRot = 6;
            p->_ElevatorsEndFloor.assign(ends.begin(), ends.end());
            if (extra) extra(w, *this);
        });
    }

    /// A zone box on `layer` centred at `at`; triggers, so nothing pushes the agent about.
    static engine::GameObject& Zone(engine::World& w, int layer, Vector2 at, const char* tag = "Untagged",
                                    engine::GameObject* parent = nullptr) {
        engine::GameObject& z = w.CreateObject("Zone", parent);
        z.SetLayer(layer);
        z.SetTag(tag);
        // Set after the parent is attached and as a world position, so a zone under a cabin still
        // lies exactly at `at`.
        z.transform().SetPosition(at);
        z.AddComponent<engine::BoxCollider2D>(Vector2{1, 0.5f}, Vector2{}, true);
        return z;
    }
    /// An elevator whose cabin carries a collider at `at` tagged `tag`: elevator → cabin → collider.
    game::Sc_Elevator& Cabin(engine::World& w, Vector2 at, const char* tag) {
        // Also stores the elevator and its cabin in `ridden` and `cabin` for the checks, so a
        // second call would replace the first.
        engine::GameObject& shaft = w.CreateObject("Elevator");
        ridden = &shaft.AddComponent<game::Sc_Elevator>();
        ridden->max_Floor = 5;
        // Stop 2 of at most 5 leaves room for a call in either direction.
        ridden->index_Floor = 2;
        engine::GameObject& cabinObject = w.CreateObject("Cabin", &shaft);
        cabin = &cabinObject.transform();
        Zone(w, Layer::Elevator, at, tag, &cabinObject);
        return *ridden;
    }

    void Stick(float h, float v) { e.Input().SetJoystick(h, v); }
    // Puts him there at once and keeps his depth of -4. The places in between are never visited,
    // so a zone on the way is not touched.
    void MoveTo(float xPos, float yPos) { p->transform().SetPosition({xPos, yPos, -4}); }
    std::string Showing() const { return std::string(skeleton->CurrentAnimationName(0)); }
    // Measures the facing he is turning toward, not the one he has. The turn itself takes many
    // frames, while the target is set in the same Update as the push.
    float FacingErrorTo(float yDeg) const {
        return engine::Quaternion::Angle(p->goalRot, engine::Quaternion::Euler(0, yDeg, 0));
    }

    Sc_Player* p = nullptr;
    game::Sc_GameManager* manager = nullptr;
    engine::GameObject* upGround = nullptr;
    std::array<game::Sc_Elevator*, 5> ends{};
    // These two stay null unless `extra` calls Cabin.
    game::Sc_Elevator* ridden = nullptr;
    engine::Transform* cabin = nullptr;
    engine::Text* readout = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;
};

TEST(PlayerInputTest, ReadoutShowsVideoStateShieldAnimationAndCauseEvenWhenDead) {
    Rig r;
    r.e.Store().SetInt("Video", 2);
    r.e.Store().SetInt("Shield", 1);
    r.p->Update();
    // The order is the stored Video, the state, the stored Shield, the animation on track 0 and
    // the cause of death, with -1 for none.
    EXPECT_EQ(r.readout->GetText(), "2  Idle  1  idle  -1");
    r.p->_Death = true;
    // The state is set without playing its animation, so the text shows "Die2sit" beside "idle":
    // the two are read separately.
    r.p->_State = State::Die2sit;
    r.p->dieReason = 4;
    r.p->Update();
    EXPECT_EQ(r.readout->GetText(), "2  Die2sit  1  idle  4");
}

TEST(PlayerInputTest, JoystickDispatchTakesTheFirstRowPastTheThresholds) {
    enum class Spot { Open, Door, StairTop };
    struct Case {
        const char* what;
        float h, v;
        bool crouched;
        Spot spot;
        State state;
        float x;
        const char* stateStep;
        float facing;  // expected target facing, -1 for "unchanged from 180"
    };
    // A push counts only beyond 0.2: at 0.2 he stays idle and `x` keeps the raw value, while at
    // 0.21 he walks and `x` becomes a full 1 or -1. Sideways is asked before up and down, so 0.5
    // right with 0.9 up walks past an open door. Facing 180 is right and 0 is left.
    const Case cases[] = {
        {"0.2 right is not a push", 0.2f, 0, false, Spot::Open, State::Idle, 0.2f, "", 180},
        {"0.21 right walks at full drive", 0.21f, 0, false, Spot::Open, State::Walk, 1, "", 180},
        {"0.2 left is not a push", -0.2f, 0, false, Spot::Open, State::Idle, -0.2f, "", 180},
        {"0.21 left walks", -0.21f, 0, false, Spot::Open, State::Walk, -1, "", 0},
        {"diagonal walks past an open door", 0.5f, 0.9f, false, Spot::Door, State::Walk, 1, "", 180},
        {"up at an open door visits it", 0, 0.9f, false, Spot::Door, State::Walk, 0, "Door", 0},
        {"0.2 up leaves him crouched", 0, 0.2f, true, Spot::Open, State::Sit, 0, "", 180},
        {"0.21 up stands him up", 0, 0.21f, true, Spot::Open, State::Idle, 0, "", 180},
        {"down crouches", 0, -0.21f, false, Spot::Open, State::Sit, 0, "", 180},
        {"down at a stair top walks down", 0, -0.21f, false, Spot::StairTop, State::Walk, 0, "UP", 180},
        {"down while crouched does nothing, even at a stair top", 0, -0.9f, true, Spot::StairTop, State::Sit,
         0, "", 180},
        {"crouched, left only turns", -0.9f, 0, true, Spot::Open, State::Sit, -1, "", 0},
    };
    for (const Case& c : cases) {
        // Each row gets a building of its own, since a walk or a door visit would carry over into
        // the next. The zone lies at the feet, where doors and stairs are looked for.
        Rig r([&c](engine::World& w, Rig&) {
            if (c.spot == Spot::Door) {
                auto& door = Rig::Zone(w, Layer::EntryDoor, kFeet).AddComponent<game::Sc_Door>();
                door._Dir = "Left";
            }
            if (c.spot == Spot::StairTop)
                Rig::Zone(w, Layer::StairUp, kFeet).AddComponent<game::Sc_Step>()._Dir = "Left";
        });
        // The pose, both flags and the state are set together, as a real crouch leaves them, so
        // that the row starts from a consistent agent.
        if (c.crouched) {
            r.p->SetAnimation(0, "sit", true);
            r.p->sit = true;
            r.p->idle = false;
            r.p->_State = State::Sit;
        }
        r.Stick(c.h, c.v);
        r.p->Update();
        EXPECT_EQ(r.p->_State, c.state) << c.what;
        EXPECT_FLOAT_EQ(r.p->x, c.x) << c.what;
        EXPECT_EQ(r.p->stateStep, c.stateStep) << c.what;
        EXPECT_LT(r.FacingErrorTo(c.facing), 0.01f) << c.what;
        // The flag belongs to walking by the stick. A stair walk or a door visit also has the
        // state Walk, but its `stateStep` is not empty and the flag stays off.
        EXPECT_EQ(r.p->walk, c.state == State::Walk && c.stateStep[0] == '\0') << c.what;
        // A stair walk or door visit hands the agent to the scripted moves.
        EXPECT_EQ(r.p->movePlayer, c.stateStep[0] == '\0') << c.what;
        EXPECT_EQ(r.p->sit, c.state == State::Sit) << c.what;
    }
}

TEST(PlayerInputTest, StairWalkStartsInFrontOfTheFlightAndFrozenBody) {
    Rig r([](engine::World& w, Rig&) {
        Rig::Zone(w, Layer::StairDown, kFeet).AddComponent<game::Sc_Step>()._Dir = "Right";
    });
    r.Stick(0, 1);
    r.p->Update();
    // The step is named after the zone and not after the push: up in a StairDown zone gives
    // "DOWN", just as down in a StairUp zone gives "UP".
    EXPECT_EQ(r.p->stateStep, "DOWN");
    EXPECT_EQ(r.p->stateMovePlayer, 1);
    EXPECT_LT(r.FacingErrorTo(0), 0.01f);
    // Only the depth changes, from -4 to 1. The body turns static so that physics cannot move him
    // while the scripted walk does.
    EXPECT_EQ(r.p->transform().Position(), (Vector3{0, 0, 1}));
    EXPECT_EQ(r.body->BodyType(), engine::BodyType2D::Static);
    EXPECT_EQ(r.Showing(), "walk2");
}

TEST(PlayerInputTest, CentredStickSettlesOnlyAnAgentThatMaySettle) {
    Rig r;
    r.p->SetAnimation(0, "jump", false);
    r.p->_State = State::Jump;
    r.p->jump = true;
    // The `idle` flag is what allows him to settle. The stick is already centred here, so with the
    // flag off only the flag keeps the jump going.
    r.p->idle = false;
    r.p->Update();
    EXPECT_EQ(r.p->_State, State::Jump) << "a jump under way is not cut short";
    r.p->idle = true;
    // 0.05 is too small to be a push and yet is not centred: he neither walks nor settles. Exactly
    // 0 is needed.
    r.Stick(0.05f, 0);
    r.p->Update();
    EXPECT_EQ(r.p->_State, State::Jump) << "off centre is not centred";
    r.Stick(0, 0);
    r.p->Update();
    EXPECT_EQ(r.p->_State, State::Idle);
    EXPECT_FALSE(r.p->jump);
    EXPECT_EQ(r.Showing(), "idle");
}

// The scene's stick, while a thumb holds it, wins over whatever else wrote the shared input last
// in the frame; let go, the shared input (keys, gamepad) drives him again.
TEST(PlayerInputTest, AHeldSceneStickDrivesHimAndTheSharedInputOtherwise) {
    engine::Joystick* stick = nullptr;
    Rig r([&stick](engine::World& w, Rig& rig) {
        engine::GameObject& area = w.CreateObject("Stick");
        area.AddComponent<engine::RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{100, 500},
                                                 Vector2{400, 400});
        stick = &area.AddComponent<engine::Joystick>(100.0f);
        rig.p->_joystick = stick;
    });
    stick->BeginDrag(1, {300, 700});
    // The drag of 100 from where the thumb went down equals the 100 the stick was made with, which
    // gives the full 1.
    stick->Drag({400, 700});  // full right
    r.Stick(-1, 0);           // a later writer of the shared input says left
    r.p->Update();
    EXPECT_FLOAT_EQ(r.p->x, 1);
    EXPECT_EQ(r.p->_State, State::Walk);
    stick->EndDrag();
    // Written again after the release, so that -1 is the last value in the shared input when he
    // reads it.
    r.Stick(-1, 0);
    r.p->Update();
    EXPECT_FLOAT_EQ(r.p->x, -1);
}

TEST(PlayerInputTest, FloorFollowsHeightAndEveryChangeIsCounted) {
    Rig r;
    struct Step {
        float y;
        int floor, changes;
    };
    // The rows run on one agent and build on each other, so their order matters. A floor is taken
    // from 1 above its height downward: floor 1 lies at -10, so -9 reaches it and -8.9 does not.
    // The count goes up by one per change, however many storeys were passed: from 0 to -29.5 is
    // one change to floor 3.
    const Step steps[] = {
        {0.9f, 0, 0},    // on floor 0: no change yet
        {-8.9f, 0, 0},   // more than 1 above floor 1
        {-9, 1, 1},      // exactly 1 above floor 1
        {5, 1, 1},       // high above floor 0 keeps the last floor
        {0, 0, 2},       // back up counts too
        {-29.5f, 3, 3},  // several storeys at once is one change
        {-1000, 4, 4},   // below the street level: the end floor
    };
    for (const Step& s : steps) {
        r.MoveTo(0, s.y);
        r.p->Update();
        EXPECT_EQ(r.p->_Floor, s.floor) << "y = " << s.y;
        EXPECT_EQ(r.p->_floorIndex, s.changes) << "y = " << s.y;
        EXPECT_EQ(r.p->floorFake, s.floor) << "y = " << s.y;
    }
    // During a fall the floor it began on is kept.
    r.MoveTo(0, -9);
    // At -9 he would be on floor 1, but the flag holds both the floor and the count at 4.
    r.p->loseFall = true;
    r.p->Update();
    EXPECT_EQ(r.p->_Floor, 4);
    EXPECT_EQ(r.p->_floorIndex, 4);
}

TEST(PlayerInputTest, FirstArrivalOnFloorOneShowsTheUpperGroundASecondLater) {
    Rig r;
    r.MoveTo(0, -9.5f);
    // Runs whole engine frames instead of a bare Update, because the delay needs the engine's time
    // to pass.
    r.Frames(1);
    ASSERT_EQ(r.p->_Floor, 1);
    // 50 frames are still short of the second, and the 15 after them take it past.
    r.Frames(50);
    EXPECT_FALSE(r.upGround->ActiveSelf());
    r.Frames(15);
    EXPECT_TRUE(r.upGround->ActiveSelf());
    // Coming back to floor 1 later leaves it as it is.
    r.MoveTo(0, 0);
    r.Frames(1);
    r.MoveTo(0, -9.5f);
    r.Frames(70);
    EXPECT_TRUE(r.upGround->ActiveSelf());
    EXPECT_EQ(r.p->_floorIndex, 3);
}

TEST(PlayerInputTest, FloorChangeSetsTheEndElevatorsLowestStopsByLevel) {
    constexpr int K = 99;  // untouched
    struct Case {
        int level;
        int floor;
        std::array<int, 5> stops;
    };
    // On the end floor each stop is one less than on the other floors: level 1 sets 2 there and 3
    // elsewhere. Levels 1 and 3 set only the first elevator and level 2 the first two. Level 4
    // sets all five, and so do levels 0 and 9, which have no row of their own.
    const Case cases[] = {
        {1, kEndFloor, {2, K, K, K, K}}, {1, 2, {3, K, K, K, K}},         {2, kEndFloor, {2, 2, K, K, K}},
        {2, 1, {3, 3, K, K, K}},         {3, kEndFloor, {5, K, K, K, K}}, {3, 2, {6, K, K, K, K}},
        {4, kEndFloor, {5, 5, 5, 4, 3}}, {4, 1, {6, 6, 6, 5, 4}},         {0, 3, {6, 6, 6, 5, 4}},
        {9, kEndFloor, {5, 5, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        Rig r({}, c.level);
        // One Update at the floor's exact height makes the change, floor 3 at -30 for example.
        // Floor 0 has no row because he starts there, and without a change nothing is set.
        r.MoveTo(0, -kBetFloor * static_cast<float>(c.floor));
        r.p->Update();
        ASSERT_EQ(r.p->_Floor, c.floor);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(r.ends[i]->max_Floor, c.stops[i])
                << "level " << c.level << " floor " << c.floor << " E" << i;
    }
    Rig afterBoss({}, 4);
    afterBoss.p->dieBoss = true;
    afterBoss.MoveTo(0, -kBetFloor * kEndFloor);
    afterBoss.p->Update();
    // The floor change did happen, so it is the dead boss and not a missed change that leaves the
    // stops alone.
    EXPECT_EQ(afterBoss.p->_floorIndex, 1);
    for (auto* el : afterBoss.ends) EXPECT_EQ(el->max_Floor, K) << "a dead boss leaves the stops open";
}

TEST(PlayerInputTest, FallFromSixPointFiveKillsOnLandingWithCauseFall) {
    Rig r([](engine::World& w, Rig&) { Rig::Zone(w, Layer::Ground, {2, -40.5f}); });
    // Away from the ground box at x = 2, so that the speed checks cannot end in a landing.
    r.MoveTo(-3, -29.5f);
    r.p->Update();
    ASSERT_EQ(r.p->_Floor, 3);
    // The speed is set by hand, as gravity is off. The limit is inclusive: 6.4 is no fall and 6.5
    // is one.
    r.body->SetVelocity({0, -6.4f});
    r.p->Update();
    EXPECT_FALSE(r.p->loseFall) << "slower than 6.5 is not a fall";
    r.body->SetVelocity({0, -6.5f});
    r.p->Update();
    EXPECT_TRUE(r.p->loseFall);
    EXPECT_TRUE(r.p->loseFall2);

    // Falling past floor 4 into the ground: still floor 3, and nothing happens in mid-air.
    r.body->SetVelocity({0, 0});
    r.MoveTo(2, -35);
    r.p->Update();
    EXPECT_EQ(r.p->_Floor, 3);
    EXPECT_EQ(r.p->dieReason, -1);
    r.MoveTo(2, -39.5f);  // feet on the ground box
    r.p->Update();
    // At -39.5 he would count as on floor 4. The floor stays 3 because the landing still belongs
    // to the fall.
    EXPECT_EQ(r.p->_Floor, 3);
    EXPECT_EQ(r.p->whyDie, "fall");
    EXPECT_EQ(r.p->dieReason, 1);
    EXPECT_EQ(r.p->_State, State::Die);
    EXPECT_EQ(r.Showing(), "death");
    EXPECT_FALSE(r.p->movePlayer);
    // The landing clears the second flag, so one fall kills once, while the first goes on holding
    // the floor.
    EXPECT_FALSE(r.p->loseFall2);
    EXPECT_TRUE(r.p->loseFall) << "stays set until the put-back";
    EXPECT_FLOAT_EQ(r.p->posXFloor[3], 2) << "the landing spot counts for the floor the fall began on";
    EXPECT_FLOAT_EQ(r.p->posXFloor[4], 0);
}

TEST(PlayerInputTest, RidingACallableCabinParentsHimAndTheStickCallsIt) {
    Rig r([](engine::World& w, Rig& rig) {
        rig.Cabin(w, kFeet, "ElevatorD");
        Rig::Zone(w, Layer::Ground, kHead);  // no danger on a callable cabin floor
    });
    // Walking on the spot while his state is Idle, so that the change to "idle" on the cabin can
    // be seen.
    r.p->SetAnimation(0, "walk2", true);
    r.Stick(0, 1);
    r.p->Update();
    EXPECT_TRUE(r.p->onElevator);
    EXPECT_EQ(r.p->transform().Parent(), r.cabin);
    EXPECT_EQ(r.p->transform().Position(), (Vector3{0, 0, -4})) << "parenting keeps his place";
    // Stops are numbered downward like the floors, so up takes the index from 2 to 1 and down
    // takes it back to 2.
    EXPECT_EQ(r.ridden->index_Floor, 1) << "joystick up calls the cabin one stop up";
    EXPECT_TRUE(r.e.GetLog().Contains("OY"));
    EXPECT_EQ(r.Showing(), "idle");
    EXPECT_EQ(r.p->dieReason, -1);

    r.ridden->clk = true;
    r.Stick(0, -1);
    r.p->Update();
    EXPECT_EQ(r.ridden->index_Floor, 2) << "joystick down calls it one stop down";
    EXPECT_EQ(r.p->_State, State::Idle) << "on a cabin he does not crouch";

    r.Stick(0, 0);
    // At x = 20 the feet probe finds no cabin, and he is taken off it. Without that he would go on
    // moving with a cabin he has left.
    r.MoveTo(20, 0);  // stepped off
    r.p->Update();
    EXPECT_EQ(r.p->transform().Parent(), nullptr);
    EXPECT_FALSE(r.p->onElevator);
}

// A cabin kills only when it traps him against the building: its roof carrying him up into the
// ground above, or its floor coming down onto him where he stands. A roof alone is only a ride.
TEST(PlayerInputTest, ACabinCrushesHimOnlyAgainstTheBuilding) {
    struct Crush {
        const char* name;
        const char* cabinTag;
        Vector2 cabinAt;
        bool groundAtHead;  // else at his feet, or nowhere under a roof
        Vector2 stick;
        const char* why;  // the cause, and its log line; empty when he lives
        int dieReason;
    };
    const Crush cases[] = {
        {"a cabin roof with ground at his head", "ElevatorU", kFeet, true, {0, 1}, "loseUP", 2},
        {"a cabin roof alone", "ElevatorU", kFeet, false, {0, 1}, "", -1},
        {"a cabin coming down onto him", "ElevatorD", kHead, false, {0, 0}, "loseDown", 3},
    };
    for (const Crush& c : cases) {
        SCOPED_TRACE(c.name);
        // The tag tells the part of the elevator: "ElevatorU" is the roof he stands on,
        // "ElevatorD" the cabin's own floor.
        const bool onRoof = std::string_view(c.cabinTag) == "ElevatorU";
        Rig r([&](engine::World& w, Rig& rig) {
            rig.Cabin(w, c.cabinAt, c.cabinTag);
            if (c.groundAtHead) Rig::Zone(w, Layer::Ground, kHead);
            // The cabin comes from above in this row, so the ground he is pressed against is at
            // his feet.
            if (!onRoof) Rig::Zone(w, Layer::Ground, kFeet);
        });
        r.Stick(c.stick.x, c.stick.y);
        r.p->Update();
        EXPECT_EQ(r.p->dieReason, c.dieReason);
        EXPECT_EQ(r.p->onElevatorUP, onRoof);
        EXPECT_FALSE(r.p->onElevator);
        EXPECT_EQ(r.ridden->index_Floor, 2) << "a roof cannot call the cabin";
        // The row in which he lives ends here, since the checks below are all about a death.
        if (*c.why == '\0') {
            EXPECT_FALSE(r.e.GetLog().Contains("loseUP"));
            EXPECT_FALSE(r.e.GetLog().Contains("loseDown"));
            continue;
        }
        EXPECT_TRUE(r.e.GetLog().Contains(c.why));
        EXPECT_EQ(r.p->whyDie, c.why);
        EXPECT_EQ(r.p->_State, State::Die);
        EXPECT_TRUE(r.p->loseFall);
        EXPECT_FALSE(r.p->movePlayer);
        EXPECT_EQ(r.Showing(), "death");
        // A death by an elevator freezes the floor and the input until the put-back.
        r.MoveTo(0, -19.5f);
        r.Stick(1, 0);
        r.p->Update();
        EXPECT_EQ(r.p->_Floor, 0);
        EXPECT_EQ(r.p->_State, State::Die);
    }
}

TEST(PlayerInputTest, NoInputWhileTheGameIsStopped) {
    Rig r;
    r.manager->Move = false;
    r.Stick(1, 0);
    r.p->Update();
    EXPECT_EQ(r.p->_State, State::Idle);
    EXPECT_FLOAT_EQ(r.p->x, 0);
    // Half a unit above floor 1, near enough to count as being on it.
    r.MoveTo(0, -9.5f);
    r.p->Update();
    EXPECT_EQ(r.p->_Floor, 1) << "floor tracking goes on regardless";
}

TEST(PlayerInputTest, SteadyWalkingFrameTakesNothingFromTheHeap) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    Rig r([](engine::World& w, Rig&) { Rig::Zone(w, Layer::Ground, kFeet); });
    r.e.Store().SetInt("Video", 2);
    r.Stick(1, 0);
    // The first frames start the walk and may still allocate, for the new animation or the longer
    // text. They are run before the count is taken, so that only the steady state is measured.
    for (int i = 0; i < 3; ++i) r.p->Update();
    const uint64_t before = testing_support::AllocationCount();
    for (int i = 0; i < 30; ++i) r.p->Update();
    // Checked before the comparisons below, which may allocate themselves and would spoil the
    // count.
    EXPECT_EQ(testing_support::AllocationCount(), before);
    EXPECT_EQ(r.p->_State, State::Walk);
    EXPECT_EQ(r.readout->GetText(), "2  Walk  0  walk2  -1");
}

TEST(PlayerInputTest, TurnsSmoothlyTowardTheChosenFacing) {
    Rig r;
    // Created aiming right while the body still faces left.
    r.p->transform().SetLocalRotation(engine::Quaternion::Identity());
    r.Frames(1);
    const float afterOne = engine::Quaternion::Angle(r.p->transform().LocalRotation(), r.p->goalRot);
    // After one frame he must have begun to turn without having arrived: 180 left would mean no
    // turn and 0 a jump to the target. After 120 more he is within half a degree.
    EXPECT_GT(afterOne, 1.0f);
    EXPECT_LT(afterOne, 179.0f);
    r.Frames(120);
    EXPECT_LT(engine::Quaternion::Angle(r.p->transform().LocalRotation(), r.p->goalRot), 0.5f);
}

}  // namespace
