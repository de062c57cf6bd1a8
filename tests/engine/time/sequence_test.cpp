// Timed sequences: when they resume, how they stop, and that they hold while the game is paused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"
#include "support/sequence_load.h"

using engine::Sequence;
using engine::SequenceHandle;
using engine::WaitForFixedUpdate;
using engine::WaitForSeconds;
using testing_support::EngineFixture;

namespace {

// Coroutines on a component are started, stopped and resumed while the tests advance the engine
// frame by frame. Each routine leaves its progress in trace or restarts, so a test can tell which
// waits have ended. Waits in seconds follow scaled frame time, while WaitForFixedUpdate needs a
// physics step, which not every frame contains. The fixture loads one object with this component,
// and the load test builds its own engine and scene.
class Routines : public engine::Component {
public:
    std::vector<std::string> trace;
    int restarts = 0;
    SequenceHandle handle;

    // Calling this only creates the sequence; "begin" is recorded when StartCoroutine runs it.
    // That is why a refused start leaves no trace.
    Sequence IE_STEPS(float wait) {
        trace.push_back("begin");
        co_await WaitForSeconds{wait};
        trace.push_back("after wait @" + std::to_string(Time().frameCount()));
        co_await WaitForFixedUpdate{};
        trace.push_back("after step");
    }
    // Restarts itself every physics step, then ends: the pattern many of the game's routines use.
    Sequence IE_LOOP() {
        co_await WaitForFixedUpdate{};
        ++restarts;
        // The new sequence is started while the old one is still running its last step, so the
        // scheduler must accept additions in the middle of resuming.
        StartCoroutine(IE_LOOP());
    }
    Sequence IE_STOPSELF() {
        co_await WaitForSeconds{0.1f};
        trace.push_back("stopping all");
        // The call does not cut off the running code: the sequence carries on to its next co_await
        // and is never resumed from there.
        StopAllCoroutines();
        trace.push_back("still inside");
        co_await WaitForSeconds{0.1f};
        trace.push_back("never");
    }
    Sequence IE_DEACTIVATE_SELF() {
        co_await WaitForSeconds{0.1f};
        // Deactivating the object stops this sequence too, but only at the next wait, so the line
        // below still runs.
        gameObject().SetActive(false);
        trace.push_back("switched off");
        co_await WaitForSeconds{0.1f};
        trace.push_back("never");
    }
    Sequence IE_NO_WAIT() {
        trace.push_back("ran");
        // With no co_await in the body, co_return is what makes this function a coroutine.
        co_return;
    }
};

class SequenceTest : public ::testing::Test, public EngineFixture {
protected:
    void SetUp() override {
        Load([this](engine::World& w) { r = &w.CreateObject("R").AddComponent<Routines>(); });
    }
    // The world owns the component; this pointer is good only until the object is destroyed.
    Routines* r = nullptr;
};

TEST_F(SequenceTest, StartRunsToTheFirstWaitAndSecondsCountScaledFrameTime) {
    uint64_t startFrame = e.Time().frameCount();
    r->StartCoroutine(r->IE_STEPS(1.0f));
    EXPECT_EQ(r->trace, std::vector<std::string>{"begin"});
    Frames(59);
    EXPECT_EQ(r->trace.size(), 1u) << "59 frames are less than a second";
    Frames(1);
    ASSERT_EQ(r->trace.size(), 2u);
    EXPECT_EQ(r->trace[1], "after wait @" + std::to_string(startFrame + 60));
    // The load frame and the 60 since make 61/60 s, which is 50 steps of 0.02 s with about 0.0167
    // s left over. One more frame brings that to 0.033 s, enough for the step this wait needs.
    Frames(1);
    EXPECT_EQ(r->trace.back(), "after step");
}

TEST_F(SequenceTest, FixedUpdateWaitResumesOnlyAfterAPhysicsStep) {
    r->StartCoroutine(r->IE_LOOP());
    // The loading frame left 1/60 s in the accumulator; steps are 0.02 s.
    e.RunFrame(0.002);
    // The accumulator holds about 0.0187 s here, just short of a step. The next 0.002 s takes it
    // to 0.0207 s, so one step runs and 0.0007 s remains.
    EXPECT_EQ(r->restarts, 0);
    e.RunFrame(0.002);
    EXPECT_EQ(r->restarts, 1);
    e.RunFrame(0.04);  // two steps
    EXPECT_EQ(r->restarts, 3) << "a routine restarted during a step waits for the next step";
}

TEST_F(SequenceTest, PauseHoldsEveryWait) {
    r->StartCoroutine(r->IE_STEPS(0.5f));
    r->StartCoroutine(r->IE_LOOP());
    e.SetTimeScale(0);
    Frames(300);
    EXPECT_EQ(r->trace.size(), 1u);
    EXPECT_EQ(r->restarts, 0);
    e.SetTimeScale(1);
    // Thirty frames make up the 0.5 s, and the next two last 0.033 s together, so they must
    // contain the 0.02 s step that brings the third entry.
    Frames(32);
    EXPECT_EQ(r->trace.size(), 3u);
    EXPECT_GT(r->restarts, 0);
}

TEST_F(SequenceTest, APlatformHoldFreezesScaledTimeButKeepsTheGamesOwnTimeScale) {
    r->StartCoroutine(r->IE_STEPS(0.5f));
    double before = e.Time().time();
    e.SetHold(engine::Engine::Hold::FocusLost, true);
    Frames(120);
    // Exact equality is meant: held frames add nothing at all to scaled time, even with timeScale
    // at 1.
    EXPECT_EQ(e.Time().time(), before);
    EXPECT_EQ(r->trace.size(), 1u);
    EXPECT_EQ(e.Time().timeScale(), 1.0f) << "a pause the player chose is not disturbed";
    e.SetHold(engine::Engine::Hold::FocusLost, false);
    Frames(32);
    EXPECT_EQ(r->trace.size(), 3u);
}

TEST_F(SequenceTest, StopEndsOneSequenceAndStaleHandlesAreHarmless) {
    SequenceHandle a = r->StartCoroutine(r->IE_STEPS(0.2f));
    SequenceHandle b = r->StartCoroutine(r->IE_LOOP());
    r->StopCoroutine(a);
    EXPECT_FALSE(e.GetScheduler().IsRunning(a));
    EXPECT_TRUE(e.GetScheduler().IsRunning(b));
    // Half a second is well past the 0.2 s wait, so a sequence that had survived the stop would
    // have added to the trace.
    Frames(30);
    EXPECT_EQ(r->trace, std::vector<std::string>{"begin"});
    r->StopCoroutine(a);  // already stopped: nothing happens
    SequenceHandle done = r->StartCoroutine(r->IE_NO_WAIT());
    EXPECT_FALSE(e.GetScheduler().IsRunning(done)) << "a sequence that never waits is over at once";
    r->StopCoroutine(done);
    EXPECT_GT(r->restarts, 0);
}

TEST_F(SequenceTest, StopAllFromInsideASequenceLetsItFinishItsStepAndStopsTheRest) {
    r->StartCoroutine(r->IE_LOOP());
    r->StartCoroutine(r->IE_STOPSELF());
    // The first 0.1 s wait ends after about 6 frames and a second would end after about 12, so 30
    // frames leave ample time for "never" to show up.
    Frames(30);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"stopping all", "still inside"}));
    int restarts = r->restarts;
    Frames(30);
    EXPECT_EQ(r->restarts, restarts);
    EXPECT_EQ(e.GetScheduler().RunningCount(), 0u);
}

