// The agent's set-up and animation rules: the floor table, which requests reach the skeleton, which
// body box is active, and what the skeleton's end notification hands on.

#include "game/player/sc_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "support/agent_skeleton.h"
#include "support/fixture.h"

namespace {

using game::Sc_Player;
using State = Sc_Player::ItemState;

// The table gets endFloor + 1 heights, entry k being startFloor - k * betFloor, so these defaults
// give 0, -10, -20.
struct Floors {
    int endFloor = 2;
    float startFloor = 0;
    float betFloor = 10;
};

// Builds an agent with a skeleton and two body boxes but no rigidbody or manager, enough for
// set-up and animation requests. The raw pointers are borrowed from the loaded world; the fixture
// never frees them.
class PlayerSetUpFixture : public testing_support::EngineFixture {
public:
    // The floor numbers are assigned inside the Load callback because the tests read posFloor as
    // soon as the constructor returns, so set-up must already have seen them.
    explicit PlayerSetUpFixture(Floors floors = {}) {
        auto skeletonData = testing_support::AgentTestSkeleton();
        Load([this, floors, data = skeletonData](engine::World& w) {
            engine::GameObject& o = w.CreateObject("Agent");
            skeleton = &o.AddComponent<engine::SkeletonAnimation>(data);
            stand = &o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.6f, 1.6f});
            crouch = &o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.6f, 1.0f});
            p = &o.AddComponent<Sc_Player>();
            p->skA = skeleton;
            // Order matters: the standing box comes first and the crouching box second, and
            // Standing() and Crouched() depend on that.
            p->_collider = {stand, crouch};
            p->endFloor = floors.endFloor;
            p->startFloor = floors.startFloor;
            p->betFloor = floors.betFloor;
        });
    }
    std::string Showing() const { return std::string(skeleton->CurrentAnimationName(0)); }
    // Not the plain opposite of Standing(): with both boxes on, or both off, the two helpers are
    // both false, so a mixed state fails either check.
    bool Crouched() const { return crouch->Enabled() && !stand->Enabled(); }
    bool Standing() const { return stand->Enabled() && !crouch->Enabled(); }

    Sc_Player* p = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;
    engine::BoxCollider2D* stand = nullptr;
    engine::BoxCollider2D* crouch = nullptr;
};

// A plain TEST, because each tower needs its own Floors and so builds its own fixture. The last
// floor is included: endFloor 0 still gives one entry, and endFloor 3 from 2 in steps of 0.5 gives
// 2, 1.5, 1, 0.5.
TEST(PlayerSetUpTest, FloorTableFallsByOneStoreyPerFloor) {
    PlayerSetUpFixture only({.endFloor = 0, .startFloor = 4.5f, .betFloor = 10});
    EXPECT_EQ(only.p->posFloor, (std::vector<float>{4.5f}));
    EXPECT_EQ(only.p->_State, State::Idle);

    PlayerSetUpFixture tower({.endFloor = 3, .startFloor = 2, .betFloor = 0.5f});
    EXPECT_EQ(tower.p->posFloor, (std::vector<float>{2, 1.5f, 1, 0.5f}));
}

// TEST_F needs a gtest base, which is added here; PlayerSetUpFixture is built with the default
// Floors. Each test gets a fresh agent.
class PlayerAnimationTest : public ::testing::Test, public PlayerSetUpFixture {};

TEST_F(PlayerAnimationTest, TheNameLastAskedForIsIgnoredEvenWhenAnotherIsShowing) {
    p->SetAnimation(0, "walk2", true);
    EXPECT_EQ(Showing(), "walk2");
    skeleton->SetAnimation(0, "idle", true);  // something else took the track meanwhile
    // The repeat check compares with currentAnimation, not with the track. The direct skeleton
    // call left currentAnimation at "walk2", so this request is dropped.
    p->SetAnimation(0, "walk2", true);
    EXPECT_EQ(Showing(), "idle") << "a repeated request must not restart the animation";
    p->SetAnimation(0, "jump", false);
    p->SetAnimation(0, "walk2", true);
    EXPECT_EQ(Showing(), "walk2") << "after another request the name plays again";
    EXPECT_EQ(p->currentAnimation, "walk2");
}

TEST_F(PlayerAnimationTest, CrouchingBoxOnlyAfterSitOrSitFire) {
    struct Case {
        const char* name;
        bool crouched;
    };
    // "death2-sit" expects the standing box although its name contains "sit": the whole name
    // decides, not a part of it.
    const Case cases[] = {{"sit", true},    {"sit-fire2", true},  {"idle", false},  {"jump", false},
                          {"walk2", false}, {"attack2", false},   {"death", false}, {"death2", false},
                          {"sit", true},    {"death2-sit", false}};
    for (const Case& c : cases) {
        // Start from the opposite posture so each request has something to change.
        p->SetAnimation(0, c.crouched ? "idle" : "sit", true);
        // In Die2 or Die2sit some requests are recorded without being shown; Idle keeps that rule
        // out of these cases.
        p->_State = State::Idle;
        p->SetAnimation(0, c.name, false);
        EXPECT_EQ(Crouched(), c.crouched) << c.name;
        EXPECT_EQ(Standing(), !c.crouched) << c.name;
    }
    // A request that is only recorded (a shield hit is showing) stands the body box up all the same.
    p->SetAnimation(0, "sit", true);
    p->_State = State::Die2;
    p->SetAnimation(0, "idle", true);
    EXPECT_EQ(Showing(), "sit");
    EXPECT_TRUE(Standing());
}

