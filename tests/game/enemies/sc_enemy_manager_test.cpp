/*
 * Drives an enemy manager through a small tower and checks whom it sends out, when and through
 * which door. Build must come first in a test: it saves the level, loads a fresh scene and sets
 * the pointers the tests use. Arrive then plays a change of floor, which starts the manager's
 * delayed requests on its channels, and Seconds or Until lets game time run. Much of the checking
 * goes through the log: Mark remembers a place in it, and Count and Logged look at what was
 * written since. Other tests call the manager's methods directly to reach one channel, the pool
 * order, a death or a blast without waiting for a request.
 */
#include "game/enemies/sc_enemy_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/log.h"
#include "game/building/sc_floor.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy.h"
#include "game/player/sc_player.h"
#include "game/rules/level_tables.h"
#include "support/fake_referee.h"
#include "support/fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::Sc_Enemy;
using game::Sc_EnemyManager;
using Lines = std::vector<std::string>;

// Door indexes run from 0 to 15, so kFloors itself also serves as the first index past the end.
constexpr int kFloors = 16;
// The signed distance a leaf slides along its local x: it is shut at 0 and open at -1.
constexpr float kDis = -1.0f;

// Takes the index from zero, not the floor number: index 2 gives -6.
float DoorY(int index) {
    return -3.0f * static_cast<float>(index);
}

/// A tower of sixteen floors with one enemy door each (on the left at x = -2, at height -3 per
/// floor index), a game manager, an agent who never runs (his object stays off), a boss, and a pool
/// of three enemies. "Level" 0 gives the enemies no goals, so they stand where they step out.
class EnemyManagerTest : public ::testing::Test {
protected:
    // May be called again within a test. Each call replaces the scene, so object pointers kept
    // from an earlier one must not be used afterwards.
    void Build(int level, int members = 3) {
        // The level has to be saved before the load, because the manager takes its delays from the
        // saved level while the scene comes up.
        f.e.Store().SetInt("Level", level);
        // Clears what an earlier scene left in the referee. The object itself stays, so its
        // address can be handed to the new components.
        referee = {};
        f.Load([&, members](engine::World& w) {
            GameObject& agentObject = w.CreateObject("Agent");
            // Switched off before the component is added, so the player's own code does not run
            // and the tests set his fields by hand.
            agentObject.SetActive(false);
            agent = &agentObject.AddComponent<game::Sc_Player>();
            GameObject& bossObject = w.CreateObject("Boss");
            bossObject.SetActive(false);
            bossObject.transform().SetPosition({0, -40, 0});
            boss = &bossObject.AddComponent<game::Sc_Boss>();
            boss->_manager = &referee;

            m = &w.CreateObject("Enemies").AddComponent<Sc_EnemyManager>();
            m->_player = agent;
            m->_manager = &referee;
            m->_Boss = &bossObject;
            m->_Dis = kDis;
            for (int k = 0; k < kFloors; ++k) {
                auto& floor = w.CreateObject("Floor").AddComponent<game::Sc_Floor>();
                // Floors are numbered from one while the manager's list is indexed from zero: the
                // door at index 2 belongs to floor 3.
                floor._Floor = k + 1;
                floor._scEnemyManager = m;
                GameObject& group = w.CreateObject("Door", &floor.gameObject());
                group.transform().SetPosition({-2, DoorY(k), 0});
                GameObject& frame = w.CreateObject("Frame", &group);
                // The leaf starts at local position zero inside its frame, so a slide can be read
                // from its local x wherever the door stands.
                floor.DoorLeft.push_back(&w.CreateObject("Leaf", &frame));
                m->_Floors.push_back(&floor);
            }
            GameObject& pool = w.CreateObject("Pool1");
            for (int i = 0; i < members; ++i) {
                GameObject& e = w.CreateObject("Enemy" + std::to_string(i), &pool);
                auto& gunman = e.AddComponent<Sc_Enemy>();
                gunman.numberEnemy = i;
                gunman._manager = &referee;
                gunman._enemyManager = m;
                // A member that is switched off counts as waiting in the pool; one that is on
                // counts as in play.
                e.SetActive(false);
                m->Enemy1.push_back(&e);
            }
        });
    }
    /// What the agent does on every change of floor.
    void Arrive(int f1) {
        // The count goes up before the request is made, so the request belongs to the new count.
        // It counts changes and is not the floor itself; a later change makes a waiting request
        // lapse.
        ++agent->_floorIndex;
        m->MakeEnemy(f1, true);
    }
    bool Until(const std::function<bool()>& done, double s = 5) { return f.Until(done, s); }
    void Seconds(double s) { f.Seconds(s); }
    GameObject* Leaf(int index) const { return m->_Floors[static_cast<size_t>(index)]->DoorLeft[0]; }
    void Mark() { from = f.e.GetLog().NextIndex(); }
    Lines Logged() { return f.e.GetLog().Since(from); }
    long Count(const std::string& line) {
        const Lines l = Logged();
        // Compares whole lines, so the expected text must match the manager's log exactly, odd
        // spellings included.
        return std::count(l.begin(), l.end(), line);
    }
    bool AnyDoorChosen() {
        const Lines l = Logged();
        // A line ending in "Door" is the sign that a door was picked, whichever side it is on.
        return std::any_of(l.begin(), l.end(), [](const std::string& s) { return s.ends_with("Door"); });
    }
    void SwitchOnAll(int n) {
        // Covers the first n members of pool 1 and nobody else; n must not exceed the members
        // given to Build.
        for (int i = 0; i < n; ++i) m->Enemy1[static_cast<size_t>(i)]->SetActive(true);
    }

