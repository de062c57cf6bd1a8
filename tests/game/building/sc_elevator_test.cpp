/*
 * Tests an elevator cabin that travels between evenly spaced stops, either on its own timed cycle
 * or when called up or down one stop. Build() makes a shaft with default settings, lets each test
 * change them during the load, and the tests then step frames and watch the cabin, the cable's
 * scale and the sign's angle. Two flags carry most of the state: move is true while the cabin
 * travels, and clk is false while a called move runs, which makes further calls do nothing.
 * Distance from the camera changes speed and waiting time.
 */
#include "game/building/sc_elevator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/field_io.h"
#include "engine/data/published.h"
#include "support/fake_referee.h"
#include "support/fixture.h"

namespace {

using game::Sc_Elevator;

// Length of one frame in seconds. Waits are counted in whole frames, so most timing checks allow
// two frames of error.
constexpr double kFrame = 1.0 / 60.0;

/// One elevator shaft: root (the component) -> cabin, plus the sign and the cable, with a stand-in
/// referee, a bare camera transform at y = 0 and a stand-in agent that counts his hand-overs.
class ElevatorTest : public ::testing::Test {
protected:
    // configure runs last, so it overrides the defaults set here, and it runs inside the load
    // because the stop list is built from posStart, bet_Floor and max_Floor. Changing those fields
    // after Build() returns does not rebuild the list.
    void Build(const std::function<void(Sc_Elevator&)>& configure, float cabinY = 0) {
        f.Load([&](engine::World& w) {
            camera = &w.CreateObject("Camera").transform();

            engine::GameObject& root = w.CreateObject("Elevator");
            engine::GameObject& cabinObject = w.CreateObject("Cabin", &root);
            // Only y matters to the travel; cabinY places the cabin independently of posStart, so
            // a test can start it away from stop 0.
            cabinObject.transform().SetLocalPosition({1, cabinY, 0.5f});
            cable = &w.CreateObject("Cable", &root).transform();
            key = &w.CreateObject("Key", &root).transform();
            // A sideways starting angle differs from both the up angle, 0, and the down angle,
            // 180, so any turn of the sign can be seen.
            key->SetLocalEulerAngles({0, 0, 90});

            el = &root.AddComponent<Sc_Elevator>();
            el->_camera = camera;
            el->_manager = &referee;
            el->_Player = &agent;
            el->Elevator = &cabinObject.transform();
            el->Key = key;
            el->Col = cable;
            // Normal pace: the cabin moves 6 units a second and the cable's y scale changes by 2 a
            // second. With stops 3 units apart, one trip takes half a second.
            el->sp = 6;
            el->addCol = 2;
            el->posStart = 0;
            el->bet_Floor = 3;
            el->max_Floor = 2;
            el->_Dir = "";
            configure(*el);
        });
    }

    float CabinY() const { return el->Elevator->LocalPosition().y; }
    float SignZ() const { return key->LocalEulerAngles().z; }

    /// Frames until `done` holds, or -1 after `limit` frames.
    int RunUntil(const std::function<bool()>& done, int limit = 60 * 30) {
        // The condition is tested before each step, so a state that already holds gives 0 and no
        // frame runs. The default limit is 1800 frames, or 30 s.
        for (int n = 0; n < limit; ++n) {
            if (done()) return n;
            f.Frames(1);
        }
        // Tests once more after the last step, so a condition met exactly at the limit still
        // counts.
        return done() ? limit : -1;
    }