TEST_F(PlayerAnimationTest, ShieldHitRecordsIdleButKeepsShowingTheHit) {
    p->SetAnimation(0, "death2", false);
    p->_State = State::Die2;
    p->SetAnimation(0, "idle", true);
    EXPECT_EQ(p->currentAnimation, "idle");
    EXPECT_EQ(Showing(), "death2");
    // The second request is the recorded name: nothing at all happens, not even to the boxes.
    stand->SetEnabled(false);
    crouch->SetEnabled(true);
    p->SetAnimation(0, "idle", true);
    EXPECT_TRUE(Crouched());
    EXPECT_EQ(Showing(), "death2");
    // "walk2" is one of the names that get through a hit, so it shows although _State is still
    // Die2.
    p->SetAnimation(0, "walk2", true);
    EXPECT_EQ(Showing(), "walk2");
}

TEST_F(PlayerAnimationTest, OnlySomeRequestsCutAShieldHitShort) {
    struct Case {
        const char* name;
        bool played;
    };
    // Names match whole here too: "walk2" gets through while "walk" is held back.
    const Case cases[] = {{"jump", true},  {"sit-fire2", true}, {"sit", true},      {"walk2", true},
                          {"idle", false}, {"walk", false},     {"attack2", false}, {"death", false}};
    for (State hit : {State::Die2sit, State::Die2}) {
        const char* hitAnimation = hit == State::Die2 ? "death2" : "death2-sit";
        for (const Case& c : cases) {
            // Both resets undo the previous case: a cleared name cannot make the hit request look
            // like a repeat, and Idle lets the hit animation reach the skeleton before the hit
            // state is set.
            p->currentAnimation.clear();
            p->_State = State::Idle;
            p->SetAnimation(0, hitAnimation, false);
            p->_State = hit;
            p->SetAnimation(0, c.name, true);
            EXPECT_EQ(Showing(), c.played ? c.name : hitAnimation)
                << c.name << " in " << Sc_Player::StateName(hit);
            // The name is recorded even when it was held back, so asking for it again does nothing
            // until some other name has been requested.
            EXPECT_EQ(p->currentAnimation, c.name);
        }
    }
}

// HandleEvent tests a jump first, then a shot. A jump only clears bjump, leaving even a crouched
// shot alone. Without a jump, a crouched shot clears attack and returns to "sit", while a standing
// shot keeps attack and moves bfire from 1 to 2, where it stays. With neither, nothing changes,
// even if sit is set.
TEST_F(PlayerAnimationTest, EndNotificationHandsOnJumpsAndShots) {
    struct Case {
        const char* what;
        bool jump, bjump, attack, sit;
        int bfire;
        // Expected afterwards.
        bool bjumpAfter, attackAfter;
        int bfireAfter;
        State stateAfter;
        const char* animationAfter;
    };
    const Case cases[] = {
        {"jump waiting for its timer", true, true, true, true, 1, false, true, 1, State::Attack, "attack2"},
        {"jump already timed, even with a shot", true, false, true, true, 1, false, true, 1, State::Attack,
         "attack2"},
        {"crouched shot goes back to sit", false, false, true, true, 1, false, false, 1, State::Sit, "sit"},
        {"standing shot hands over", false, false, true, false, 1, false, true, 2, State::Attack, "attack2"},
        {"standing shot already handed over", false, false, true, false, 2, false, true, 2, State::Attack,
         "attack2"},
        {"nothing under way", false, false, false, true, 1, false, false, 1, State::Attack, "attack2"},
    };
    for (const Case& c : cases) {
        // Without this, a case that ended on "attack2" would make the next request for it a
        // dropped repeat.
        p->currentAnimation.clear();
        p->SetAnimation(0, "attack2", false);
        p->_State = State::Attack;
        p->jump = c.jump;
        p->bjump = c.bjump;
        p->attack = c.attack;
        p->sit = c.sit;
        p->bfire = c.bfire;
        // Asking the skeleton directly yields the entry HandleEvent needs and leaves the agent's
        // currentAnimation as it was.
        engine::TrackEntry* entry = skeleton->SetAnimation(0, "attack2", false);
        ASSERT_NE(entry, nullptr);
        p->HandleEvent(*entry);
        EXPECT_EQ(p->bjump, c.bjumpAfter) << c.what;
        EXPECT_EQ(p->attack, c.attackAfter) << c.what;
        EXPECT_EQ(p->bfire, c.bfireAfter) << c.what;
        EXPECT_EQ(p->_State, c.stateAfter) << c.what;
        EXPECT_EQ(p->currentAnimation, c.animationAfter) << c.what;
        // The jump flag outlives the notification; only bjump is cleared.
        EXPECT_EQ(p->jump, c.jump) << c.what;
    }
}

// The same crouched-shot rule as in the table above, but reached through running frames instead of
// a direct HandleEvent call.
TEST_F(PlayerAnimationTest, TheSkeletonsEndNotificationReachesTheAgent) {
    p->SetAnimation(0, "idle", true);
    Frames(3);
    // A crouched shot: once "sit-fire2" has replaced "idle", the agent drops back to "sit".
    p->sit = true;
    p->SetAnimation(0, "sit-fire2", false);
    // Setting the shot flags after the request is early enough: the notification that reads them
    // comes during the frames below.
    p->attack = true;
    p->_State = State::SitAttack;
    Frames(12);  // past the skeleton's mix, when the replaced entry ends
    EXPECT_EQ(p->_State, State::Sit);
    EXPECT_EQ(Showing(), "sit");
    EXPECT_FALSE(p->attack);
    EXPECT_TRUE(Crouched());
}

}  // namespace
