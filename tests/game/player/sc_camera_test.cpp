/*
 * Checks how the camera follows its target: the share of the gap closed in a physics step, the
 * lower bound, and the slower follow with a second bound once allowEndFloor is set. Most tests
 * call FixedUpdate directly and so count exact steps; the last lets the engine run it, to show
 * that it hangs on the physics clock. The world holds just an agent and a camera, and the camera's
 * position carries over from step to step.
 */
#include "game/player/sc_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/fixture.h"

namespace {

using engine::Vector3;
using game::Sc_Camera;

class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.Load([this](engine::World& w) {
            agent = &w.CreateObject("Agent");
            engine::GameObject& cam = w.CreateObject("Camera");
            cam.transform().SetPosition({3, 0, -10});
            follow = &cam.AddComponent<Sc_Camera>();
            follow->target = &agent->transform();
            // The desired position is this x, the target's y plus 1 and the target's z minus 6.
            follow->offset = {0.5f, 1, -6};
            follow->endFloor = -20;
            follow->endFloor2 = -30;
        });
    }
    Vector3 Camera() const { return follow->transform().Position(); }
    /// Physics steps until the camera has closed 99% of its gap to a fresh target height.
    int StepsToClose(float targetY) {
        agent->transform().SetPosition({0, targetY, -4});
        const float start = Camera().y;
        const float goal = targetY + follow->offset.y;
        int steps = 0;
        // The gap is measured against the starting gap, so runs over different distances can be
        // compared. The limit of 10000 ends the loop if the camera never arrives.
        while (std::abs(Camera().y - goal) > 0.01f * std::abs(start - goal) && steps < 10000) {
            follow->FixedUpdate();
            ++steps;
        }
        return steps;
    }

    testing_support::EngineFixture f;
    engine::GameObject* agent = nullptr;
    Sc_Camera* follow = nullptr;
};

TEST_F(CameraFollowTest, EachStepCoversAnEighthOfTheWayOnEveryAxis) {
    agent->transform().SetPosition({4, -8, -4});
    // From (3, 0, -10) one step gives x = 3 - 2.5 / 8 = 2.6875 and y = -7 / 8 = -0.875. The z is
    // already at its goal and stays.
    follow->FixedUpdate();
    // Desired (0.5, -7, -10): the agent's x never matters, only the offset's.
    EXPECT_FLOAT_EQ(Camera().x, 3 + (0.5f - 3) * 0.125f);
    EXPECT_FLOAT_EQ(Camera().y, -7 * 0.125f);
    EXPECT_FLOAT_EQ(Camera().z, -10 + (-10 - -10) * 0.125f);
    // Each step leaves seven eighths of the gap, so after 400 nothing measurable remains.
    for (int i = 0; i < 400; ++i) follow->FixedUpdate();
    EXPECT_NEAR(Camera().x, 0.5f, 1e-4f);
    EXPECT_NEAR(Camera().y, -7, 1e-4f);
}

TEST_F(CameraFollowTest, NeverGoesBelowTheBoundWhateverTheAgentDoes) {
    agent->transform().SetPosition({0, -200, -4});
    for (int i = 0; i < 300; ++i) {
        follow->FixedUpdate();
        ASSERT_GE(Camera().y, -20.0f);
    }
    // Compared exactly, because the camera is set onto the bound and does not merely approach it.
    EXPECT_EQ(Camera().y, -20.0f);
    // Coming back up, it leaves the bound at once.
    agent->transform().SetPosition({0, -5, -4});
    // The goal is now -4, so one step covers an eighth of 16 units and reaches about -18.
    follow->FixedUpdate();
    EXPECT_GT(Camera().y, -20.0f);
}

TEST_F(CameraFollowTest, OpenEndFloorFollowsAboutNineTimesSlowerDownToTheSecondBound) {
    // At an eighth per step 99% takes 35 steps, as 0.875 to the 35th is the first power below
    // 0.01. The goals of both runs, -9 and -17, lie above the first bound, so neither run is cut
    // short by it.
    const int before = StepsToClose(-10);
    follow->allowEndFloor = true;
    const int after = StepsToClose(-18);
    EXPECT_FLOAT_EQ(follow->smothSp, Sc_Camera::kEndFloorSmoothing);
    const double ratio = static_cast<double>(after) / before;
    EXPECT_GT(ratio, 8.4);
    EXPECT_LT(ratio, 9.2);

    agent->transform().SetPosition({0, -200, -4});
    // The slower follow needs far more steps than the 300 used above to come down to the second
    // bound.
    for (int i = 0; i < 3000; ++i) follow->FixedUpdate();
    EXPECT_EQ(Camera().y, -30.0f);
    // The second bound is re-read every step.
    follow->endFloor2 = -25;
    // endFloor takes over the value of endFloor2 in the step, so raising the second bound lifts
    // the camera from -30 to -25 at once.
    follow->FixedUpdate();
    EXPECT_EQ(Camera().y, -25.0f);
    EXPECT_EQ(follow->endFloor, -25.0f);
}

TEST_F(CameraFollowTest, RunsInThePhysicsStepAndHoldsWhilePaused) {
    agent->transform().SetPosition({0, -8, -4});
    f.Frames(30);  // half a second: 25 physics steps
    // 25 steps of 0.02 s bring it to about -6.75 on the way to -7, so the limit of -6 has room.
    const float moved = Camera().y;
    EXPECT_LT(moved, -6.0f);
    // With the time scale at 0 frames still run but no physics step does, so the height must stay
    // exactly the same.
    f.e.SetTimeScale(0);
    f.Frames(30);
    EXPECT_EQ(Camera().y, moved);
}

}  // namespace