    testing_support::EngineFixture f;
    testing_support::FakeReferee referee;
    testing_support::FakeAgent agent;
    engine::Transform* camera = nullptr;
    engine::Transform* cable = nullptr;
    engine::Transform* key = nullptr;
    Sc_Elevator* el = nullptr;
};

TEST_F(ElevatorTest, CyclesBetweenTopStopAndLowestStopWithTwoSecondStops) {
    Build([](Sc_Elevator& e) {
        e._Dir = "Down";
        e.max_Floor = 2;
    });
    // Stop i lies at posStart - i * bet_Floor. With max_Floor 2 the list runs one stop past the
    // turning point, to -9.
    ASSERT_EQ(el->posFloor, (std::vector<float>{0, -3, -6, -9}));
    EXPECT_EQ(el->_Dir2, "Down");
    // sp1 holds the normal pace, kept apart from sp because sp changes while the cabin hurries.
    EXPECT_EQ(el->sp1, 6);

    std::vector<int> arrivals;
    std::vector<double> waits;
    bool wasMoving = el->move;
    int frame = 0;
    int arrivedAt = -1;
    // Six trips of 0.5 s and five waits of 2 s take 13 s, which leaves room for the first wait
    // within the 20 s limit.
    for (; frame < 60 * 20 && arrivals.size() < 6; ++frame) {
        f.Frames(1);
        // An arrival is the frame where move drops from true to false; a departure is the opposite
        // edge. Departures count only after an arrival, so the wait before the first trip is left
        // out.
        if (wasMoving && !el->move) {
            arrivals.push_back(el->index_Floor);
            // The bounded step lands on the stop exactly.
            EXPECT_EQ(CabinY(), el->posFloor[static_cast<std::size_t>(el->index_Floor)]);
            EXPECT_TRUE(el->clk);
            arrivedAt = frame;
        } else if (!wasMoving && el->move && arrivedAt >= 0) {
            waits.push_back((frame - arrivedAt) * kFrame);
        }
        wasMoving = el->move;
    }
    // Stop 3 is in the list but the cycle turns at max_Floor.
    EXPECT_EQ(arrivals, (std::vector<int>{1, 2, 1, 0, 1, 2}));
    // Six arrivals have five waits between them, as the loop ends at the sixth.
    ASSERT_EQ(waits.size(), 5u);
    for (double w : waits) EXPECT_NEAR(w, 2.0, 2 * kFrame);
}

TEST_F(ElevatorTest, CableLengthensGoingDownShortensGoingUpAndClampsAtZero) {
    Build([](Sc_Elevator& e) { e.max_Floor = 1; });
    cable->SetLocalScale({0.5f, 1, 1});
    el->DownFloor();
    // RunUntil gives -1 on a timeout, so this assertion stops the test if the cabin never arrives.
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    // 3 units at 6 per second: half a second at 2 per second.
    EXPECT_NEAR(cable->LocalScale().y, 2.0f, 2.0f / 30);
    EXPECT_EQ(cable->LocalScale().x, 0.5f);
    // The z scale was set to 1 above, so 0 here shows that moving the cable writes z as well,
    // while x is kept.
    EXPECT_EQ(cable->LocalScale().z, 0.0f);

    cable->SetLocalScale({0.5f, 0.05f, 0});
    el->UpFloor();
    // Each frame takes off 2/60, about 0.033. Three frames would bring 0.05 to -0.05, so the scale
    // has to be held at 0.
    f.Frames(3);
    EXPECT_EQ(cable->LocalScale().y, 0.0f);
}

TEST_F(ElevatorTest, SentBeyondItsStopListTheCabinAndItsCableHoldStill) {
    Build([](Sc_Elevator& e) { e.max_Floor = 1; });
    cable->SetLocalScale({0.5f, 1, 0});
    // A stop list raised after start: the cabin is sent to a stop it never built.
    el->index_Floor = static_cast<int>(el->posFloor.size());
    el->move = true;
    const float cabinY = CabinY();
    f.Frames(30);
    EXPECT_EQ(CabinY(), cabinY);
    EXPECT_EQ(cable->LocalScale().y, 1.0f);
}

TEST_F(ElevatorTest, CallsGoOneStopAndAreRefusedAtTheEndsOrWhileACalledMoveRuns) {
    Build([](Sc_Elevator& e) { e.max_Floor = 2; });
    // A refused call leaves move, clk and the sign's angle as they were.
    el->UpFloor();  // already at the top stop
    EXPECT_FALSE(el->move);
    EXPECT_TRUE(el->clk);
    EXPECT_EQ(SignZ(), 90.0f);

    el->DownFloor();
    EXPECT_EQ(el->index_Floor, 1);
    EXPECT_FALSE(el->clk);
    EXPECT_TRUE(el->move);
    EXPECT_EQ(el->_Dir2, "Down");
    // The sign may read 180 or -180 for the same direction, hence the absolute value.
    EXPECT_NEAR(std::abs(SignZ()), 180.0f, 1e-3f);
    // Both calls come while clk is false, so neither changes the target stop.
    el->DownFloor();
    el->UpFloor();
    EXPECT_EQ(el->index_Floor, 1);

    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    EXPECT_EQ(CabinY(), -3.0f);
    EXPECT_TRUE(el->clk);
    el->DownFloor();
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    EXPECT_EQ(el->index_Floor, 2);
    // The stop list goes on to stop 3, but calls are limited by max_Floor, just as the cycle is.
    el->DownFloor();  // at max_Floor
    EXPECT_FALSE(el->move);
    EXPECT_EQ(el->index_Floor, 2);

    el->UpFloor();
    EXPECT_EQ(el->index_Floor, 1);
    EXPECT_EQ(el->_Dir2, "Up");
    EXPECT_NEAR(SignZ(), 0.0f, 1e-3f);
}

TEST_F(ElevatorTest, ACallReplacesTheWaitingStopAndTheCycleResumesInItsOwnDirection) {
    Build([](Sc_Elevator& e) {
        e._Dir = "Down";
        e.max_Floor = 2;
    });
    // The first wait passes and the cabin leaves; the next line waits for it to reach stop 1,
    // where a new wait begins.
    ASSERT_GE(RunUntil([&] { return el->move; }), 0);
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    ASSERT_EQ(el->index_Floor, 1);
    // Half a second into the 2 s wait, the call below must cancel what is left of it.
    f.Frames(30);
    el->UpFloor();
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    EXPECT_EQ(el->index_Floor, 0);
    // The cancelled wait would have sent it on to stop 2 by now; the fresh one waits a full 2 s.
    const int waited = RunUntil([&] { return el->move; });
    // The old wait would have had 2 - 0.5 - 0.5 = 1 s left on arrival, so a result near 1 s would
    // mean it was never cancelled.
    EXPECT_NEAR(waited * kFrame, 2.0, 2 * kFrame);
    EXPECT_EQ(el->index_Floor, 1);
    // The call upwards did not change _Dir, the cycle's own direction, so the cabin goes down
    // again to stop 1.
    EXPECT_EQ(el->_Dir, "Down");
}

TEST_F(ElevatorTest, HoldsStillWhileTheManagerStopsMovement) {
    Build([](Sc_Elevator& e) { e.max_Floor = 2; });
    el->DownFloor();
    f.Frames(5);
    // The elevator checks the referee during travel, so a trip can be frozen halfway. move stays
    // true, and the same trip finishes once movement is allowed again.
    referee.playMoves = false;
    const float held = CabinY();
    f.Frames(60);
    EXPECT_EQ(CabinY(), held);
    EXPECT_TRUE(el->move);
    referee.playMoves = true;
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    EXPECT_EQ(CabinY(), -3.0f);
}

// One starting height and elevator number, with whether the cabin should hurry one frame later.
// The camera is at y = 0, so cabinY is also the distance.
struct OffScreenCase {
    float cabinY;
    int numElevator;
    bool hurries;
};

class ElevatorOffScreenTest : public ElevatorTest, public ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(ElevatorOffScreenTest, SpeedAndWaitFollowTheDistanceToTheCamera) {
    const OffScreenCase c = GetParam();
    Build([&](Sc_Elevator& e) { e.numElevator = c.numElevator; }, c.cabinY);
    f.Frames(1);
    // Hurrying changes three values together: speed 6 to 9, cable rate 2 to 14 and waiting time 2
    // s to 0.1 s.
    EXPECT_EQ(el->sp, c.hurries ? 9.0f : 6.0f);
    EXPECT_EQ(el->addCol, c.hurries ? 14.0f : 2.0f);
    EXPECT_EQ(el->timeElevator, c.hurries ? 0.1f : 2.0f);
    // Coming back into view restores the normal pace.
    camera->SetPosition({0, c.cabinY, 0});
    f.Frames(1);
    EXPECT_EQ(el->sp, 6.0f);
    EXPECT_EQ(el->timeElevator, 2.0f);
}

// The pairs 7.5 and 7.0 bracket the limit above and below the camera: 7.0 keeps the normal pace
// and 7.5 hurries. The last case is just as far below, but elevator number 4 keeps the normal
// pace.
INSTANTIATE_TEST_SUITE_P(Distances, ElevatorOffScreenTest,
                         ::testing::Values(OffScreenCase{-7.5f, 1, true}, OffScreenCase{-7.0f, 1, false},
                                           OffScreenCase{7.5f, 1, true}, OffScreenCase{7.0f, 1, false},
                                           OffScreenCase{-7.5f, 4, false}));

// What a script's `set` gives `sp` or `addCol` is the normal pace the cabin keeps on screen; off screen
// it still hurries. The pace kept from start is shown but refused to a `set`.
TEST_F(ElevatorTest, ASetSpeedIsThePaceItMovesAtWheneverItIsOnScreen) {
    Build([](Sc_Elevator& e) {
        e._Dir = "Down";
        e.max_Floor = 2;
    });
    std::string error;
    // The values are passed as script text and go through the named field writer, not straight
    // into the members.
    ASSERT_TRUE(engine::WriteField(*el, "sp", engine::ScriptValue("5"), error)) << error;
    ASSERT_TRUE(engine::WriteField(*el, "addCol", engine::ScriptValue("3"), error)) << error;
    ASSERT_GE(RunUntil([&] { return el->move; }), 0);
    const float from = CabinY();
    f.Frames(1);
    // One frame at the new pace covers 5/60, about 0.083 units; the old pace of 6 would give 0.1.
    EXPECT_NEAR(from - CabinY(), 5 * kFrame, 1e-5);
    EXPECT_EQ(el->addCol, 3.0f);

    camera->SetPosition({0, 100, 0});
    f.Frames(1);
    EXPECT_EQ(el->sp, 9.0f);
    EXPECT_EQ(el->addCol, 14.0f);
    camera->SetPosition({0, 0, 0});
    f.Frames(1);
    // The pace returns to the 5 and 3 that were set, not to the 6 and 2 the shaft was built with.
    EXPECT_EQ(el->sp, 5.0f);
    EXPECT_EQ(el->addCol, 3.0f);

    for (const char* kept : {"sp1", "addCol1", "timeElevator"}) {
        EXPECT_FALSE(engine::WriteField(*el, kept, engine::ScriptValue("1"), error)) << kept;
        EXPECT_EQ(error, std::string("Sc_Elevator.") + kept + " is a read-out and cannot be set");
    }
    // The earlier set of sp carried over to sp1, and the refused write of 1 left it alone.
    EXPECT_EQ(el->sp1, 5.0f);
}

TEST_F(ElevatorTest, FarBelowTheCameraItMovesAtNineAndBarelyStops) {
    Build(
        [](Sc_Elevator& e) {
            e._Dir = "Down";
            // Stop 0 is placed where the cabin starts, so the lower stops are all further from the
            // camera than the hurry limit and the fast pace lasts for the whole trip.
            e.posStart = -7.5f;
            e.max_Floor = 3;
        },
        -7.5f);
    ASSERT_GE(RunUntil([&] { return el->move; }), 0);
    f.Frames(1);
    const float before = CabinY();
    f.Frames(1);
    // One frame at 9 units a second is 0.15 units; the normal pace would give 0.1.
    EXPECT_NEAR(before - CabinY(), 9.0f * kFrame, 1e-4f);
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    const int waited = RunUntil([&] { return el->move; });
    EXPECT_NEAR(waited * kFrame, 0.1, 2 * kFrame);
}

// from is the stop the cabin leaves by a call down; handsOver is true when the next stop is
// max_Floor.
struct HaltCase {
    int from;
    bool handsOver;
};

class ElevatorHaltTest : public ElevatorTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(ElevatorHaltTest, AHaltedElevatorHandsTheAgentOverOnlyAtItsLowestStop) {
    const HaltCase c = GetParam();
    Build([&](Sc_Elevator& e) {
        e._Dir = "Down";
        e.max_Floor = 2;
        e.index_Floor = c.from;
    });
    // The load left the cabin at y = 0, so it is moved to the stop that index_Floor already names.
    el->Elevator->SetLocalPosition({1, el->posFloor[static_cast<std::size_t>(c.from)], 0.5f});
    el->stop = true;
    // stop ends the automatic cycle but still lets a called move run to its end.
    el->DownFloor();
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    EXPECT_EQ(el->index_Floor, c.from + 1);
    EXPECT_EQ(agent.reachedGround, c.handsOver ? 1 : 0);
    // Halted for good: no automatic move follows, wherever it stopped.
    f.Frames(60 * 5);
    EXPECT_FALSE(el->move);
    EXPECT_EQ(el->index_Floor, c.from + 1);
    EXPECT_EQ(agent.reachedGround, c.handsOver ? 1 : 0) << "handed over once, not at every frame";
}

// With max_Floor 2, leaving stop 1 ends at the lowest stop and hands the agent over; leaving stop
// 0 ends at stop 1 and does not.
INSTANTIATE_TEST_SUITE_P(Stops, ElevatorHaltTest, ::testing::Values(HaltCase{1, true}, HaltCase{0, false}));

// The cabin starts above stop 0 with index -1, so the first call down adds one and targets stop 0.
// That call also changes the state to Idle, after which the normal cycle takes over.
TEST_F(ElevatorTest, StartElevatorWaitsForItsFirstCallThenGoesToStopZero) {
    Build(
        [](Sc_Elevator& e) {
            e.state = "Start";
            e._Dir = "Down";
            e.index_Floor = -1;
        },
        4);
    // Five seconds is far longer than the usual wait, so a cycle running in this state would have
    // moved the cabin.
    f.Frames(60 * 5);
    EXPECT_FALSE(el->move);
    EXPECT_EQ(CabinY(), 4.0f);

    el->DownFloor();
    EXPECT_EQ(el->state, "Idle");
    EXPECT_EQ(el->index_Floor, 0);
    EXPECT_EQ(el->_Dir2, "Down");
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    EXPECT_EQ(CabinY(), 0.0f);
    const int waited = RunUntil([&] { return el->move; });
    EXPECT_NEAR(waited * kFrame, 2.0, 2 * kFrame);
    EXPECT_EQ(el->index_Floor, 1);
}

// In the Menu state the elevator must work with no manager and no player, so both pointers are
// null here.
TEST_F(ElevatorTest, MenuElevatorCyclesWithoutManagerAndNeverHurries) {
    Build([](Sc_Elevator& e) {
        e.state = "Menu";
        e._Dir = "Down";
        e._manager = nullptr;
        e._Player = nullptr;
        e.max_Floor = 1;
    });
    // At 100 units an ordinary elevator would hurry; the speed of 6 and the 2 s wait below show
    // that this one ignores distance.
    camera->SetPosition({0, 100, 0});
    const int first = RunUntil([&] { return el->move; });
    // The first wait is 1.5 s, shorter than the 2 s at later stops.
    EXPECT_NEAR((first + 1) * kFrame, 1.5, 2 * kFrame);
    ASSERT_GE(RunUntil([&] { return !el->move; }), 0);
    EXPECT_EQ(el->index_Floor, 1);
    EXPECT_EQ(el->sp, 6.0f);
    const int waited = RunUntil([&] { return el->move; });
    EXPECT_NEAR(waited * kFrame, 2.0, 2 * kFrame);
    EXPECT_EQ(el->index_Floor, 0);
    // With max_Floor 1 the cycle turns at stop 1, so _Dir changes to Up and the next target is
    // stop 0.
    EXPECT_EQ(el->_Dir, "Up");
}

TEST_F(ElevatorTest, PublishesItsStopsAndMotion) {
    Build([](Sc_Elevator& e) { e.max_Floor = 2; });
    // A called move gives values that differ from those at rest: index 1, move true and clk false.
    el->DownFloor();
    for (auto [name, value] : std::vector<std::pair<const char*, const char*>>{{"index_Floor", "1"},
                                                                               {"max_Floor", "2"},
                                                                               {"move", "true"},
                                                                               {"state", "Idle"},
                                                                               {"clk", "false"}}) {
        // Each reader looks for one field by name while Inspect goes through them, and gives the
        // value as text. Found() is checked first, so a missing name fails as such and not as a
        // wrong value.
        engine::FieldReader r(name);
        el->Inspect(r);
        ASSERT_TRUE(r.Found()) << name;
        EXPECT_EQ(r.Value(), value) << name;
    }
}

}  // namespace
