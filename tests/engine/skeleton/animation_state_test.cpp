/*
 * Plays short animations on a small hand-written skeleton and checks two results: the order in
 * which the listener is called and the pose that Apply writes. SetAnimation and ClearTrack change
 * the current entry at once, but the listener hears of it in a later Update, so the tests step
 * time by hand and compare the calls each step brings. Recorder turns every call into text and
 * Take() empties its list, so a check covers what came since the last one. Ids count the entries
 * set in a test from 1, across all tracks.
 */
#include "engine/skeleton/animation_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// hip carries the body pose, arm the upper-body overlay; gun shows a part only while walking.
constexpr const char* kAgent = R"({"name":"agent",
  "bones":[{"name":"root"},{"name":"hip","parent":"root","y":1},{"name":"arm","parent":"hip","x":0.2}],
  "slots":[{"name":"body","bone":"hip","attachment":"agent/body.svg"},{"name":"gun","bone":"arm"}],
  "attachments":{"gun":{"pistol":{"sprite":"agent/pistol.svg","w":0.3,"h":0.1}}},
  "animations":{
    "idle":{"duration":1,"bones":{"hip":{"rotate":[{"time":0,"value":0}]}}},
    "lean":{"duration":1,"bones":{"hip":{"rotate":[{"time":0,"value":350}]}}},
    "walk":{"duration":0.5,"bones":{"hip":{"rotate":[{"time":0,"value":40}]}},
            "slots":{"gun":{"attachment":[{"time":0,"name":"pistol"}]}}},
    "attack":{"bones":{"hip":{"rotate":[{"time":0,"value":0},{"time":0.25,"value":90}]}}},
    "aim":{"duration":1,"bones":{"arm":{"rotate":[{"time":0,"value":45}]}}}}})";

// Positions in the "bones" list of kAgent, where root is 0; they have to follow any change in its
// order.
constexpr int kHip = 1, kArm = 2;
constexpr float kFrame = 1.0f / 60.0f;

// The id tells apart two entries that play the same animation, as in "idle/1" and "idle/2".
std::string Tag(const TrackEntry& e) {
    return std::string(e.Name()) + "/" + std::to_string(e.Id());
}

// The hooks run after their call is logged, so whatever a hook sets off shows up behind its cause.
struct Recorder : AnimationListener {
    std::vector<std::string> log;
    std::function<void(TrackEntry&)> onStart, onEnd;