    testing_support::EngineFixture f;
    testing_support::FakeReferee referee;
    game::Sc_Player* agent = nullptr;
    game::Sc_Boss* boss = nullptr;
    Sc_EnemyManager* m = nullptr;
    uint64_t from = 0;
};

TEST_F(EnemyManagerTest, TheChannelsWaitTheDelaysOfTheSavedLevelsRow) {
    for (const int level : {1, 4, 0}) {
        // The expected delays are read from the same table the game uses, so retuning the table
        // does not break this test.
        const game::level_tables::SpawnDelays& row =
            game::level_tables::Row(game::level_tables::kSpawnDelays, level);
        Build(level);
        EXPECT_EQ(m->makeEnemy1, row.one) << "level " << level;
        EXPECT_EQ(m->makeEnemy2, row.two) << "level " << level;
        EXPECT_EQ(m->makeEnemy3, row.three) << "level " << level;
    }
}

TEST_F(EnemyManagerTest, ChannelOneSlidesTheDoorOpenAndWalksTheEnemyOut) {
    Build(1);
    // Starting at 4 makes the count 5 after Arrive, clearly different from floor index 2, so a
    // mix-up of the two would show below.
    agent->_floorIndex = 4;
    Mark();
    Arrive(2);
    Seconds(0.9);
    EXPECT_FALSE(AnyDoorChosen()) << "channel 1 waits makeEnemy1 first";
    ASSERT_TRUE(Until([&] { return Count("CreateEnemy1") == 1; }, 0.3));
    EXPECT_EQ(m->_Floor, 2);
    EXPECT_EQ(m->_floorIndex, 5);
    EXPECT_EQ(m->na, 1);
    GameObject* out = m->enemy;
    ASSERT_NE(out, nullptr);
    auto* e = out->GetComponent<Sc_Enemy>();
    EXPECT_TRUE(out->ActiveSelf());
    // Index 2 is floor 3, as the enemy keeps the floor number and not the index.
    EXPECT_EQ(e->_Floor, 3);
    EXPECT_EQ(out->transform().Position(), (Vector3{-2, DoorY(2) - 0.9f, 3}));  // behind the leaf
    EXPECT_FLOAT_EQ(out->transform().EulerAngles().y, 0);  // facing left, out of a left door

    // The leaf slides one unit at one unit per second; then he steps half a unit out at the same pace.
    const int open = static_cast<int>(f.e.Time().frameCount());
    ASSERT_TRUE(Until([&] { return Leaf(2)->transform().LocalPosition().x == kDis; }, 1.2));
    // One unit at one unit per second takes a second, which is 60 frames here; two frames either
    // way are allowed.
    EXPECT_NEAR(static_cast<int>(f.e.Time().frameCount()) - open, 60, 2);
    EXPECT_EQ(e->currentAnimation, "walk");
    // Once the door is open he moves from z 3, behind the leaf, to z -4 before walking.
    EXPECT_FLOAT_EQ(out->transform().Position().z, -4);
    // The manager lets go of him when the half unit is walked, which takes 0.5 s and ends at x
    // -2.5.
    ASSERT_TRUE(Until([&] { return m->enemy == nullptr; }, 0.6));
    EXPECT_FLOAT_EQ(out->transform().Position().x, -2.5f);
    EXPECT_EQ(e->currentAnimation, "idle");
    EXPECT_TRUE(e->firstLook);
    // The leaf waits a second, then slides shut.
    Seconds(2.2);
    // One second of waiting and one of sliding make 2 s, so the 2.2 s above leave a small margin.
    EXPECT_EQ(Leaf(2)->transform().LocalPosition(), (Vector3{0, 0, 0}));
}

