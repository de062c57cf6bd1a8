#include "game/building/sc_floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/published.h"
#include "engine/log.h"
#include "game/building/sc_step.h"
#include "support/fake_referee.h"
#include "support/fixture.h"

namespace {

using game::Sc_Floor;
using Lines = std::vector<std::string>;

/// What one request led to: the floor's own log lines, and the door it handed to the spawner, if
/// it handed one over.
struct Asked {
    Lines log;
    int channel = 0;  // 0: nothing handed over
    std::string side;
    engine::GameObject* door = nullptr;
};

/// A floor handing its doors to a stand-in spawner that only notes them. Every door leaf sits in its
/// own group -> frame -> leaf chain; the group is the ancestor whose switch counts.
class FloorDoorTest : public ::testing::Test {
protected:
    // The first `left` leaves go to DoorLeft and the remaining ones to DoorRight, so Build(4, 3,
    // 1) puts i = 0, 1, 2 on the left and i = 3 on the right. Clearing the spawner first makes a
    // second Build in the same test count its hand-overs from zero.
    void Build(int floorNumber, int left, int right, const char* scene = "Test") {
        spawner = {};
        f.Load(
            [&](engine::World& w) {
                engine::GameObject& building = w.CreateObject("Building");
                floor = &w.CreateObject("Floor").AddComponent<Sc_Floor>();
                floor->_Floor = floorNumber;
                floor->_scEnemyManager = &spawner;
                for (int i = 0; i < left + right; ++i) {
                    engine::GameObject& group = w.CreateObject("Group", &building);
                    engine::GameObject& frame = w.CreateObject("Frame", &group);
                    engine::GameObject& leaf = w.CreateObject("Leaf", &frame);
                    (i < left ? floor->DoorLeft : floor->DoorRight).push_back(&leaf);
                }
            },
            scene);
    }
    // Two steps up, leaf to frame to group, so it works only on leaves with the chain that Build
    // makes.
    static engine::GameObject& Group(engine::GameObject* leaf) {
        return leaf->transform().Parent()->Parent()->gameObject();
    }

    /// One request, run until the floor hands a door over or `frames` frames pass.
    Asked Request(int b, int frames = 120) {
        engine::Log& log = f.e.GetLog();
        // Both marks are taken before ChooseDoor, so lines and hand-overs of earlier requests in
        // the same test are left out.
        const uint64_t from = log.NextIndex();
        const size_t before = spawner.requests.size();
        floor->ChooseDoor(b);
        // The size is tested before each frame, so a hand-over made inside ChooseDoor itself costs
        // no frames, and one made later ends the wait at once. If the frames run out, the result
        // keeps channel 0 and a null door.
        for (int n = 0; n < frames && spawner.requests.size() == before; ++n) f.Frames(1);
        Asked got;
        got.log = log.Since(from);
        EXPECT_LE(spawner.requests.size(), before + 1) << "one request, one hand-over at most";
        if (spawner.requests.size() > before) {
            const testing_support::FakeSpawner::Request& r = spawner.requests.back();
            got.channel = r.channel;
            got.side = r.side;
            got.door = r.door;
        }
        return got;
    }

    testing_support::EngineFixture f;
    testing_support::FakeSpawner spawner;
    // Points into the loaded world and is replaced by the next Build.
    Sc_Floor* floor = nullptr;
};

TEST_F(FloorDoorTest, OneSidedFloorsAlwaysUseTheirOnlySide) {
    Build(3, 1, 0);
    for (int i = 0; i < 10; ++i) {
        const Asked got = Request(0);
        EXPECT_EQ(got.log, (Lines{"LeftDoor"}));
        EXPECT_EQ(got.channel, 1);
        EXPECT_EQ(got.side, "Left");
        EXPECT_EQ(got.door, floor->DoorLeft[0]);
    }

    Build(3, 0, 3, "RightOnly");
    for (int i = 0; i < 10; ++i) {
        const Asked got = Request(0);
        EXPECT_EQ(std::count(got.log.begin(), got.log.end(), "LeftDoor"), 0);
        // Only the first line is pinned here: with three doors, more lines can follow while one of
        // them is being picked.
        EXPECT_EQ(got.log.front(), "RightDoor");
        EXPECT_EQ(got.side, "Right");
        EXPECT_NE(std::find(floor->DoorRight.begin(), floor->DoorRight.end(), got.door), floor->DoorRight.end());
    }
}

TEST_F(FloorDoorTest, ASingleWithdrawnDoorPassesTheRequestToTheOtherSide) {
    Build(3, 1, 1);
    Group(floor->DoorLeft[0]).SetActive(false);
    int passed = 0;
    for (int i = 0; i < 20; ++i) {
        const Asked got = Request(1);
        // Two logs are possible: the left side is tried first, found withdrawn and passed on, or
        // the right side is chosen straight away. Both must end at the same right door.
        if (got.log == Lines{"LeftDoor", "RightDoor"}) {
            ++passed;
        } else {
            EXPECT_EQ(got.log, (Lines{"RightDoor"}));
        }
        EXPECT_EQ(got.channel, 2);
        EXPECT_EQ(got.side, "Right");
        EXPECT_EQ(got.door, floor->DoorRight[0]);
    }
    // Neither 0 nor 20 is allowed, so both ways must have occurred in the twenty requests. That
    // shows the side tried first varies.
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, 20);
}

