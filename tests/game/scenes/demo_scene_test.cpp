// The demo room drives the engine's modules together: a figure on a physics body walking under the
// stick, a crate that falls onto the floor, on-screen controls and the advert service. Also checks
// the agent's skeleton file that the demo (and the game) loads.

#include "game/scenes/sandbox/demo_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/ads/ad_service.h"
#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_pose.h"
#include "engine/ui/ui_system.h"
#include "game/scenes/scene_catalog.h"

namespace {

// The skeleton file and the sprites it names are both looked up under this folder.
const std::filesystem::path kData = SL_DATA_DIR;

// Hands back the whole load result, not just the data, so that each test can assert on it and
// print the loader's error before it touches r.data.
engine::SkeletonLoadResult LoadAgent() {
    return engine::LoadSkeletonData(kData / "skeletons/agent.json");
}

// Highest and lowest point the pose's parts reach, from their corners.
struct Extent {
    // The bounds start inside out, so the first corner measured replaces all four. If no part is
    // measured, minX stays above maxX, and the muzzle test reads that as nothing drawn.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
// Measures a pose as it stands, so the caller must have applied its animation and called
// UpdateWorld first. With onlySlot set, that slot alone counts; otherwise every slot but "shadow"
// does.
Extent PoseExtent(const engine::SkeletonPose& pose, std::string_view onlySlot = {}) {
    Extent e;
    const auto& slots = pose.Data().slots;
    for (const engine::DrawItem& item : pose.DrawList()) {
        if (!onlySlot.empty() ? slots[item.slot].name != onlySlot : slots[item.slot].name == "shadow")
            continue;
        // Corners are taken about the attachment's centre and then moved by the item's transform,
        // so a turned part is measured where it really lands. A part 0.2 by 0.6 starts from the
        // corners (±0.1, ±0.3).
        float hw = item.attachment->width * 0.5f, hh = item.attachment->height * 0.5f;
        for (engine::Vector2 c : {engine::Vector2{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}}) {
            engine::Vector2 p = item.transform.Apply(c);
            e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
            e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
        }
    }
    return e;
}

TEST(AgentSkeletonTest, LoadsWithEveryAnimationAndPart) {
    engine::SkeletonLoadResult r = LoadAgent();
    ASSERT_TRUE(r) << r.error;
    const engine::SkeletonData& d = *r.data;
    for (const char* name :
         {"idle", "walk", "walk2", "jump", "sit", "sit-fire2", "attack2", "death", "death2", "death2-sit"})
        EXPECT_NE(d.FindAnimation(name), nullptr) << name;
    // FindBone answers with an index, and the root sits at 0, so found means zero or more rather
    // than non-zero.
    for (const char* bone :
         {"root", "hips", "torso", "head", "upper-arm-front", "lower-arm-front", "upper-arm-back",
          "lower-arm-back", "upper-leg-front", "lower-leg-front", "upper-leg-back", "lower-leg-back", "gun"})
        EXPECT_GE(d.FindBone(bone), 0) << bone;
    EXPECT_EQ(d.bones[0].name, "root");
    for (const engine::SlotData& slot : d.slots) {
        for (const engine::AttachmentData& a : slot.attachments) {
            // Only sprite attachments are checked for a picture on disk; the other types are
            // passed over.
            if (a.type == engine::AttachmentType::Sprite) {
                EXPECT_TRUE(std::filesystem::exists(kData / "sprites" / a.sprite)) << a.sprite;
            }
        }
    }
}

TEST(AgentSkeletonTest, StandsOnHisFeetAtAboutTheRightHeight) {
    engine::SkeletonLoadResult r = LoadAgent();
    ASSERT_TRUE(r) << r.error;
    engine::SkeletonPose pose(r.data);
    // Measured as the constructor leaves the pose, with no animation applied.
    Extent body = PoseExtent(pose);
    EXPECT_NEAR(body.minY, 0.0f, 0.04f);  // the root is at the soles
    EXPECT_NEAR(body.maxY, 1.8f, 0.06f);
    EXPECT_LT(body.maxX - body.minX, 0.9f);  // slim

    pose.SetToSetupPose();
    pose.ApplyAnimation(*r.data->FindAnimation("sit"), 0);
    pose.UpdateWorld();
    Extent crouched = PoseExtent(pose);
    // Standing, his top is at least 1.74 by the check above, so crouching has to bring it down by
    // more than 0.24.
    EXPECT_LT(crouched.maxY, 1.5f);
    EXPECT_NEAR(crouched.minY, 0.0f, 0.08f);  // still on the floor, not sunk through it
}

TEST(AgentSkeletonTest, ShotsFlashAtAMuzzleThatPointsLeft) {
    engine::SkeletonLoadResult r = LoadAgent();
    ASSERT_TRUE(r) << r.error;
    for (const char* shot : {"attack2", "sit-fire2"}) {
        const engine::AnimationData& a = *r.data->FindAnimation(shot);
        engine::SkeletonPose pose(r.data);
        // The flash is brief, so the pose is taken 0.06 s into the shot, when it must be showing.
        pose.ApplyAnimation(a, 0.06f);
        pose.UpdateWorld();
        Extent flash = PoseExtent(pose, "muzzle");
        // Asserted because the comparisons below mean nothing on an empty extent, whose bounds are
        // still 1e9 and -1e9.
        ASSERT_LT(flash.minX, flash.maxX) << shot << ": no flash mid-shot";
        Extent gun = PoseExtent(pose, "gun");
        EXPECT_LT(flash.maxX, gun.maxX) << shot;  // the flash leaves the barrel forwards, to the left
        EXPECT_LT(flash.minX, -0.4f) << shot;     // the arm is out in front of the body

        pose.SetToSetupPose();
        pose.ApplyAnimation(a, a.duration);
        pose.UpdateWorld();
        // Here the empty extent is what passes: with the muzzle slot not drawn, minX is 1e9 and
        // maxX is -1e9. A flash still drawn at the last moment of the shot would give minX below
        // maxX.
        EXPECT_GT(PoseExtent(pose, "muzzle").minX, PoseExtent(pose, "muzzle").maxX)
            << shot << ": flash stays on";
    }
}

class DemoSceneTest : public ::testing::Test {
protected:
    // Scenes must be registered before one can be loaded by name. The load is checked with EXPECT
    // because gtest's ASSERT macros return from the function and cannot be used in a constructor.
    // The figure may therefore come out null, and the tests that use it assert on it first.
    DemoSceneTest() : e(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}}) {
        game::RegisterScenes(e);
        EXPECT_TRUE(e.Scenes().LoadScene("Demo"));
        Seconds(0.1);
        figure = e.GetWorld().FindObjectOfType<game::DemoFigure>();
    }
    // Runs whole frames at 60 a second, so 0.1 s is 6 frames. Rounding keeps a product that lands
    // just under a whole number from losing a frame.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) e.RunFrame(1.0 / 60);
    }
    // Reads a field by name through the component's Inspect, as text, so numbers and flags are
    // compared as "1" or "true". An unknown name fails the test but does not stop it.
    std::string Field(engine::Component& c, std::string_view name) {
        engine::FieldReader reader(name);
        c.Inspect(reader);
        EXPECT_TRUE(reader.Found()) << name;
        return reader.Value();
    }
    float X() { return figure->transform().Position().x; }

    engine::Engine e;
    game::DemoFigure* figure = nullptr;
};