    void OnStart(TrackEntry& e) override {
        log.push_back("start " + Tag(e));
        if (onStart) onStart(e);
    }
    void OnComplete(TrackEntry& e) override { log.push_back("complete " + Tag(e)); }
    void OnEnd(TrackEntry& e) override {
        log.push_back("end " + Tag(e));
        if (onEnd) onEnd(e);
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

class AnimationStateTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, and state and pose both need data, so data
    // has to stay first. The listener is set in the body, when rec exists.
    AnimationStateTest() : data(ParseSkeletonData(kAgent, "agent.json").data), state(data), pose(data) {
        state.SetListener(&rec);
    }
    // Writes the pose first, then folds the angle into 0 to 360, since a blend may run past a full
    // turn: 375 becomes 15. fmod keeps the sign, so -10 needs the extra turn to become 350.
    float HipRotation() {
        state.Apply(pose);
        float r = std::fmod(pose.Locals()[kHip].rotation, 360.0f);
        return r < 0 ? r + 360.0f : r;
    }

    std::shared_ptr<const SkeletonData> data;
    AnimationState state;
    SkeletonPose pose;
    Recorder rec;
};

TEST_F(AnimationStateTest, SetReportsNothingUntilTheNextUpdate) {
    TrackEntry* idle = state.SetAnimation(0, "idle", true);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(state.CurrentAnimationName(), "idle");
    EXPECT_TRUE(rec.log.empty());
    EXPECT_FALSE(idle->IsStarted());

    state.Update(kFrame);
    EXPECT_EQ(rec.Take(), (Log{"start idle/1"}));
    state.Update(kFrame);
    EXPECT_TRUE(rec.log.empty());

    // Unknown names change nothing and leave nothing behind to report.
    EXPECT_EQ(state.SetAnimation(0, "jump", false), nullptr);
    // Tracks count from 0, so kMaxTracks is the first number out of range.
    EXPECT_EQ(state.SetAnimation(AnimationState::kMaxTracks, "idle", false), nullptr);
    EXPECT_EQ(state.CurrentAnimationName(), "idle");
    state.Update(kFrame);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(state.CurrentAnimationName(1), "");
}

TEST_F(AnimationStateTest, OldEntryEndsWhenTheMixFinishesAndBlendsTheShortWayMeanwhile) {
    ASSERT_FLOAT_EQ(state.DefaultMix(), 0.1f);
    state.SetAnimation(0, "lean", true);
    state.Update(kFrame);
    rec.Take();
    EXPECT_NEAR(HipRotation(), 350, 1e-3f);

    state.SetAnimation(0, "walk", true);
    state.Update(kFrame);
    EXPECT_EQ(rec.Take(), (Log{"start walk/2"}));
    EXPECT_NEAR(HipRotation(), 350, 1e-3f);  // shown at mix 0
    // Slots do not blend: the new entry's part shows at once.
    ASSERT_EQ(pose.DrawList().size(), 2u);
    // Gun is the second slot, hence index 1. "lean" has no key for it, so the pistol can only come
    // from "walk", although the bones still show "lean".
    EXPECT_EQ(pose.DrawList()[1].attachment->name, "pistol");

    // The Update above only showed the new entry at mix 0; three more frames are 0.05 s, half of
    // the 0.1 s mix.
    for (int i = 0; i < 3; ++i) state.Update(kFrame);
    // Halfway from 350 to 40 the short way is 15, not the 195 a plain average gives.
    EXPECT_NEAR(HipRotation(), 15, 1e-2f);
    state.Update(kFrame);
    state.Update(kFrame);
    EXPECT_TRUE(rec.log.empty()) << "ended before the mix finished";
    state.Update(kFrame);  // 6 frames = 0.1 s into the mix
    EXPECT_EQ(rec.Take(), (Log{"end lean/1"}));
    EXPECT_NEAR(HipRotation(), 40, 1e-3f);
}

TEST_F(AnimationStateTest, WithoutMixTheOldEntryEndsInTheUpdateTheNewOneStarts) {
    state.SetDefaultMix(0);
    state.SetAnimation(0, "idle", true);
    state.Update(kFrame);
    state.SetAnimation(0, "walk", true);
    state.Update(kFrame);
    // With no mix to wait for, the end of the old entry comes in the same Update and ahead of the
    // new start, whereas a mix puts it well after that start.
    EXPECT_EQ(rec.Take(), (Log{"start idle/1", "end idle/1", "start walk/2"}));
    EXPECT_NEAR(HipRotation(), 40, 1e-3f);
}

TEST_F(AnimationStateTest, SettingTheSameNameAgainReplacesTheEntry) {
    state.SetAnimation(0, "idle", true);
    state.Update(kFrame);
    TrackEntry* again = state.SetAnimation(0, "idle", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Id(), 2u);
    // The first frame starts the new entry, the next six run the 0.1 s mix and one is to spare, so
    // the old entry is sure to have ended.
    for (int i = 0; i < 8; ++i) state.Update(kFrame);
    EXPECT_EQ(rec.Take(), (Log{"start idle/1", "start idle/2", "end idle/1"}));

    // Replaced before it was ever shown: it still gets its start and end, at once, and the next
    // entry mixes from what was on screen.
    state.SetAnimation(0, "walk", true);
    state.SetAnimation(0, "walk", true);
    state.Update(kFrame);
    // Entry 3 gets its whole life in one Update. There is no end for idle/2 yet, because it was
    // the one on screen and is still mixing out.
    EXPECT_EQ(rec.Take(), (Log{"start walk/3", "end walk/3", "start walk/4"}));
    EXPECT_EQ(state.CurrentAnimationName(), "walk");
}

TEST_F(AnimationStateTest, ListenerMaySetAnimationFromOnEnd) {
    state.SetDefaultMix(0);
    state.SetAnimation(0, "attack", false);
    state.Update(kFrame);
    rec.Take();
    // The name check stops the chain: idle replaces walk, so walk ends too, and without the check
    // that end would set idle yet again.
    rec.onEnd = [&](TrackEntry& e) {
        if (e.Name() == "attack") {
            EXPECT_NE(state.SetAnimation(0, "idle", true), nullptr);
        }
    };
    state.SetAnimation(0, "walk", true);
    state.Update(kFrame);
    // idle was set during this delivery, so its start waits for the next Update.
    EXPECT_EQ(rec.Take(), (Log{"end attack/1", "start walk/2"}));
    EXPECT_EQ(state.CurrentAnimationName(), "idle");
    state.Update(kFrame);
    EXPECT_EQ(rec.Take(), (Log{"end walk/2", "start idle/3"}));
    state.Update(kFrame);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(AnimationStateTest, OnceAnimationCompletesOnceAndHoldsItsLastPose) {
    state.SetAnimation(0, "attack", false);  // 0.25 s
    // The first Update starts the entry at time 0 and the other two add 0.25 s. "attack" gives no
    // duration, so its last key sets the length.
    for (int i = 0; i < 3; ++i) state.Update(0.125f);
    EXPECT_EQ(rec.Take(), (Log{"start attack/1", "complete attack/1"}));
    for (int i = 0; i < 20; ++i) state.Update(0.125f);
    EXPECT_TRUE(rec.log.empty()) << "a finished once-entry neither completes again nor ends";
    EXPECT_EQ(state.CurrentAnimationName(), "attack");
    EXPECT_NEAR(HipRotation(), 90, 1e-3f);
}

TEST_F(AnimationStateTest, LoopCompletesOnEveryWrapAtItsTimeScale) {
    TrackEntry* walk = state.SetAnimation(0, "walk", true);  // 0.5 s
    walk->SetTimeScale(2);
    state.Update(0.125f);
    state.Update(0.125f);
    EXPECT_EQ(rec.Take(), (Log{"start walk/1"}));
    state.Update(0.125f);  // 0.5 s of animation
    EXPECT_EQ(rec.Take(), (Log{"complete walk/1"}));
    // 0.5 s at scale 2 is 1 s of animation, two loops of 0.5 s. Each wrap is reported by itself,
    // so a long frame loses none.
    state.Update(0.5f);  // two more loops in one step
    EXPECT_EQ(rec.Take(), (Log{"complete walk/1", "complete walk/1"}));
    EXPECT_NEAR(walk->AnimationTime(), 0, 1e-5f);
}

TEST_F(AnimationStateTest, ReplacedEntryGetsNoMoreCompletesWhileMixingOut) {
    state.SetDefaultMix(0.25f);
    state.SetAnimation(0, "attack", false);
    state.Update(0.125f);
    state.Update(0.125f);
    rec.Take();
    state.SetAnimation(0, "idle", true);  // attack reaches its end during the mix
    // The first step starts idle at mix 0 and the next two fill the 0.25 s mix. On the way attack
    // passes its own end at 0.25 s, and no complete may be heard for it.
    for (int i = 0; i < 3; ++i) state.Update(0.125f);
    EXPECT_EQ(rec.Take(), (Log{"start idle/2", "end attack/1"}));
}

TEST_F(AnimationStateTest, OneUpdateDeliversEndsThenStartsThenCompletes) {
    state.SetDefaultMix(0);
    state.SetAnimation(0, "walk", true);
    state.SetAnimation(1, "aim", true);
    state.Update(0.25f);
    state.Update(0.25f);
    rec.Take();
    state.SetAnimation(1, "idle", false);
    state.Update(0.25f);  // walk wraps on track 0 as track 1 changes hands
    // The order goes by kind of call, not by track: the complete from track 0 comes last, after
    // the end and the start from track 1.
    EXPECT_EQ(rec.Take(), (Log{"end aim/2", "start idle/3", "complete walk/1"}));
}

TEST_F(AnimationStateTest, EntryReplacedDuringDeliveryDropsItsQueuedComplete) {
    state.SetAnimation(0, "walk", true);
    state.Update(0.25f);
    state.Update(0.25f);
    rec.Take();
    // The upper body starting a shot forces the legs to idle; walk's wrap in the same Update is no
    // longer news to anyone.
    rec.onStart = [&](TrackEntry& e) {
        // Starts are delivered before completes, so walk's complete is still waiting when this
        // call replaces walk.
        if (e.Name() == "aim") state.SetAnimation(0, "idle", true);
    };
    state.SetAnimation(1, "aim", true);
    state.Update(0.25f);
    // No end for walk yet, as it is mixing out, and no start for idle, which was set during the
    // delivery and waits for the next Update.
    EXPECT_EQ(rec.Take(), (Log{"start aim/2"}));
    EXPECT_EQ(state.CurrentAnimationName(0), "idle");
}

TEST_F(AnimationStateTest, PausedUpdatesDeliverOnlyWhatIsDue) {
    state.SetAnimation(0, "idle", true);
    state.Update(kFrame);
    state.SetAnimation(0, "walk", true);
    // A step of zero length still delivers the start that is due, but leaves the mix at 0.
    state.Update(0);
    EXPECT_EQ(rec.Take(), (Log{"start idle/1", "start walk/2"}));
    for (int i = 0; i < 10; ++i) state.Update(0);
    EXPECT_TRUE(rec.log.empty()) << "the mix must not progress while paused";
    // The start is already behind, so these six frames are exactly the 0.1 s of the mix.
    for (int i = 0; i < 6; ++i) state.Update(kFrame);
    EXPECT_EQ(rec.Take(), (Log{"end idle/1"}));
}

TEST_F(AnimationStateTest, HigherTracksOverrideOnlyWhatTheyKeyAndClearingEndsThem) {
    state.SetAnimation(0, "walk", true);
    state.SetAnimation(1, "aim", true);
    state.Update(kFrame);
    state.Apply(pose);
    // "walk" keys the hip and "aim" only the arm, so track 1 leaves the hip to the track below.
    EXPECT_NEAR(pose.Locals()[kHip].rotation, 40, 1e-3f);
    EXPECT_NEAR(pose.Locals()[kArm].rotation, 45, 1e-3f);

    rec.Take();
    state.ClearTrack(1);
    EXPECT_EQ(state.CurrentAnimationName(1), "");
    EXPECT_TRUE(rec.log.empty());
    state.Update(kFrame);
    EXPECT_EQ(rec.Take(), (Log{"end aim/2"}));
    state.Apply(pose);
    // One frame after the clear, far less than the default mix of 0.1 s, the arm is fully back at
    // its setup angle: a cleared track is dropped without mixing out.
    EXPECT_NEAR(pose.Locals()[kArm].rotation, 0, 1e-3f);
    EXPECT_NEAR(pose.Locals()[kHip].rotation, 40, 1e-3f);
}

}  // namespace
}  // namespace engine
