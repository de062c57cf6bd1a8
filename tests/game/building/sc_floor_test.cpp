#include "game/building/sc_floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/published.h"
#include "engine/log.h"
#include "game/building/sc_step.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_enemy_manager.h"
#include "support/fixture.h"

namespace {

using game::Sc_Floor;
using Lines = std::vector<std::string>;

bool IsHandOver(const std::string& line) {
    return line.rfind("CreateEnemy", 0) == 0;
}

/// A floor and an enemy manager whose game manager has stopped enemy creation, so a door that is
/// handed over only leaves the placement's log line ("CreateEnemy1", "2", "3") behind. Every door leaf
/// sits in its own group -> frame -> leaf chain; the group is the ancestor whose switch counts.
class FloorDoorTest : public ::testing::Test {
protected:
    void Build(int floorNumber, int left, int right, const char* scene = "Test") {
        f.Load(
            [&](engine::World& w) {
                game::Sc_GameManager& gm = w.CreateObject("Manager").AddComponent<game::Sc_GameManager>();
                gm._EndCreateEnemy = true;
                auto& enemies = w.CreateObject("Enemies").AddComponent<game::Sc_EnemyManager>();
                enemies._manager = &gm;
                engine::GameObject& building = w.CreateObject("Building");
                floor = &w.CreateObject("Floor").AddComponent<Sc_Floor>();
                floor->_scEnemyManager = &enemies;
                floor->_Floor = floorNumber;
                for (int i = 0; i < left + right; ++i) {
                    engine::GameObject& group = w.CreateObject("Group", &building);
                    engine::GameObject& frame = w.CreateObject("Frame", &group);
                    engine::GameObject& leaf = w.CreateObject("Leaf", &frame);
                    (i < left ? floor->DoorLeft : floor->DoorRight).push_back(&leaf);
                }
            },
            scene);
    }
    static engine::GameObject& Group(engine::GameObject* leaf) {
        return leaf->transform().Parent()->Parent()->gameObject();
    }

    /// One request; the log lines it wrote until a hand-over or until `frames` frames passed.
    Lines Request(int b, int frames = 120) {
        engine::Log& log = f.e.GetLog();
        const uint64_t from = log.NextIndex();
        floor->ChooseDoor(b);
        for (int n = 0; n < frames; ++n) {
            f.Frames(1);
            Lines got = log.Since(from);
            if (std::any_of(got.begin(), got.end(), IsHandOver)) return got;
        }
        return log.Since(from);
    }

    testing_support::EngineFixture f;
    Sc_Floor* floor = nullptr;
};

TEST_F(FloorDoorTest, OneSidedFloorsAlwaysUseTheirOnlySide) {
    Build(3, 1, 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Request(0), (Lines{"LeftDoor", "CreateEnemy1"}));

    Build(3, 0, 3, "RightOnly");
    for (int i = 0; i < 10; ++i) {
        const Lines got = Request(0);
        EXPECT_EQ(std::count(got.begin(), got.end(), "LeftDoor"), 0);
        EXPECT_EQ(got.front(), "RightDoor");
        EXPECT_EQ(got.back(), "CreateEnemy1");
    }
}

TEST_F(FloorDoorTest, ASingleWithdrawnDoorPassesTheRequestToTheOtherSide) {
    Build(3, 1, 1);
    Group(floor->DoorLeft[0]).SetActive(false);
    int passed = 0;
    for (int i = 0; i < 20; ++i) {
        const Lines got = Request(1);
        if (got == Lines{"LeftDoor", "RightDoor", "CreateEnemy2"}) {
            ++passed;
        } else {
            EXPECT_EQ(got, (Lines{"RightDoor", "CreateEnemy2"}));
        }
    }
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, 20);
}

