// Rotations, transforms through a hierarchy, the bounded step and the random ranges.

#include <gtest/gtest.h>

#include <set>

#include "engine/math.h"
#include "engine/random.h"
#include "support/fixture.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, EulerAnglesRoundTripAndYawTurnsAboutTheVerticalAxis) {
    // The angles come back in the 0 to 360 form, so 270 must not return as -90. The mixed case
    // keeps its pitch at 10, well away from 90, where yaw and roll can no longer be told apart.
    for (Vector3 e : {Vector3{0, 180, 0}, Vector3{0, 55, 0}, Vector3{10, 200, 30}, Vector3{0, 0, 270}})
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e, 1e-2f);
    // Facing right (180°) mirrors a point on the x axis.
    ExpectNear(Quaternion::Euler(0, 180, 0) * Vector3{1, 2, 0}, {-1, 2, 0});
}

TEST(MathTest, RotationInterpolationStaysNormalisedAndTakesTheShortWay) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 180, 0);
    Quaternion q = a;
    // Feeding each result into the next call would let any error in length build up over 200
    // steps. About a tenth of the gap closes each time, so almost nothing of the half turn is left
    // at the end.
    for (int i = 0; i < 200; ++i) q = Quaternion::Lerp(q, b, 0.1f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    EXPECT_LT(Quaternion::Angle(q, b), 0.1f);
    // From 350 to 10 is 20 degrees through 0, so halfway is no rotation at all; the long way round
    // would give 180.
    Quaternion mid = Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f);
    EXPECT_LT(Quaternion::Angle(mid, Quaternion::Identity()), 0.01f);
}

TEST(MathTest, BoundedStepArrivesExactlyAndNeverOvershoots) {
    Vector3 p{0, 0, 0}, target{1, 0.3f, 0};
    int steps = 0;
    // The comparison is exact, so the loop ends only if the last step lands on the target itself.
    // The cap turns a step that never arrives into a failed test instead of a hang.
    while (!(p == target) && steps < 1000) {
        Vector3 next = Vector3::MoveTowards(p, target, 0.07f);
        EXPECT_LE(Vector3::Distance(p, next), 0.07f + 1e-6f);
        p = next;
        ++steps;
    }
    EXPECT_EQ(p, target);
    EXPECT_EQ(steps, 15);  // ceil(1.044 / 0.07)
}

TEST(TransformTest, WorldValuesComposeThroughParentsAndReparentingKeepsThem) {
    testing_support::EngineFixture f;
    f.Load([](engine::World&) {});
    auto& w = f.world();
    auto& cabin = w.CreateObject("Cabin");
    cabin.transform().SetPosition({2, 5, 0});
    cabin.transform().SetLocalScale({2, 2, 1});
    auto& agent = w.CreateObject("Agent");
    agent.transform().SetPosition({3, 4, -4});
    agent.transform().SetParent(&cabin.transform());
    ExpectNear(agent.transform().Position(), {3, 4, -4});
    // The offset from the cabin, {1, -1, -4}, divided by its scale {2, 2, 1}.
    ExpectNear(agent.transform().LocalPosition(), {0.5f, -0.5f, -4});
    cabin.transform().SetPosition({2, 1, 0});  // the cabin moves down and carries him
    // The local y of -0.5 doubled by the scale gives -1, and the cabin is now at 1, so the world y
    // is 0.
    ExpectNear(agent.transform().Position(), {3, 0, -4});
    agent.transform().SetParent(nullptr);
    ExpectNear(agent.transform().Position(), {3, 0, -4});
    ExpectNear(agent.transform().LossyScale(), {1, 1, 1});
    EXPECT_EQ(cabin.transform().ChildCount(), 0);
    cabin.transform().SetEulerAngles({0, 180, 0});
    auto& door = w.CreateObject("Door", &cabin);
    door.transform().SetLocalPosition({1, 0, 0});
    // The local x of 1 is scaled to 2, turned by the half turn to -2, then moved by the cabin's 2,
    // which gives 0.
    ExpectNear(door.transform().Position(), {0, 1, 0});
    ExpectNear(cabin.transform().InverseTransformPoint(door.transform().Position()), {1, 0, 0});
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBoundAndFloatRangeStaysInsideBoth) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // An empty range returns its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(-2, -1), -2);
    // Started at the opposite ends so that the draws pull them apart. With 20000 draws about 20
    // should fall within 0.001 of each end, so the two checks after the loop show that the whole
    // range is reached.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(RandomTest, OneSeedReproducesTheRun) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // One different draw in 100 is enough, as two seeds may agree now and then. The third
        // generator draws on every pass, which keeps it in step with the others.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
