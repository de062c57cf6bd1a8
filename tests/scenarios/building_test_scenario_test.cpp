#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"
#include "support/script_run.h"

namespace {

class BuildingTestPlay : public ::testing::Test {
protected:
    engine::Engine e{engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}}};
    game::Sc_Player* p = nullptr;
    game::Sc_Elevator* el0 = nullptr;
    game::Sc_Elevator* el1 = nullptr;
    void SetUp() override {
        game::RegisterScenes(e);
        e.Store().SetInt("Level", 1);
        e.Scenes().LoadScene("BuildingTour");
        e.RunFrame(1.0 / 60);
        p = e.GetWorld().FindObjectOfType<game::Sc_Player>();
        el0 = e.GetWorld().FindByPath("Elevator0")->GetComponent<game::Sc_Elevator>();
        el1 = e.GetWorld().FindByPath("Elevator1")->GetComponent<game::Sc_Elevator>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(1.0 / 60);
    }
    bool Until(const std::function<bool()>& f, double seconds) {
        return testing_support::FramesUntil(e, f, seconds);
    }
    void Stick(float x, float y) { e.Input().SetJoystick(x, y); }
    /// A push of the stick held for two frames, then let go: one action, as a thumb gives it.
    void Push(float x, float y) {
        Stick(x, y);
        Frames(2);
        Stick(0, 0);
    }
    float X() const { return p->transform().Position().x; }
    bool Stopped(const game::Sc_Elevator* el, int stop) const {
        return el->state == "Idle" && el->index_Floor == stop && !el->move;
    }
    /// Waits for `el` to come in to `stop`, so that its whole wait there is left for boarding.
    bool Arrives(const game::Sc_Elevator* el, int stop) {
        return Until([&] { return el->index_Floor == stop && el->move; }, 40) &&
               Until([&] { return Stopped(el, stop); }, 10);
    }
    /// The opening walk and ride: the start elevator standing at the first floor with him aboard.
    void RideToFirstFloor() {
        ASSERT_TRUE(Until([&] { return Stopped(el1, 0) && p->movePlayer; }, 10));
    }
    /// Down with the start elevator to the third floor, calling it stop by stop.
    void RideToThirdFloor() {
        RideToFirstFloor();
        for (int stop = 1; stop <= 2; ++stop) {
            Push(0, -1);
            ASSERT_TRUE(Until([&] { return Stopped(el1, stop); }, 5));
        }
        Frames(2);
        ASSERT_EQ(p->_Floor, 3);
    }
    /// Walks with the stick held until `arrived`, then lets go.
    bool WalkUntil(float dir, const std::function<bool()>& arrived, double seconds = 8) {
        Stick(dir, 0);
        const bool ok = Until(arrived, seconds);
        Stick(0, 0);
        return ok;
    }
    /// A whole door visit from its zone: in, the wait inside, out again.
    void VisitDoor() {
        Push(0, 1);
        ASSERT_EQ(p->stateStep, "Door");
        ASSERT_TRUE(Until([&] { return p->stateStep == "Door1"; }, 3));
        EXPECT_FLOAT_EQ(p->transform().Position().z, 2.0f);  // behind the shut leaf
        ASSERT_TRUE(Until([&] { return p->movePlayer; }, 5));
    }
    game::Sc_GameManager* Manager() { return e.GetWorld().FindObjectOfType<game::Sc_GameManager>(); }
};

TEST_F(BuildingTestPlay, OpeningWalkRidesTheStartElevatorToTheFirstFloor) {
    EXPECT_EQ(p->_Floor, 0);
    // The start panel closes by itself (no shields in stock) and sets him off.
    ASSERT_TRUE(Until([&] { return p->move1; }, 4));
    ASSERT_TRUE(Until([&] { return !p->move1; }, 5));
    EXPECT_EQ(p->transform().Parent(), el1->Elevator);  // handed to the cabin
    RideToFirstFloor();
    EXPECT_EQ(p->_Floor, 1);
    EXPECT_TRUE(p->onElevator);
    EXPECT_NEAR(p->transform().Position().y, el1->Elevator->Position().y, 0.03f);
    ASSERT_NE(p->DownBtn, nullptr);
    EXPECT_TRUE(p->DownBtn->ActiveSelf());
}

TEST_F(BuildingTestPlay, RidingTheStartElevatorCallsItDownAndUp) {
    RideToFirstFloor();
    Push(0, -1);
    EXPECT_EQ(el1->index_Floor, 1);
    EXPECT_FALSE(el1->clk);
    ASSERT_TRUE(Until([&] { return Stopped(el1, 1); }, 5));
    Frames(2);
    EXPECT_EQ(p->_Floor, 2);
    EXPECT_TRUE(p->onElevator);
    Push(0, 1);
    ASSERT_TRUE(Until([&] { return Stopped(el1, 0); }, 5));
    Frames(2);
    EXPECT_EQ(p->_Floor, 1);
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Idle);  // a call is not a crouch
    // The other elevator, ridden the same way, lower down.
    RideToThirdFloor();
}