TEST_F(DemoSceneTest, StaysOutOfTheBuildList) {
    const auto& list = game::BuildList();
    EXPECT_EQ(std::find(list.begin(), list.end(), "Demo"), list.end());
    // A missing figure prints the engine's whole log, since the failure itself says nothing of the
    // cause.
    ASSERT_NE(figure, nullptr) << ::testing::PrintToString(e.GetLog().All());
}

TEST_F(DemoSceneTest, FigureWalksTurnsAndCrouchesUnderTheStick) {
    ASSERT_NE(figure, nullptr);
    Seconds(0.5);
    EXPECT_EQ(Field(*figure, "animation"), "idle");
    EXPECT_EQ(Field(*figure, "facing"), "left");
    EXPECT_NEAR(figure->transform().Position().y, 0.0f, 0.05f);  // standing on the floor

    float x0 = X();
    e.Input().SetJoystick(1, 0);
    Seconds(1);
    // A second at full speed covers kWalkSpeed; asking for 0.8 of it leaves room for getting under
    // way.
    EXPECT_GT(X() - x0, 0.8f * game::DemoFigure::kWalkSpeed);
    EXPECT_EQ(Field(*figure, "facing"), "right");
    EXPECT_EQ(Field(*figure, "animation"), "walk2");
    // Facing left is a yaw of 0, so facing right is a half turn about the y axis.
    EXPECT_NEAR(figure->transform().EulerAngles().y, 180.0f, 0.5f);

    float x1 = X();
    e.Input().SetJoystick(-1, 0);
    Seconds(1);
    EXPECT_LT(X() - x1, -0.8f * game::DemoFigure::kWalkSpeed);
    EXPECT_EQ(Field(*figure, "facing"), "left");
    float yaw = figure->transform().EulerAngles().y;
    // A yaw of nearly 0 may also read as nearly 360, so it is wrapped to around zero first: 359.8
    // becomes 539.8, then 179.8, then -0.2.
    EXPECT_NEAR(std::fmod(yaw + 180.0f, 360.0f) - 180.0f, 0.0f, 0.5f);

    // Pulled down he crouches where he is, still facing the way he last walked.
    e.Input().SetJoystick(-0.3f, -1);
    // Lets the walk die out before x2 is taken, or the leftover slide would count as movement. The
    // stick still leans left by 0.3, so a crouch that failed to hold him in place would show.
    Seconds(0.3);
    float x2 = X();
    Seconds(0.5);
    EXPECT_EQ(Field(*figure, "animation"), "sit");
    EXPECT_NEAR(X(), x2, 0.01f);
    EXPECT_EQ(Field(*figure, "facing"), "left");

    e.Input().SetJoystick(0, 0);
    Seconds(0.3);
    EXPECT_EQ(Field(*figure, "animation"), "idle");
    // Compared with the same x2, so neither the crouch nor standing up again may shift him.
    EXPECT_NEAR(X(), x2, 0.02f);
}