TEST_F(EnemyManagerTest, ChannelThreeKeepsSendingWhileTheAgentStays) {
    Build(0);
    Arrive(4);
    Seconds(3);  // channel 1's enemy is out
    Mark();
    Seconds(4);
    EXPECT_EQ(Count("EnemyMaanger 1: 1 : 1"), 1);
    EXPECT_EQ(Count("CreateEnemy3"), 1);
    Seconds(2.5);  // out of his door: the next one is asked for
    EXPECT_EQ(m->na, 2);
    // A change of floor breaks the chain: the pending request finds another floor count.
    ++agent->_floorIndex;
    Mark();
    Seconds(6.5);
    EXPECT_EQ(Count("EnemyMaanger 1: 2 : 2"), 1);
    EXPECT_EQ(Count("CreateEnemy3"), 0);
}

TEST_F(EnemyManagerTest, LevelOneBossFloorBringsTheBossOnceAndNothingIsSentBelowIt) {
    Build(1);
    Mark();
    Arrive(13);
    EXPECT_TRUE(boss->gameObject().ActiveSelf());
    // Bringing the boss clears this flag, which is why the second arrival on the same floor adds
    // no boss line.
    EXPECT_FALSE(m->makeBoss);
    EXPECT_EQ(Count("Boss  Left"), 1);
    Seconds(1.1);
    EXPECT_EQ(Count("CreateEnemy1"), 1) << "the boss floor still gets channel 1";
    Arrive(13);
    // Both sides are added up, so a second entrance would be caught from either half.
    EXPECT_EQ(Count("Boss  Left") + Count("Boss  Right"), 1);

    Seconds(5);
    Mark();
    Arrive(14);
    Arrive(15);
    Seconds(3);
    // Channel 2 may still pick the boss floor itself (index 13) as the neighbour; nothing below it.
    for (const std::string& line : Logged()) {
        if (line.starts_with("MakeEnemy:")) {
            // "MakeEnemy:" is ten characters long, so substr(10) leaves the floor index:
            // "MakeEnemy:6" gives 6.
            EXPECT_LE(std::stoi(line.substr(10)), 13) << line;
        }
    }
    EXPECT_EQ(Count("CreateEnemy1"), 0);
}

TEST_F(EnemyManagerTest, TheBossEntersOnTheHalfAwayFromTheAgent) {
    struct Case {
        float agentX, bossX;
        const char* dir;
    };
    // The first and last rows pin the border: an agent at exactly 0 still counts as on the left
    // half and gets the boss at 11, while 0.1 sends him to -11.
    for (const Case& c : {Case{0, 11, "Left"}, Case{-4, 11, "Left"}, Case{0.1f, -11, "Right"}}) {
        Build(2);
        agent->transform().SetPosition({c.agentX, -2, -4});
        Mark();
        Arrive(18);
        // Only x is chosen by the manager; the height of -40 is the one Build gave him.
        EXPECT_EQ(boss->transform().Position(), (Vector3{c.bossX, -40, 0})) << c.agentX;
        EXPECT_FLOAT_EQ(boss->transform().EulerAngles().y, 180) << c.agentX;  // -180 about the vertical
        EXPECT_EQ(boss->_Dir, c.dir);
        EXPECT_EQ(Count(std::string("Boss  ") + c.dir), 1);
    }
}

