// A skeleton on a scene object: notifications arrive in the frame's animation phase, after the
// code that set the animation, in scaled time, and a steady animated frame allocates nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/skeleton_animation.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace {

const char* kFigure = R"({
  "name": "figure",
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 0.5}],
  "slots": [{"name": "body", "bone": "root", "shape": {"type": "rect", "w": 0.4, "h": 1.2, "color": "#223366"}}],
  "animations": {
    "idle": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}}},
    "walk2": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 40}]}}}
  }
})";

class Agent : public engine::Component {
public:
    std::vector<std::string> trace;
    engine::SkeletonAnimation* skeleton = nullptr;
    void Start() override {
        skeleton = GetComponent<engine::SkeletonAnimation>();
        trace.reserve(256);  // the trace itself must not count as the frame's allocation
        skeleton->AddStartHandler(
            [this](engine::TrackEntry& e) { trace.push_back("start " + std::string(e.Name())); });
        skeleton->AddEndHandler(
            [this](engine::TrackEntry& e) { trace.push_back("end " + std::string(e.Name())); });
    }
    void Update() override {
        if (Time().frameCount() == 3) {
            skeleton->SetAnimation(0, "walk2", true);
            trace.push_back("set walk2");
        }
    }
};

class SkeletonAnimationTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        auto loaded = engine::ParseSkeletonData(kFigure, "figure.json");
        ASSERT_TRUE(loaded.data) << loaded.error;
        Load([this, data = loaded.data](engine::World& w) {
            auto& o = w.CreateObject("Agent");
            o.AddComponent<engine::SkeletonAnimation>(data).SetAnimation(0, "idle", true);
            agent = &o.AddComponent<Agent>();
        });
    }
    Agent* agent = nullptr;
};

TEST_F(SkeletonAnimationTest, NotificationsComeFromTheAnimationPhaseAfterTheSetter) {
    // Frame 1 loaded the scene: the agent started listening in its Update phase, before the animation
    // phase reported "idle". Frame 3 sets walk2 in Update; its start is reported later in that frame.
    Frames(2);
    EXPECT_EQ(agent->trace, (std::vector<std::string>{"start idle", "set walk2", "start walk2"}));
    EXPECT_EQ(agent->skeleton->CurrentAnimationName(), "walk2");
    Frames(5);
    EXPECT_EQ(agent->trace.back(), "start walk2") << "idle is still mixing out";
    Frames(2);  // the default 0.1 s mix has finished
    EXPECT_EQ(agent->trace.back(), "end idle");
}

TEST_F(SkeletonAnimationTest, PauseHoldsTheAnimationAndTintReachesTheDrawList) {
    Frames(3);
    e.SetTimeScale(0);
    size_t before = agent->trace.size();
    Frames(60);
    EXPECT_EQ(agent->trace.size(), before) << "no scaled time, no mix progress, no end";
    agent->skeleton->SetTint({1, 1, 1, 0.3f});
    e.SetTimeScale(1);
    Frames(1);
    auto items = agent->skeleton->Pose().DrawList();
    ASSERT_FALSE(items.empty());
    EXPECT_FLOAT_EQ(items[0].color.a, 0.3f);
}

// The pose is worked out only when looked at, yet shows the tracks as the animation phase left
// them: a new animation set afterwards waits for the next phase, and a pose nobody looked at for a
// while is up to date when asked for.
TEST_F(SkeletonAnimationTest, PoseShowsTheLastAnimationPhase) {
    auto armRotation = [&] { return agent->skeleton->Pose().Locals()[1].rotation; };
    Frames(30);  // walk2 since frame 3, unseen
    const float walking = armRotation();
    engine::SkeletonPose fresh(agent->skeleton->Pose().DataPtr());
    agent->skeleton->State().Apply(fresh);
    EXPECT_EQ(walking, fresh.Locals()[1].rotation);
    EXPECT_GT(walking, 0.0f);
    agent->skeleton->SetAnimation(0, "idle", true);
    EXPECT_EQ(armRotation(), walking);
    Frames(1);
    EXPECT_NE(armRotation(), walking);
}

TEST_F(SkeletonAnimationTest, SteadyAnimatedFramesAllocateNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    Frames(30);
    uint64_t before = testing_support::AllocationCount();
    for (int i = 0; i < 120; ++i) {
        if (i % 20 == 0) agent->skeleton->SetAnimation(0, i % 40 ? "idle" : "walk2", true);
        Frames(1);
    }
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
}

}  // namespace