TEST_F(BuildingTestPlay, WalksTurnsCrouchesAndVisitsTheFirstFloorDoor) {
    RideToFirstFloor();
    ASSERT_TRUE(WalkUntil(1, [&] { return X() > -1.9f; }));
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Walk);
    EXPECT_FALSE(p->onElevator);
    Push(-1, 0);
    EXPECT_EQ(p->goalRot, engine::Quaternion::Euler(0, 0, 0));  // turned to face left
    Push(0, -1);
    EXPECT_TRUE(p->sit);
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Sit);
    Push(0, 1);
    EXPECT_FALSE(p->sit);
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Idle);

    const int score = e.Store().GetInt("Score");
    game::Sc_GameManager* manager = Manager();
    const int iconsLeft = manager->doors;
    engine::GameObject* icon = manager->gm_Doors.at(static_cast<size_t>(iconsLeft));
    ASSERT_TRUE(WalkUntil(1, [&] { return p->onDLeft; }));
    auto* door = e.GetWorld().FindByPath("EntryDoor0")->GetComponent<game::Sc_Door>();
    VisitDoor();
    EXPECT_FLOAT_EQ(X(), door->posLeft.x);
    EXPECT_EQ(e.Store().GetInt("Score"), score + 500);
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_EQ(manager->doors, iconsLeft - 1);
    EXPECT_FALSE(door->open);
    // A visited door is not entered again.
    Push(0, 1);
    EXPECT_TRUE(p->movePlayer);
    EXPECT_EQ(e.Store().GetInt("Score"), score + 500);
}

TEST_F(BuildingTestPlay, ClimbsDownTheRightStaircaseAndBackUp) {
    RideToFirstFloor();
    ASSERT_TRUE(WalkUntil(1, [&] { return p->onPUp; }));
    Push(0, -1);
    EXPECT_EQ(p->stateStep, "UP");
    EXPECT_FLOAT_EQ(p->transform().Position().z, 1.0f);
    ASSERT_TRUE(Until([&] { return p->movePlayer; }, 5));
    Frames(2);
    EXPECT_EQ(p->_Floor, 2);
    EXPECT_TRUE(p->onPDown);
    EXPECT_FLOAT_EQ(p->transform().Position().z, -4.0f);
    Push(0, 1);
    EXPECT_EQ(p->stateStep, "DOWN");
    ASSERT_TRUE(Until([&] { return p->movePlayer; }, 5));
    Frames(2);
    EXPECT_EQ(p->_Floor, 1);
    EXPECT_TRUE(p->onPUp);
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Idle);
}

TEST_F(BuildingTestPlay, LeftStaircaseThenTheGapOnTheFourthFloorIsAFallToDeath) {
    e.Store().SetInt("Health", 2);  // a new game's spare lives
    RideToThirdFloor();
    ASSERT_TRUE(WalkUntil(-1, [&] { return p->onPUp; }));
    Push(0, -1);
    ASSERT_TRUE(Until([&] { return p->movePlayer; }, 5));
    Frames(2);
    ASSERT_EQ(p->_Floor, 4);
    EXPECT_TRUE(p->onPDown);
    ASSERT_TRUE(WalkUntil(1, [&] { return p->loseFall; }));
    ASSERT_TRUE(Until([&] { return p->_State == game::Sc_Player::ItemState::Die; }, 3));
    EXPECT_EQ(p->whyDie, "fall");
    EXPECT_EQ(p->dieReason, 1);
    EXPECT_EQ(p->currentAnimation, "death");
    EXPECT_EQ(p->skA->CurrentAnimationName(0), "death");
    EXPECT_FALSE(p->movePlayer);
    // He lies on the fifth floor, still counted on the fourth, until the put-back 2 s after the death
    // places him on the fourth floor's slab on the side of the gap he fell from.
    const float fellAt = X();
    Frames(100);
    EXPECT_EQ(p->_Floor, 4);
    EXPECT_NEAR(p->transform().Position().y, p->posFloor[5], 0.03f);
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Die);
    ASSERT_TRUE(Until([&] { return p->movePlayer; }, 1));
    EXPECT_EQ(X(), fellAt > 0 ? 1.7f : -1.7f);
    EXPECT_EQ(p->transform().Position().y, p->posFloor[4]);
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Idle);
    EXPECT_EQ(e.Store().GetInt("Health"), 1);
}