TEST_F(FloorDoorTest, ThreeUsableDoorsNeverRepeatTheLastOne) {
    Build(5, 3, 0);
    std::vector<int> picks;
    for (int i = 0; i < 40; ++i) {
        const Lines got = Request(0);
        ASSERT_EQ(got.back(), "CreateEnemy1");
        ASSERT_EQ(got[got.size() - 2], "LeftDoor3");
        // Every refused pick is logged and tried again from the top.
        const auto retries = std::count(got.begin(), got.end(), "LeftDoor2");
        EXPECT_EQ(std::count(got.begin(), got.end(), "LeftDoor"), retries + 1);
        EXPECT_EQ(std::count(got.begin(), got.end(), "LeftDoor1"), retries + 1);
        picks.push_back(floor->rndL);
    }
    for (std::size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << "request " << i;
    for (int door = 0; door < 3; ++door) EXPECT_NE(std::count(picks.begin(), picks.end(), door), 0);
}

struct OnlyUsableCase {
    int floorNumber;
    bool repeats;
};

class FloorOnlyUsableDoorTest : public FloorDoorTest, public ::testing::WithParamInterface<OnlyUsableCase> {};

TEST_P(FloorOnlyUsableDoorTest, OneUsableDoorAmongThree) {
    const OnlyUsableCase c = GetParam();
    Build(c.floorNumber, 3, 0);
    Group(floor->DoorLeft[0]).SetActive(false);
    Group(floor->DoorLeft[2]).SetActive(false);
    ASSERT_EQ(Request(2).back(), "CreateEnemy3");
    EXPECT_EQ(floor->rndL, 1);

    if (c.repeats) {
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(Request(2).back(), "CreateEnemy3");
            EXPECT_EQ(floor->rndL, 1);
        }
        return;
    }
    // High up every door counts, so the last one is avoided although nothing else is usable: the
    // request keeps retrying, once per physics step (50 a second).
    const Lines got = Request(2, 60);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), IsHandOver), 0);
    const auto tries = std::count(got.begin(), got.end(), "LeftDoor");
    EXPECT_GE(tries, 48);
    EXPECT_LE(tries, 51);
    // The retrying request is still alive: a second usable door ends it.
    Group(floor->DoorLeft[0]).SetActive(true);
    const uint64_t from = f.e.GetLog().NextIndex();
    Lines after;
    for (int n = 0; n < 120 && std::count_if(after.begin(), after.end(), IsHandOver) == 0; ++n) {
        f.Frames(1);
        after = f.e.GetLog().Since(from);
    }
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "CreateEnemy3");
    EXPECT_EQ(floor->rndL, 0);
}

INSTANTIATE_TEST_SUITE_P(Floors, FloorOnlyUsableDoorTest,
                         ::testing::Values(OnlyUsableCase{5, true}, OnlyUsableCase{10, true},
                                           OnlyUsableCase{11, false}));

TEST_F(FloorDoorTest, ChannelCodesReachTheirOwnPlacement) {
    Build(4, 3, 0);
    const struct {
        int b;
        const char* placement;
    } cases[] = {{0, "CreateEnemy1"}, {1, "CreateEnemy2"}, {2, "CreateEnemy3"}};
    for (const auto& c : cases) {
        const Lines got = Request(c.b);
        EXPECT_EQ(std::count_if(got.begin(), got.end(), IsHandOver), 1) << c.b;
        EXPECT_EQ(got.back(), c.placement) << c.b;
    }
    // Not a channel: the door is still picked (and remembered) but handed to nobody, and nothing retries.
    floor->rndL = -1;
    const Lines got = Request(3, 60);
    EXPECT_EQ(got, (Lines{"LeftDoor", "LeftDoor1", "LeftDoor3"}));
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
    group.SetActive(false);
    EXPECT_FALSE(Sc_Floor::IsUsable(leaf));
    EXPECT_FALSE(Sc_Floor::IsUsable(nullptr));
}

TEST_F(FloorDoorTest, NoDoorsAtAllEndsTheRequestQuietly) {
    Build(4, 0, 0);
    EXPECT_EQ(Request(0, 30), (Lines{"RightDoor"}));
}

TEST_F(FloorDoorTest, PublishesItsDoorLists) {
    Build(4, 3, 1);
    Group(floor->DoorLeft[1]).SetActive(false);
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
        game::Sc_Step& upper = w.CreateObject("Upper", &stairs).AddComponent<game::Sc_Step>();
        game::Sc_Step& lower = w.CreateObject("Lower", &stairs).AddComponent<game::Sc_Step>();
        upper._Dir = "Left";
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
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->posUP[3], (engine::Vector3{-3, -2, -4}));
    EXPECT_EQ(lower->posDown[1], (engine::Vector3{-3, -2, 1}));
    engine::FieldReader dir("_Dir");
    upper->Inspect(dir);
    EXPECT_EQ(dir.Value(), "Left");
}

}  // namespace