TEST_F(EnemyManagerTest, EightInPlayStopChannelOneButNotARunningChannelThreeChain) {
    Build(0, 8);
    SwitchOnAll(8);
    Mark();
    Arrive(3);
    Seconds(4);
    EXPECT_FALSE(AnyDoorChosen());
    EXPECT_EQ(m->na, 0) << "nothing scheduled on channel 3 either";

    // Nine members are used this time so that the number in play can pass eight after channel 3
    // has already been scheduled.
    Build(0, 9);
    Arrive(3);
    Seconds(1.1);  // channel 1 served, channel 3 scheduled
    SwitchOnAll(9);
    Mark();
    Seconds(6);
    // The chain does not look at the number in play again, so it sends its enemy although nine are
    // on.
    EXPECT_EQ(Count("CreateEnemy3"), 1);
}

TEST_F(EnemyManagerTest, TheFourthUseOfAThreeMemberPoolTakesTheFirstAgainWhileHeFights) {
    Build(0);
    std::vector<GameObject*> taken;
    for (int i = 0; i < 4; ++i) {
        // Cleared by hand so that each call starts with channel 1 free, without waiting for the
        // last enemy to walk out.
        m->enemy = nullptr;
        m->_Floor = i;
        m->CreateEnemy(Leaf(i), "Right");
        taken.push_back(m->enemy);
        Seconds(0.1);
    }
    EXPECT_EQ(taken[0], m->Enemy1[0]);
    EXPECT_EQ(taken[1], m->Enemy1[1]);
    EXPECT_EQ(taken[2], m->Enemy1[2]);
    EXPECT_EQ(taken[3], m->Enemy1[0]);
    // Four uses of three members take 0, 1, 2 and 0 again, which leaves 1 as the next index.
    EXPECT_EQ(m->indexEnemy1, 1);
    // Moved to the newest door, turned for a right door, and started over.
    EXPECT_EQ(taken[3]->transform().Position(), (Vector3{-2, DoorY(3) - 0.9f, 3}));
    EXPECT_FLOAT_EQ(taken[3]->transform().EulerAngles().y, 180);
    EXPECT_EQ(taken[3]->GetComponent<Sc_Enemy>()->_Floor, 4);
    EXPECT_FALSE(taken[3]->GetComponent<Sc_Enemy>()->firstLook);
}

TEST_F(EnemyManagerTest, AKillWhileTheDoorOpensLetsItOpenAndCloseAndFreesTheChannel) {
    Build(0);
    Leaf(5)->transform().SetLocalPosition({0, 0.3f, 0});  // a leaf knocked off its rail drifts back
    m->na = 4;
    m->CreateEnemy3(Leaf(5), "Left");
    GameObject* victim = m->enemy3;
    ASSERT_NE(victim, nullptr);
    Seconds(0.5);
    // Half a second in, the leaf is only half open, so the death falls in the middle of the slide.
    m->CheckDeath(victim);
    EXPECT_EQ(m->enemy3, nullptr);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Leaf(5)->transform().LocalPosition().x, kDis);
    EXPECT_EQ(m->na, 5) << "channel 3 asks for the next enemy at once";
    EXPECT_FLOAT_EQ(victim->transform().Position().z, 3) << "a dead man does not step out";
    Seconds(2.5);
    // The full position is compared, so this also shows that the 0.3 of height set at the start is
    // gone.
    EXPECT_EQ(Leaf(5)->transform().LocalPosition(), (Vector3{0, 0, 0}));

    m->_let = false;
    // _Floor2 holds the floor number, not the index: the door at index 7 goes with 8, and the
    // enemy takes 8 unchanged. _Floor on channel 1 holds the index instead.
    m->_Floor2 = 8;
    m->CreateEnemy2(Leaf(7), "Left");
    EXPECT_EQ(m->enemy2->GetComponent<Sc_Enemy>()->_Floor, 8);
    m->CheckDeath(m->enemy2);
    // The channel opens again after the door's one second of sliding, not at the moment of death.
    Seconds(1.1);
    EXPECT_TRUE(m->_let) << "channel 2 opens again";
}