TEST_F(BuildingTestPlay, EveryDoorOnTheWayThenTheRideToTheStreetAndTheWalkToTheCar) {
    // The boss is the business of the boss script: here he stays away and counts as beaten.
    e.GetWorld().FindByPath("BossEntrance")->SetActive(false);
    p->dieBoss = true;
    RideToThirdFloor();
    ASSERT_TRUE(WalkUntil(1, [&] { return p->onDRight; }));
    VisitDoor();
    ASSERT_TRUE(WalkUntil(1, [&] { return X() > 1.5f; }));
    ASSERT_TRUE(Arrives(el0, 0));
    ASSERT_TRUE(WalkUntil(1, [&] { return X() > 3.0f; }));
    Frames(2);
    ASSERT_TRUE(p->onElevator);
    Push(0, -1);
    ASSERT_TRUE(Until([&] { return Stopped(el0, 1); }, 5));
    Frames(2);
    EXPECT_EQ(p->_Floor, 4);
    ASSERT_TRUE(WalkUntil(1, [&] { return p->onDRight; }));
    VisitDoor();
    ASSERT_TRUE(WalkUntil(-1, [&] { return X() < 4.5f; }));
    ASSERT_TRUE(Arrives(el0, 1));
    ASSERT_TRUE(WalkUntil(-1, [&] { return X() < 3.0f; }));
    Frames(2);
    Push(0, -1);
    ASSERT_TRUE(Until([&] { return Stopped(el0, 2); }, 5));
    Frames(2);
    EXPECT_EQ(p->_Floor, 5);
    ASSERT_TRUE(WalkUntil(-1, [&] { return p->onDLeft; }));
    VisitDoor();
    EXPECT_EQ(e.Store().GetInt("Score"), 1500);
    ASSERT_TRUE(WalkUntil(1, [&] { return X() > 1.5f; }));
    ASSERT_TRUE(Arrives(el0, 2));
    ASSERT_TRUE(WalkUntil(1, [&] { return X() > 3.0f; }));
    Frames(2);
    ASSERT_TRUE(p->onElevator);

    // Closed, the way down ends a storey above the street; once open, it reaches the street.
    Push(0, -1);
    ASSERT_TRUE(Until([&] { return Stopped(el0, 3); }, 5));
    Push(0, -1);
    EXPECT_EQ(el0->index_Floor, 3) << "no stop below while the way is closed";
    Manager()->checkGreenDoors = true;
    Manager()->ShowEndFloor();
    EXPECT_EQ(el0->max_Floor, 4);
    Push(0, -1);
    ASSERT_TRUE(Until([&] { return p->winPlayer; }, 5));
    EXPECT_TRUE(e.GetLog().Contains("YesWin"));
    EXPECT_TRUE(el0->stop);
    EXPECT_TRUE(p->gmVelkor->ActiveSelf());
    EXPECT_FALSE(p->DownBtn->ActiveSelf());
    // Passing the street floor keeps the end elevator's lowest stop, so its arrival hands him over.
    ASSERT_TRUE(Until([&] { return p->moveToCar; }, 5));
    EXPECT_EQ(p->_Floor, 7);
    EXPECT_EQ(el0->index_Floor, el0->max_Floor);
    EXPECT_EQ(p->transform().Parent(), nullptr);
    EXPECT_NEAR(p->transform().Position().y, p->posFloor[7], 0.03f);
    // The walk ends at xCar, where ReachCar seats him on this small tower's street: the level's seat
    // table (level 1: -46.92) lies nine floors below it.
    float lastX = X();
    bool towardCar = true;
    ASSERT_TRUE(Until(
        [&] {
            towardCar = towardCar && X() <= lastX;
            lastX = X();
            return !p->moveToCar;
        },
        10));
    EXPECT_TRUE(towardCar);
    EXPECT_FLOAT_EQ(X(), -6.48f);
    EXPECT_FLOAT_EQ(p->transform().Position().y, p->posFloor[7]);
    EXPECT_EQ(p->transform().LocalScale(), (engine::Vector3{0.7f, 0.7f, 0}));
    EXPECT_EQ(p->_State, game::Sc_Player::ItemState::Idle);
}

TEST(BuildingTestScript, PlaysThePathHeadlessThroughTheBinary) {
    const testing_support::ScriptRun run = testing_support::RunScenario("building_test");
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    for (const char* line : {
             "Sc_Player.move1 = true",
             "Elevator1:Sc_Elevator.index_Floor = 1",
             "Sc_Player._State = Sit",
             "Sc_Player.onDLeft = true",
             "Sc_Player.stateStep = Door1",
             "EntryDoor0:Sc_Door.open = false",
             "Score = 500",
             "HUD/DoorPlate/Doors/Door4 = false",
             "Sc_Player.stateStep = UP",
             "Sc_Player.onPDown = true",
             "Sc_Player.stateStep = DOWN",
             "Sc_Player.winPlayer = true",
             "YesWin",
             "Sc_Player.moveToCar = true",
             "Sc_Player.moveToCar = false",
             "Agent:Transform.position = (-6.48, -20.984, -4)",  // seated on this tower's street
             "Sc_Player.whyDie = fall",
             "Sc_Player.dieReason = 1",
             "Sc_Player._State = Die",
             "Sc_Player.currentAnimation = death",
         })
        EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << out;
}

}  // namespace
