#include "engine/skeleton/skeleton_pose.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

std::shared_ptr<const SkeletonData> Parse(const char* json) {
    SkeletonLoadResult r = ParseSkeletonData(json, "pose_test.json");
    EXPECT_TRUE(r) << r.error;
    return r.data;
}

void ExpectPoint(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(SkeletonPose, WorldTransformsComposeDownTheChain) {
    // Root: moved to (1, 0), turned 90 degrees, stretched 2x along its own x axis.
    auto data = Parse(R"({"bones":[
        {"name":"root","x":1,"rotation":90,"scaleX":2},
        {"name":"arm","parent":"root","x":1,"rotation":90},
        {"name":"hand","parent":"arm","x":1}]})");
    ASSERT_TRUE(data);
    SkeletonPose pose(data);

    // Scale acts in the bone's own axes before its rotation: (1, 0) -> (2, 0) -> (0, 2) -> (1, 2).
    ExpectPoint(pose.World(1).Translation(), {1, 2});
    // Hand origin: arm space (1, 0) -> root space (1, 1) -> scaled (2, 1) -> turned (-1, 2) -> (0, 2).
    ExpectPoint(pose.World(2).Translation(), {0, 2});
    // One unit along the hand: the arm's +90 turn points it along root +y, which the root's x-only
    // stretch leaves at length 1 and the root's own turn maps to world -x.
    ExpectPoint(pose.World(2).Apply({1, 0}), {-1, 2});

    // Changing a parent moves the children with it.
    pose.Locals()[0].x = 3;
    pose.UpdateWorld();
    ExpectPoint(pose.World(2).Translation(), {2, 2});
}

TEST(SkeletonPose, AnimationOverridesRelativeToSetupAndLeavesOtherBonesAlone) {
    auto data = Parse(R"({"bones":[{"name":"root"},
        {"name":"hip","parent":"root","x":1,"y":2,"rotation":30,"scaleX":2,"scaleY":3},
        {"name":"leg","parent":"hip","rotation":15}],
      "animations":{"kick":{"bones":{"hip":{
        "rotate":[{"time":0,"value":10}],"translate":[{"time":0,"x":0.5,"y":-1}],
        "scale":[{"time":0,"x":0.5,"y":2}]}}}}})");
    ASSERT_TRUE(data);
    SkeletonPose pose(data);
    const AnimationData& kick = *data->FindAnimation("kick");
    for (int pass = 0; pass < 2; ++pass) {  // applying twice must not accumulate
        pose.ApplyAnimation(kick, 0);
        const BoneLocal& hip = pose.Locals()[1];
        EXPECT_FLOAT_EQ(hip.rotation, 40);
        EXPECT_FLOAT_EQ(hip.x, 1.5f);
        EXPECT_FLOAT_EQ(hip.y, 1);
        EXPECT_FLOAT_EQ(hip.scaleX, 1);
        EXPECT_FLOAT_EQ(hip.scaleY, 6);
    }
    EXPECT_FLOAT_EQ(pose.Locals()[2].rotation, 15);
    pose.SetToSetupPose();
    EXPECT_FLOAT_EQ(pose.Locals()[1].rotation, 30);
}

TEST(SkeletonPose, DrawListFollowsSlotOrderWithTintSlotAndPartColours) {
    auto data = Parse(R"({"bones":[{"name":"root"},{"name":"arm","parent":"root","x":1}],
      "slots":[{"name":"shadow","bone":"root","color":"#ffffff80",
                "shape":{"type":"rect","w":0.6,"h":0.1,"color":"#ff000080"}},
               {"name":"holster","bone":"root"},
               {"name":"gun","bone":"arm","attachment":"agent/pistol.svg"}],
      "attachments":{"gun":{"flash":{"type":"circle","x":0.5,"radius":0.1}}},
      "animations":{"shoot":{"slots":{"gun":{"attachment":[{"time":0,"name":"flash"}],
                                             "color":[{"time":0,"color":"#00ff00"}]}}}}})");
    ASSERT_TRUE(data);
    SkeletonPose pose(data);
    pose.SetTint({0.5f, 1, 1, 0.5f});
    pose.UpdateWorld();

    auto items = pose.DrawList();
    ASSERT_EQ(items.size(), 2u);  // the empty holster draws nothing
    EXPECT_EQ(items[0].slot, 0);  // back to front
    EXPECT_EQ(items[1].slot, 2);
    float half = 128 / 255.0f;
    EXPECT_FLOAT_EQ(items[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(items[0].color.g, 0);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f * half * half);
    EXPECT_EQ(items[1].attachment->sprite, "agent/pistol.svg");
    EXPECT_EQ(items[1].color, (Color{0.5f, 1, 1, 0.5f}));

    // The part's own offset is part of the draw transform.
    pose.ApplyAnimation(*data->FindAnimation("shoot"), 0);
    pose.UpdateWorld();
    items = pose.DrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].attachment->type, AttachmentType::Circle);
    ExpectPoint(items[1].transform.Translation(), {1.5f, 0});
    EXPECT_EQ(items[1].color, (Color{0, 1, 0, 0.5f}));
}