TEST_F(FloorDoorTest, ThreeUsableDoorsNeverRepeatTheLastOne) {
    Build(5, 3, 0);
    std::vector<int> picks;
    for (int i = 0; i < 40; ++i) {
        const Asked got = Request(0);
        ASSERT_EQ(got.channel, 1);
        ASSERT_EQ(got.log.back(), "LeftDoor3");
        // Every refused pick is logged and tried again from the top.
        const auto retries = std::count(got.log.begin(), got.log.end(), "LeftDoor2");
        // A pick refused once logs LeftDoor, LeftDoor1, LeftDoor2 and then LeftDoor, LeftDoor1,
        // LeftDoor3: one retry, two starts. A pick accepted at once has no LeftDoor2 and one
        // start.
        EXPECT_EQ(std::count(got.log.begin(), got.log.end(), "LeftDoor"), retries + 1);
        EXPECT_EQ(std::count(got.log.begin(), got.log.end(), "LeftDoor1"), retries + 1);
        EXPECT_EQ(got.door, floor->DoorLeft[static_cast<size_t>(floor->rndL)]) << "the door it settled on";
        picks.push_back(floor->rndL);
    }
    for (std::size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << "request " << i;
    // Avoiding repeats could be met by swapping between two doors, so all three must also turn up
    // within the forty picks.
    for (int door = 0; door < 3; ++door) EXPECT_NE(std::count(picks.begin(), picks.end(), door), 0);
}

struct OnlyUsableCase {
    int floorNumber;
    // Whether the only usable door may be handed over twice in a row.
    bool repeats;
};

class FloorOnlyUsableDoorTest : public FloorDoorTest, public ::testing::WithParamInterface<OnlyUsableCase> {};

TEST_P(FloorOnlyUsableDoorTest, OneUsableDoorAmongThree) {
    const OnlyUsableCase c = GetParam();
    Build(c.floorNumber, 3, 0);
    // Leaves index 1 as the only usable door, while the list still holds three entries.
    Group(floor->DoorLeft[0]).SetActive(false);
    Group(floor->DoorLeft[2]).SetActive(false);
    const Asked first = Request(2);
    ASSERT_EQ(first.channel, 3);
    EXPECT_EQ(first.door, floor->DoorLeft[1]);

    if (c.repeats) {
        for (int i = 0; i < 5; ++i) {
            const Asked got = Request(2);
            ASSERT_EQ(got.channel, 3);
            EXPECT_EQ(got.door, floor->DoorLeft[1]);
        }
        return;
    }
    // High up every door counts, so the last one is avoided although nothing else is usable: the
    // request keeps retrying, once per physics step (50 a second).
    const Asked stuck = Request(2, 60);
    EXPECT_EQ(stuck.channel, 0);
    const auto tries = std::count(stuck.log.begin(), stuck.log.end(), "LeftDoor");
    // Sixty frames last about a second, which at 50 steps gives about 50 tries. The range leaves
    // room for where the first and last steps fall.
    EXPECT_GE(tries, 48);
    EXPECT_LE(tries, 51);
    // The retrying request is still alive: a second usable door ends it.
    Group(floor->DoorLeft[0]).SetActive(true);
    // Two hand-overs in total: the first request made one and the stuck one none, so the second
    // belongs to the request still retrying. It has to be door 0, because door 1 was the last one
    // used.
    ASSERT_TRUE(f.Until([&] { return spawner.requests.size() == 2; }, 2));
    EXPECT_EQ(spawner.requests.back().channel, 3);
    EXPECT_EQ(spawner.requests.back().door, floor->DoorLeft[0]);
}

// Floors 10 and 11 lie on either side of the change: up to 10 the door may repeat, from 11 it may
// not.
INSTANTIATE_TEST_SUITE_P(Floors, FloorOnlyUsableDoorTest,
                         ::testing::Values(OnlyUsableCase{5, true}, OnlyUsableCase{10, true},
                                           OnlyUsableCase{11, false}));

TEST_F(FloorDoorTest, ChannelCodesReachTheirOwnPlacement) {
    Build(4, 3, 0);
    for (int b : {0, 1, 2}) EXPECT_EQ(Request(b).channel, b + 1) << b;
    // Not a channel: the door is still picked (and remembered) but handed to nobody, and nothing retries.
    floor->rndL = -1;
    // With rndL back at -1 there is no last door to avoid, so the first pick stands and the log
    // can be compared exactly, without a LeftDoor2. The 60 frames would bring a retry to light.
    const Asked got = Request(3, 60);
    EXPECT_EQ(got.log, (Lines{"LeftDoor", "LeftDoor1", "LeftDoor3"}));
    EXPECT_EQ(got.channel, 0);
    EXPECT_NE(floor->rndL, -1);
}

TEST_F(FloorDoorTest, ADoorIsWithdrawnOnlyByItsGrandparentsOwnSwitch) {
    Build(4, 1, 0);
    engine::GameObject* leaf = floor->DoorLeft[0];
    engine::GameObject& frame = leaf->transform().Parent()->gameObject();
    engine::GameObject& group = Group(leaf);
    engine::GameObject& building = group.transform().Parent()->gameObject();

    building.SetActive(false);  // the door is no longer active in the hierarchy, yet it counts
    frame.SetActive(false);
    EXPECT_TRUE(Sc_Floor::IsUsable(leaf));
    building.SetActive(true);
    frame.SetActive(true);
    // Building and frame are switched on again first, so the group's switch alone can make the
    // leaf unusable.
    group.SetActive(false);
    EXPECT_FALSE(Sc_Floor::IsUsable(leaf));
    EXPECT_FALSE(Sc_Floor::IsUsable(nullptr));
}

TEST_F(FloorDoorTest, NoDoorsAtAllEndsTheRequestQuietly) {
    Build(4, 0, 0);
    const Asked got = Request(0, 30);
    // With both lists empty the request falls to the right side and stops there. A single line
    // after 30 frames means that it did not retry.
    EXPECT_EQ(got.log, (Lines{"RightDoor"}));
    EXPECT_EQ(got.channel, 0);
}

TEST_F(FloorDoorTest, PublishesItsDoorLists) {
    Build(4, 3, 1);
    Group(floor->DoorLeft[1]).SetActive(false);
    // The count includes the withdrawn door (3) and the usable figure leaves it out (2). rndL is
    // -1 because no door has been picked yet.
    const struct {
        const char* name;
        const char* value;
    } fields[] = {{"DoorLeftCount", "3"}, {"DoorRightCount", "1"}, {"DoorLeftUsable", "2"}, {"rndL", "-1"}};
    for (const auto& c : fields) {
        engine::FieldReader r(c.name);
        floor->Inspect(r);
        EXPECT_EQ(r.Value(), c.value) << c.name;
    }
}

TEST(StaircaseTest, EachEndOffersItsOwnPathsThroughTheFloor) {
    testing_support::EngineFixture f;
    Sc_Floor* floor = nullptr;
    f.Load([&](engine::World& w) {
        floor = &w.CreateObject("Floor").AddComponent<Sc_Floor>();
        engine::GameObject& stairs = w.CreateObject("StepLeft");
        // The order of creation matters: the lookups below rely on Upper being child 0 and Lower
        // child 1.
        game::Sc_Step& upper = w.CreateObject("Upper", &stairs).AddComponent<game::Sc_Step>();
        game::Sc_Step& lower = w.CreateObject("Lower", &stairs).AddComponent<game::Sc_Step>();
        upper._Dir = "Left";
        // The path drops from y 0 to y -2, and its last point moves z from 1 to -4. The lower
        // end's path climbs from y -3 to y 0 and finishes with the same change in z.
        upper.posUP = {{0, 0, 1}, {-1, 0, 1}, {-2, -1, 1}, {-3, -2, -4}};
        upper.posUPEnemy = upper.posUP;
        lower._Dir = "Left";
        lower.posDown = {{0, -3, 1}, {-3, -2, 1}, {-2, -1, 1}, {-1, 0, -4}};
        lower.posDownEnemy = lower.posDown;
        floor->stepLeft = &stairs;
    });
    // Child 0 is the upper end on this floor, child 1 the lower end on the next.
    auto* upper = floor->stepLeft->transform().GetChild(0)->gameObject().GetComponent<game::Sc_Step>();
    auto* lower = floor->stepLeft->transform().GetChild(1)->gameObject().GetComponent<game::Sc_Step>();
    // Stops here if either component is missing, because the checks below dereference both.
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->posUP[3], (engine::Vector3{-3, -2, -4}));
    EXPECT_EQ(lower->posDown[1], (engine::Vector3{-3, -2, 1}));
    engine::FieldReader dir("_Dir");
    upper->Inspect(dir);
    EXPECT_EQ(dir.Value(), "Left");
}

}  // namespace