TEST_F(EnemyManagerTest, OnlyTheLastOfTwoQuickFloorChangesGetsAChannelOneEnemy) {
    Build(0);
    Mark();
    Arrive(2);
    // Shorter than channel 1's delay, so the first request is still waiting when the count changes
    // and finds itself out of date.
    Seconds(0.3);
    Arrive(4);
    Seconds(2);
    EXPECT_EQ(Count("CreateEnemy1"), 1);
    EXPECT_EQ(m->_Floor, 4);
    EXPECT_EQ(m->na, 1);
}

TEST_F(EnemyManagerTest, ChannelTwoRequestsAreRefusedWhenClosedOrFull) {
    Build(0, 10);
    struct Case {
        bool let;
        int inPlay, floor;
        Lines logged;
        bool served;
    };
    // Ten in play refuse a request and nine do not. A closed or full channel logs "MakeEnemy11",
    // while an index outside 0 to 15 is turned away without a line.
    for (const Case& c : {Case{true, 0, 6, {"MakeEnemy:6"}, true}, Case{false, 0, 6, {"MakeEnemy11"}, false},
                          Case{true, 10, 6, {"MakeEnemy11"}, false}, Case{true, 9, 6, {"MakeEnemy:6"}, true},
                          Case{true, 0, kFloors, {}, false}, Case{true, 0, -1, {}, false}}) {
        for (GameObject* e : m->Enemy1) e->SetActive(false);
        SwitchOnAll(c.inPlay);
        m->_let = c.let;
        Mark();
        m->MakeEnemy2(c.floor, false);
        EXPECT_EQ(Logged(), c.logged) << c.floor << " " << c.inPlay;
        // A served request closes the channel behind it; a refused one leaves it as it was.
        EXPECT_EQ(m->_let, c.let && !c.served);
        if (c.served) {
            EXPECT_EQ(m->_Floor2, c.floor + 1);
        }
        Seconds(0.1);
        EXPECT_EQ(Count("CreateEnemy2"), c.served ? 1 : 0);
        // Releases the enemy so that the next row does not start with one still on his way out.
        m->enemy2 = nullptr;
    }
}

TEST_F(EnemyManagerTest, AStoppedLevelPlacesNobody) {
    Build(0);
    referee.spawningEnded = true;
    Mark();
    m->CreateEnemy(Leaf(1), "Left");
    // The request is logged before the referee is asked, so this line appears even though nobody
    // is placed.
    EXPECT_EQ(Logged(), Lines{"CreateEnemy1"});
    EXPECT_EQ(m->enemy, nullptr);
    EXPECT_EQ(m->EnemiesInPlay(), 0);
}

TEST_F(EnemyManagerTest, ABlastKillsTheGunmenInPlayOnItsFloorButNotOnItsStairs) {
    Build(1, 4);
    GameObject& second = f.world().CreateObject("Pool2Member");
    second.AddComponent<Sc_Enemy>();
    second.SetActive(false);
    // Added to the second list by hand, since Build fills pool 1 alone.
    m->Enemy2.push_back(&second);
    SwitchOnAll(3);
    second.SetActive(true);
    f.Frames(1);
    const auto gunman = [&](GameObject* o) { return o->GetComponent<Sc_Enemy>(); };
    struct Row {
        GameObject* who;
        int floor;
        bool onStairs;
        bool dies;
        const char* why;
    };
    const Row rows[] = {
        {m->Enemy1[0], 2, false, true, "in play on the floor"},
        {m->Enemy1[1], 2, true, false, "the staircase shelters him"},
        {m->Enemy1[2], 3, false, false, "another floor"},
        {m->Enemy1[3], 2, false, false, "still waiting in his pool"},
        {&second, 2, false, true, "the second pool is swept too"},
    };
    // All rows are set up before the single blast, so each gunman is judged beside the others and
    // not on his own.
    for (const Row& r : rows) {
        gunman(r.who)->_Floor = r.floor;
        gunman(r.who)->_Step = r.onStairs;
    }
    // The argument is matched with the floor number the gunmen carry in _Floor, not with a door
    // index.
    m->BlastFloor(2);
    for (const Row& r : rows)
        EXPECT_EQ(gunman(r.who)->_State == Sc_Enemy::ItemState::Die, r.dies) << r.why;
}

}  // namespace