float Wrap360(float deg) {
    float a = std::fmod(deg, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

TEST(TimelineSampling, LinearAndSteppedKeys) {
    const FloatKey linear[] = {{0, 0, {}}, {1, 10, {}}, {2, 30, {}}};
    EXPECT_FLOAT_EQ(SampleRotation(linear, -1), 0);  // before the first key
    EXPECT_FLOAT_EQ(SampleRotation(linear, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(SampleRotation(linear, 1.5f), 20);
    EXPECT_FLOAT_EQ(SampleRotation(linear, 5), 30);  // after the last key

    const Vector2Key stepped[] = {{0, {0, 0}, {Curve::Type::Stepped}}, {1, {4, 8}, {}}};
    EXPECT_EQ(SampleVector2(stepped, 0.99f), (Vector2{0, 0}));
    EXPECT_EQ(SampleVector2(stepped, 1), (Vector2{4, 8}));

    const AttachmentKey parts[] = {{0.5f, 2}, {1, -1}, {1.5f, 0}};
    EXPECT_EQ(SampleAttachment(parts, 0), 2);
    EXPECT_EQ(SampleAttachment(parts, 0.99f), 2);
    EXPECT_EQ(SampleAttachment(parts, 1.2f), -1);
    EXPECT_EQ(SampleAttachment(parts, 9), 0);
}

TEST(TimelineSampling, BezierSolvesForTimeBeforeEasing) {
    // With c1 = c2 = (0.5, 0): x(t) = 1.5 t (1 - t) + t^3 and y(t) = t^3. At t = 0.5, x = 0.5 and
    // y = 0.125; at t = 0.25, x = 0.296875 and y = 0.015625. Treating x as t would give 0.125 and
    // 0.026 instead.
    Curve ease{Curve::Type::Bezier, 0.5f, 0, 0.5f, 0};
    EXPECT_NEAR(EaseCurve(ease, 0.5f), 0.125f, 1e-5f);
    EXPECT_NEAR(EaseCurve(ease, 0.296875f), 0.015625f, 1e-5f);
    EXPECT_FLOAT_EQ(EaseCurve(ease, 0), 0);
    EXPECT_FLOAT_EQ(EaseCurve(ease, 1), 1);

    // A flat start (zero slope in x at t = 0) must not trip the solver.
    Curve flat{Curve::Type::Bezier, 0, 0.8f, 1, 0.2f};
    for (float x = 0; x <= 1.0f; x += 0.125f) {
        float y = EaseCurve(flat, x);
        EXPECT_TRUE(y >= 0 && y <= 1) << x;
    }

    const ColorKey keys[] = {{0, {0, 0, 0, 0}, ease}, {2, {1, 1, 1, 1}, {}}};
    EXPECT_NEAR(SampleColor(keys, 1).r, 0.125f, 1e-5f);
}

TEST(TimelineSampling, RotationTakesTheShorterWay) {
    const FloatKey up[] = {{0, 359, {}}, {1, 1, {}}};
    EXPECT_NEAR(Wrap360(SampleRotation(up, 0.5f)), 0, 1e-4f);
    EXPECT_NEAR(Wrap360(SampleRotation(up, 0.25f)), 359.5f, 1e-4f);

    const FloatKey down[] = {{0, 10, {}}, {1, 350, {}}};
    EXPECT_NEAR(Wrap360(SampleRotation(down, 0.75f)), 355, 1e-4f);

    // A genuine half turn plus a bit still goes the short way round (-170, not +190).
    const FloatKey wide[] = {{0, 0, {}}, {1, 190, {}}};
    EXPECT_NEAR(SampleRotation(wide, 0.5f), -85, 1e-4f);
}

}  // namespace
}  // namespace engine
