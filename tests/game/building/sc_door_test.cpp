/*
 * Drives an entry door through its open and shut calls and checks where the leaf stands, whether
 * the door still counts as open, and which pictures it shows. SetUp wires a leaf, an effect and
 * two pictures to the component by hand. SetStart swings the leaf open, SetEnd shuts it for now,
 * and SetEnd2 shuts it for good and starts a timed change that needs frames to finish.
 */
#include "game/building/sc_door.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "support/fixture.h"

namespace {

using game::Sc_Door;

class EntryDoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.Load([this](engine::World& w) {
            engine::GameObject& root = w.CreateObject("Door");
            leaf = &w.CreateObject("Leaf", &root).transform();
            // None of the three values is one the door sets, so the tests can tell that x and z
            // are overwritten while the height of 0.3 is kept.
            leaf->SetLocalPosition({0.2f, 0.3f, 0.5f});
            effect = &w.CreateObject("Effect", &root);
            // Starts off, so finding it on later shows that SetEnd2 did it.
            effect->SetActive(false);
            door = &root.AddComponent<Sc_Door>();
            door->_anim = effect;
            door->door = &leaf->gameObject();
            door->posXdoor = 0.8f;
            for (int i = 0; i < 2; ++i) {
                door->doors[static_cast<std::size_t>(i)] =
                    &w.CreateObject("Picture", &root)
                         .AddComponent<engine::SpriteRenderer>("building/door.svg");
            }
            // Entry i is the visited look of doors[i].
            door->sprDoors = {"building/door_visited0.svg", "building/door_visited1.svg"};
        });
    }
    float LeafYaw() const { return leaf->LocalEulerAngles().y; }

    testing_support::EngineFixture f;
    engine::Transform* leaf = nullptr;
    engine::GameObject* effect = nullptr;
    Sc_Door* door = nullptr;
};

TEST_F(EntryDoorTest, SwingsOpenAndShutKeepingTheLeafHeight) {
    door->SetStart();
    EXPECT_EQ(leaf->LocalPosition(), (engine::Vector3{0.8f, 0.3f, 0}));
    EXPECT_NEAR(LeafYaw(), 55.0f, 1e-3f);
    EXPECT_NEAR(leaf->LocalEulerAngles().x, 0.0f, 1e-3f);
    door->SetEnd();
    EXPECT_EQ(leaf->LocalPosition(), (engine::Vector3{0, 0.3f, 0}));
    EXPECT_EQ(leaf->LocalRotation(), engine::Quaternion::Identity());
    EXPECT_TRUE(door->open);
    // An ordinary shut leaves the pictures as they were.
    EXPECT_EQ(door->doors[0]->Sprite(), "building/door.svg");
}

TEST_F(EntryDoorTest, AVisitClosesItForGoodAndShowsTheVisitedLookAfterSixTenths) {
    // The agent's order: in, inside, out, back outside.
    door->SetStart();
    door->SetEnd();
    door->SetStart();
    door->SetEnd2();
    EXPECT_FALSE(door->open);
    EXPECT_EQ(leaf->LocalPosition(), (engine::Vector3{0, 0.3f, 0}));
    EXPECT_EQ(leaf->LocalRotation(), engine::Quaternion::Identity());
    EXPECT_TRUE(effect->ActiveSelf());

    // The change is due at 0.6 s, or 36 frames at 60 per second, so 33 frames fall just short of
    // it and the 4 after them pass it.
    f.Frames(33);  // 0.55 s
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_EQ(door->doors[1]->Sprite(), "building/door.svg");
    f.Frames(4);  // 0.617 s
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_EQ(door->doors[0]->Sprite(), "building/door_visited0.svg");
    EXPECT_EQ(door->doors[1]->Sprite(), "building/door_visited1.svg");
    EXPECT_FALSE(door->open);
}

}  // namespace