TEST_F(SequenceTest, DeactivationStopsSequencesAndAnInactiveObjectStartsNone) {
    r->StartCoroutine(r->IE_LOOP());
    r->StartCoroutine(r->IE_DEACTIVATE_SELF());
    Frames(30);
    EXPECT_EQ(r->trace, std::vector<std::string>{"switched off"});
    EXPECT_EQ(e.GetScheduler().RunningCount(), 0u);
    // The refusal shows twice: the handle is invalid, and the trace stays at one entry because the
    // body never began.
    SequenceHandle h = r->StartCoroutine(r->IE_STEPS(0.1f));
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(r->trace.size(), 1u);
}

TEST_F(SequenceTest, DestroyingTheObjectStopsItsSequencesAndFreesTheirFrames) {
    // The count is static and not tied to this engine, so the test compares against a starting
    // value instead of zero.
    size_t liveBefore = engine::FramePool::LiveFrames();
    r->StartCoroutine(r->IE_LOOP());
    // A five second wait keeps this sequence suspended when the object goes, so its frame has to
    // be freed without the body reaching its end.
    r->StartCoroutine(r->IE_STEPS(5.0f));
    EXPECT_EQ(engine::FramePool::LiveFrames(), liveBefore + 2);
    world().Destroy(r->gameObject());
    Frames(1);
    EXPECT_EQ(e.GetScheduler().RunningCount(), 0u);
    EXPECT_EQ(engine::FramePool::LiveFrames(), liveBefore);
}

TEST(SequenceLoadTest, SteadyFramesWithThousandsOfRestartingSequencesTakeNothingFromTheHeap) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    engine::Engine e(testing_support::QuietConfig());
    testing_support::BuildTickerScene(e, 2000);
    // These frames let storage grow to its working size before the count is taken; only the 300
    // frames after it must be free of allocations.
    for (int i = 0; i < 120; ++i) e.RunFrame(1.0 / 60.0);
    uint64_t before = testing_support::AllocationCount();
    for (int i = 0; i < 300; ++i) e.RunFrame(1.0 / 60.0);
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    auto* t = e.GetWorld().FindObjectOfType<testing_support::Ticker>();
    ASSERT_NE(t, nullptr);
    // This guards against an empty success: frames in which no sequence ran would allocate nothing
    // either.
    EXPECT_GE(t->ticks, 300);  // 420 frames at 60/s are 7 s, that is 350 physics steps
}

}  // namespace
