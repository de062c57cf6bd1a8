// The agent's fire and jump buttons on a bare floor: the shot's cadence, muzzle height and posture,
// the direction from his facing, the presses that are refused, a pool with nothing left; the plain
// jump, the elevator leap over a shaft and the places a jump does nothing.

#include <gtest/gtest.h>

#include "engine/physics/layers.h"
#include "support/alloc_counter.h"
#include "support/fight_rig.h"

namespace {

using engine::BodyType2D;
using engine::Layer;
using game::Sc_Player;
using testing_support::FightRig;
using State = Sc_Player::ItemState;

// The heights a bullet leaves at, standing and crouched. The test compares them with the bullet's
// world y.
constexpr float kStand = 0.917f;
constexpr float kSit = 0.516f;

TEST(PlayerFireTest, ASecondPressWithinAQuarterSecondFiresNothing) {
    FightRig r;
    r.p->Fire();
    EXPECT_EQ(r.p->_State, State::Attack);
    EXPECT_EQ(r.Showing(), "attack2");
    EXPECT_EQ(r.p->bfire, 1);
    r.Steps(2);  // the bullet leaves 0.05 s after the press
    EXPECT_TRUE(r.Flying().empty());
    // A step is 0.02 s, so two steps end at 0.04 s, before the delay is over, and the third at
    // 0.06 s is past it.
    r.Steps(1);
    ASSERT_EQ(r.Flying().size(), 1u);
    EXPECT_EQ(r.p->stBullet, "Jump");
    EXPECT_EQ(r.Flying()[0]->state, "Jump");

    r.Seconds(0.12);  // 0.18 s after the first press
    r.p->Fire();
    // Long enough to expose a wrongly accepted press: its bullet would leave 0.05 s after it, well
    // within this tenth of a second.
    r.Seconds(0.1);
    EXPECT_EQ(r.Flying().size(), 1u) << "fired again inside the cadence";
    // bfire stays 1 from the press until the cadence is over. The step count is checked to be
    // positive, so a wait that never came true does not pass.
    const int ready = r.StepsUntil([&] { return r.p->bfire == 0; });
    ASSERT_GT(ready, 0);
    EXPECT_FALSE(r.p->attack);
    EXPECT_EQ(r.p->_State, State::Idle);
    r.p->Fire();
    r.Seconds(0.1);
    EXPECT_EQ(r.Flying().size(), 2u);
    // One sound for each accepted shot; the refused press in between played none.
    EXPECT_EQ(r.Played("shot"), 2);
}

TEST(PlayerFireTest, MuzzleHeightIsChosenAtThePressAndThePostureWhenTheBulletLeaves) {
    struct Case {
        const char* what;
        bool crouchedAtPress, crouchAfterPress;
        float height;
        const char* posture;
    };
    // The middle case tells the two moments apart: pressed standing, he crouches before the bullet
    // leaves, so it starts at 0.917 yet carries "Sit".
    for (const Case c : {Case{"standing", false, false, kStand, "Jump"},
                         Case{"crouching in the delay", false, true, kStand, "Sit"},
                         Case{"crouched", true, true, kSit, "Sit"}}) {
        SCOPED_TRACE(c.what);
        FightRig r;
        if (c.crouchedAtPress) r.Crouch();
        r.p->Fire();
        EXPECT_EQ(r.Showing(), c.crouchedAtPress ? "sit-fire2" : "attack2");
        if (c.crouchAfterPress && !c.crouchedAtPress) r.Crouch();
        // With the crouch in between, two more steps are enough for the bullet to leave; after a
        // plain press it takes three.
        r.Steps(c.crouchAfterPress && !c.crouchedAtPress ? 2 : 3);
        ASSERT_EQ(r.Flying().size(), 1u);
        const engine::Vector3 at = r.Flying()[0]->transform().Position();
        EXPECT_NEAR(at.y, c.height, 1e-5);
        EXPECT_EQ(at.z, 0);
        EXPECT_EQ(r.Flying()[0]->state, c.posture);
        // A shot cut short by crouching keeps the crouch; the shot's end only frees the trigger.
        r.Seconds(0.3);
        EXPECT_EQ(r.p->bfire, 0);
        // crouchAfterPress is also set for the case that was crouched from the start, so this flag
        // alone tells how he ends up.
        EXPECT_EQ(r.p->_State, c.crouchAfterPress ? State::Sit : State::Idle);
        EXPECT_EQ(r.Showing(), c.crouchAfterPress ? "sit" : "idle");
    }
}

TEST(PlayerFireTest, CrouchedHeGoesBackToSitAtOnceAndFiresAgainAQuarterSecondLater) {
    FightRig r;
    r.Crouch();
    r.p->Fire();
    EXPECT_EQ(r.p->_State, State::SitAttack);
    const int back = r.StepsUntil([&] { return r.Showing() == "sit"; });
    EXPECT_GT(back, 0);
    // Ten steps are 0.2 s, so he is back to sitting before the quarter second of the cadence is
    // over.
    EXPECT_LT(back, 10) << "the end of the replaced 'sit' hands him back to sitting";
    // attack is already false here while bfire is still 1. Firing needs both to be clear, which
    // the refused press below shows.
    EXPECT_FALSE(r.p->attack);
    r.p->Fire();
    EXPECT_NE(r.Showing(), "sit-fire2") << "the trigger is not free yet";
    ASSERT_GT(r.StepsUntil([&] { return r.p->bfire == 0; }), 0);
    r.p->Fire();
    EXPECT_EQ(r.p->_State, State::SitAttack);
}

TEST(PlayerFireTest, TheBulletFliesTheWayHeFaces) {
    struct Case {
        float yaw;
        bool dirLeft;
    };
    // A turn of 180 degrees either way is the same facing, so both signs must give the same
    // direction.
    for (const Case c : {Case{0, true}, Case{180, false}, Case{-180, false}}) {
        SCOPED_TRACE(c.yaw);
        FightRig r;
        r.Face(c.yaw);
        r.p->Fire();
        r.Steps(3);
        ASSERT_EQ(r.Flying().size(), 1u);
        game::Sc_Bullet* b = r.Flying()[0];
        EXPECT_EQ(b->_Dir, c.dirLeft);
        // A bullet in flight hangs under no parent. It keeps the pool here as the place to return
        // to.
        EXPECT_EQ(b->_Parent, &r.pool->transform());
        const float x0 = b->transform().Position().x;
        EXPECT_NEAR(x0, c.dirLeft ? FightRig::kMuzzleX : -FightRig::kMuzzleX, 1e-5)
            << "leaves from the muzzle";
        r.Steps(5);
        // One unit in five steps is 0.2 a step, or 10 units a second.
        EXPECT_NEAR(b->transform().Position().x - x0, c.dirLeft ? -1.0f : 1.0f, 1e-4);
    }
}

TEST(PlayerFireTest, RefusedWhileBusyOrDeadButNotDuringAShieldHit) {
    struct Case {
        const char* what;
        std::function<void(Sc_Player&)> set;
        bool fires;
    };
    // Each case changes one field of an otherwise idle agent, so the result depends on that field
    // alone. A shield hit, invisibility and the seat in the car do not block the trigger.
    const Case cases[] = {
        {"a shot under way", [](Sc_Player& p) { p.attack = true; }, false},
        {"on the stairs", [](Sc_Player& p) { p.stateStep = "UP"; }, false},
        {"in a door", [](Sc_Player& p) { p.stateStep = "Door1"; }, false},
        {"dead", [](Sc_Player& p) { p._State = State::Die; }, false},
        {"falling", [](Sc_Player& p) { p.loseFall = true; }, false},
        {"jumping", [](Sc_Player& p) { p.jump = true; }, false},
        {"shield hit", [](Sc_Player& p) { p._State = State::Die2; }, true},
        {"crouched shield hit", [](Sc_Player& p) { p._State = State::Die2sit; }, true},
        {"invisible", [](Sc_Player& p) { p._State = State::Invisible; }, true},
        {"seated in the car", [](Sc_Player& p) { p.winPlayer = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FightRig r;
        r.p->movePlayer = false;  // the stick stays out of it
        c.set(*r.p);
        r.p->Fire();
        // Three steps are enough for an accepted shot to put its bullet in the air.
        r.Steps(3);
        EXPECT_EQ(r.Flying().size(), c.fires ? 1u : 0u);
        // A refused press must leave the trigger free, or the next valid one would be lost.
        EXPECT_EQ(r.p->bfire, c.fires ? 1 : 0);
    }
}

TEST(PlayerFireTest, WithEveryBulletInFlightAShotIsADryClickAndTheNextOneWorks) {
    FightRig r({}, /*poolSize=*/1);
    r.p->Fire();
    r.Seconds(0.3);
    ASSERT_EQ(r.Flying().size(), 1u);
    // Remembers where the log stands, so only lines written by the press below are compared.
    const uint64_t from = r.f.e.GetLog().NextIndex();
    r.p->Fire();
    r.Seconds(0.3);
    EXPECT_EQ(r.Flying().size(), 1u);
    EXPECT_EQ(r.f.e.GetLog().Since(from),
              (std::vector<std::string>{"Fire: no idle bullet in the agent's pool"}));
    EXPECT_EQ(r.p->bfire, 0) << "the cadence must not lock up";
    // The single bullet is in flight and thus outside the pool. A child here would mean that a
    // spare one had been created.
    EXPECT_EQ(r.pool->transform().ChildCount(), 0) << "nothing is made in play";

    // Puts the bullet back by hand; the next press must then work without any further reset.
    r.Flying()[0]->ReturnToPool();
    r.p->Fire();
    r.Seconds(0.1);
    EXPECT_EQ(r.Flying().size(), 1u);
}

TEST(PlayerFireTest, FiringAndFlyingTakeNothingFromTheHeap) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    FightRig r(
        [](engine::World& w, FightRig&) {
            // Something for the bullet to hit on the side he faces, so it comes back to the pool
            // instead of flying on.
            FightRig::Box(w, "Wall", "WallBullet", Layer::Wall, {3, 1}, {0.3f, 4});
        },
        /*poolSize=*/1);
    r.f.e.SetAudio(nullptr);  // the recorder keeps a list of what played; a device keeps nothing
    for (int warmUp = 0; warmUp < 2; ++warmUp) {  // the first shots wake the bullet and make its body
        r.p->Fire();
        // Half a second covers the delay, the flight and the return, so the pool is full again
        // before the next shot.
        r.Seconds(0.5);
    }
    ASSERT_TRUE(r.Flying().empty());
    const auto* bullet = r.pool->transform().GetChild(0);
    const uint64_t before = testing_support::AllocationCount();
    r.p->Fire();
    r.Seconds(0.2);
    // Read in mid-flight but checked later, so no test assertion runs while allocations are being
    // counted.
    const bool flew = bullet->Parent() == nullptr;
    // Together with the 0.2 s above this is the same half second as a warm-up round, so the
    // measured shot includes its return.
    r.Seconds(0.3);
    EXPECT_EQ(testing_support::AllocationCount(), before);
    EXPECT_TRUE(flew);
    EXPECT_EQ(bullet->Parent(), &r.pool->transform()) << "back from the wall";
}

// --- Jumping ---------------------------------------------------------------------------------------

/// A jump zone where his second probe is, over the shaft by his side.
FightRig::Extra JumpZone() {
    return [](engine::World& w, FightRig&) {
        FightRig::Box(w, "JumpZone", "Untagged", Layer::ElevatorJump, {0, 1.95f}, {3, 0.8f});
    };
}

TEST(PlayerJumpTest, APlainJumpHoldsHimInPlaceForASecond) {
    FightRig r;
    r.p->Jump();
    EXPECT_TRUE(r.p->jump);
    EXPECT_TRUE(r.p->bjump);
    EXPECT_EQ(r.p->_State, State::Jump);
    EXPECT_EQ(r.Showing(), "jump");
    EXPECT_FALSE(r.p->jumpElevator);
    // A plain jump leaves the body under physics; only the leap over a shaft makes it static.
    EXPECT_EQ(r.body->BodyType(), BodyType2D::Dynamic);
    // The second starts once "jump" has taken over the track.
    ASSERT_GT(r.StepsUntil([&] { return !r.p->bjump; }), 0);
    const int over = r.StepsUntil([&] { return !r.p->jump; });
    // One second is 50 steps of 0.02 s, with one step of slack for where the timer starts.
    EXPECT_NEAR(over, 50, 1);
    EXPECT_TRUE(r.p->idle);
    EXPECT_EQ(r.p->transform().Position().x, 0);
}

TEST(PlayerJumpTest, OverAShaftHeLeapsSidewaysFollowingTheStickThenFallsAgain) {
    // Stick to one side, centred, and to the other: the same leap must carry him either way or
    // leave him in place.
    for (float drive : {1.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(drive);
        FightRig r(JumpZone());
        r.manager->Move = false;  // x is set by the test, not read from the stick
        r.p->Jump();
        EXPECT_TRUE(r.p->jumpElevator);
        // A static body is not pulled down by gravity, so his height stays at 0 while the leap
        // moves him sideways.
        EXPECT_EQ(r.body->BodyType(), BodyType2D::Static);
        r.p->x = drive;
        r.Steps(10);
        // Ten steps at running speed times 1.68, scaled by the stick; with the stick centred the
        // result is 0.
        EXPECT_NEAR(r.p->transform().Position().x, drive * 10 * FightRig::kSpRun * 0.02f * 1.68f, 1e-4);
        EXPECT_EQ(r.p->transform().Position().y, 0);
        // bjump has to be clear before the second press, or its staying false afterwards would
        // prove nothing.
        ASSERT_FALSE(r.p->bjump);
        r.p->Jump();  // a second press during the leap does nothing at all
        EXPECT_FALSE(r.p->bjump);
        ASSERT_GT(r.StepsUntil([&] { return !r.p->jump; }), 0);
        EXPECT_FALSE(r.p->jumpElevator);
        // The end of the leap must make the body dynamic again, or he would hang over the shaft.
        EXPECT_EQ(r.body->BodyType(), BodyType2D::Dynamic);
    }
}

TEST(PlayerJumpTest, WhereAJumpIsRefusedOrOnlyPlain) {
    struct Case {
        const char* what;
        std::function<void(Sc_Player&)> set;
        bool jumps, leaps;
    };
    // The shaft's zone is present in each case, so a plain or refused jump comes from the state
    // set here. Rising at 2 still allows the leap, while sinking at 2 leaves only the plain jump.
    const Case cases[] = {
        {"over the shaft", [](Sc_Player&) {}, true, true},
        {"on a cabin floor", [](Sc_Player& p) { p.onElevator = true; }, false, false},
        {"on a cabin top", [](Sc_Player& p) { p.onElevatorUP = true; }, true, false},
        {"falling", [](Sc_Player& p) { p.loseFall = true; }, false, false},
        {"on the stairs", [](Sc_Player& p) { p.stateStep = "DOWN"; }, false, false},
        {"dead", [](Sc_Player& p) { p._State = State::Die; }, false, false},
        {"rising",
         [](Sc_Player& p) {
             p.rb->SetVelocity({0, 2});
         },
         true, true},
        {"sinking",
         [](Sc_Player& p) {
             p.rb->SetVelocity({0, -2});
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FightRig r(JumpZone());
        r.Steps(1);
        r.p->movePlayer = false;
        c.set(*r.p);
        r.p->Jump();
        EXPECT_EQ(r.p->jump, c.jumps);
        EXPECT_EQ(r.p->jumpElevator, c.leaps);
        // The body turns static only with a leap; a plain or refused jump must leave it dynamic.
        EXPECT_EQ(r.body->BodyType(), c.leaps ? BodyType2D::Static : BodyType2D::Dynamic);
    }
}

TEST(PlayerJumpTest, ASecondPressDuringAPlainJumpPlaysNothingNew) {
    FightRig r;
    r.p->Jump();
    ASSERT_GT(r.StepsUntil([&] { return !r.p->bjump; }), 0);
    // Half of the jump's second passes before the second press, so about 25 of its 50 steps are
    // left.
    r.Seconds(0.5);
    r.p->Jump();
    EXPECT_TRUE(r.p->bjump) << "set again, but waits for the next change of animation";
    EXPECT_EQ(r.Showing(), "jump");
    // A timer restarted by the second press would give about 50 steps here instead of 25.
    EXPECT_NEAR(r.StepsUntil([&] { return !r.p->jump; }), 25, 1) << "the first second still ends it";
    EXPECT_TRUE(r.p->bjump) << "no second timer was started";
}

}  // namespace