TEST_F(DemoSceneTest, ControlsJumpAndFireThenReturnToIdle) {
    ASSERT_NE(figure, nullptr);
    Seconds(0.5);
    ASSERT_TRUE(e.Ui().PressOperation("Fire"));
    // The first look falls inside the shot and the second, 0.7 s after the press, must find it
    // over.
    Seconds(0.1);
    EXPECT_EQ(figure->Animation(), "attack2");
    Seconds(0.6);
    EXPECT_EQ(figure->Animation(), "idle");

    ASSERT_TRUE(e.Ui().PressOperation("Jump"));
    Seconds(0.2);
    EXPECT_EQ(figure->Animation(), "jump");
    EXPECT_GT(figure->transform().Position().y, 0.5f);
    Seconds(2);
    EXPECT_NEAR(figure->transform().Position().y, 0.0f, 0.05f);
    EXPECT_EQ(figure->Animation(), "idle");

    // The stick stays down to the end of the test, so the shot is the crouched one and he goes
    // back to "sit", not "idle".
    e.Input().SetJoystick(0, -1);
    Seconds(0.3);
    ASSERT_TRUE(e.Ui().PressOperation("Fire"));
    Seconds(0.1);
    EXPECT_EQ(figure->Animation(), "sit-fire2");
    Seconds(0.6);
    EXPECT_EQ(figure->Animation(), "sit");
}

TEST_F(DemoSceneTest, CrateFallsAndComesToRestOnTheFloor) {
    engine::GameObject* crate = e.GetWorld().FindByPath("Crate");
    ASSERT_NE(crate, nullptr);
    // Taken after the fixture's first 6 frames, so the drop is measured from wherever the crate
    // has got to by then.
    float start = crate->transform().Position().y;
    Seconds(0.3);
    EXPECT_LT(crate->transform().Position().y, start - 0.2f);  // falling
    Seconds(3);
    EXPECT_NEAR(crate->transform().Position().y, 0.4f, 0.03f);  // half its size above the floor's top
    // The right height alone could be a crate passing through; the speed shows that it has
    // stopped.
    EXPECT_NEAR(crate->GetComponent<engine::Rigidbody2D>()->Velocity().y, 0.0f, 0.01f);
}

TEST_F(DemoSceneTest, BannerLoadsAndTheVideoControlShowsARewardedVideo) {
    auto* panel = e.GetWorld().FindObjectOfType<game::DemoPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(e.Ads().Initialized());
    Seconds(1.5);
    // rfind from position 0 is a prefix test: the status may carry more text after "loaded".
    EXPECT_EQ(e.Ads().BannerStatus().rfind("loaded", 0), 0u) << e.Ads().BannerStatus();
    EXPECT_TRUE(e.Ads().Banner().visible);
    EXPECT_EQ(Field(*panel, "videoLoaded"), "true");

    ASSERT_TRUE(e.Ui().PressOperation("Video"));
    Seconds(0.1);
    EXPECT_TRUE(e.Ads().VideoInFront());
    EXPECT_TRUE(e.Ads().VideoOverlay().visible);
    // The video is played to its end before it is closed, and the panel then counts one reward for
    // one showing.
    ASSERT_TRUE(e.Ads().FinishVideo());
    ASSERT_TRUE(e.Ads().CloseVideo());
    Seconds(0.1);
    EXPECT_FALSE(e.Ads().VideoInFront());
    EXPECT_EQ(Field(*panel, "rewards"), "1");
    EXPECT_EQ(Field(*panel, "videoShows"), "1");
}

}  // namespace
