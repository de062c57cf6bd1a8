/*
 * Runs the animator inside a live engine in frames of fixed length and reads the result back from
 * the transforms, image and text it writes to, then checks the clip parser by itself on JSON text.
 * The animator tests share one fixture: a test builds its scene first, then starts playback and
 * steps frames before it compares. Expected positions come from one linear ramp, so an x of 2.5
 * stands for a quarter of a second of clip time.
 */
#include "engine/anim/keyframe_animator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/fixture.h"

namespace engine {
namespace {

// A one-second ramp: x 0 → 10 and alpha 1 → 0 over the clip.
std::shared_ptr<const KeyframeClip> Ramp(bool loop) {
    // x is ten times the clip time and alpha is one minus it, so 0.25 s gives x 2.5 and alpha
    // 0.75.
    auto clip = std::make_shared<KeyframeClip>();
    clip->duration = 1;
    clip->loop = loop;
    clip->position = {{0, {0, 0, 0}}, {1, {10, 0, 0}}};
    clip->color = {{0, {1, 0, 0, 1}}, {1, {1, 0, 0, 0}}};
    return clip;
}

class AnimatorFixture : public ::testing::Test {
protected:
    // Each frame adds 0.5 to x on the ramp. 0.05 has no exact binary form and the error adds up,
    // so positions after frames are compared with a tolerance.
    static constexpr double kFrame = 0.05;  // exactly 20 frames a second of clip
    testing_support::EngineFixture f;
    GameObject* object = nullptr;
    KeyframeAnimator* anim = nullptr;

    void Build(std::shared_ptr<const KeyframeClip> clip, bool playOnEnable = false, bool startOff = false) {
        // The callback captures the parameters by reference and tests use anim right after Build,
        // so Load has to run it before returning. Each call points object and anim at new ones,
        // which lets a test build repeatedly.
        f.Load([&](World& w) {
            object = &w.CreateObject("Dynamite");
            object->transform().SetLocalPosition({-5, 2, 0});
            anim = &object->AddComponent<KeyframeAnimator>(clip, playOnEnable);
            if (startOff) anim->SetEnabled(false);
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) f.e.RunFrame(kFrame);
    }
    float X() const { return object->transform().LocalPosition().x; }
};

TEST_F(AnimatorFixture, LoopsOrHoldsTheEndOnlyOncePlayed) {
    struct Case {
        bool loop;
        int frames;  // after Play
        float x;
        bool playing;
    };
    // 25 looping frames are 1.25 s, which wraps to 0.25 s and x 2.5; without the loop the time
    // stops at 1 s and x 10. No case uses 20 frames, where the rounded sum could land on either
    // side of the end.
    const Case cases[] = {
        {true, 5, 2.5f, true},  {true, 19, 9.5f, true}, {true, 25, 2.5f, true},
        {false, 5, 2.5f, true}, {false, 21, 10, false}, {false, 45, 10, false},
    };
    for (const Case& c : cases) {
        Build(Ramp(c.loop));
        std::string what = std::string(c.loop ? "loop" : "once") + " after " + std::to_string(c.frames);
        Frames(10);
        EXPECT_EQ(X(), -5) << what << ": moved before Play";
        EXPECT_FALSE(anim->IsPlaying());
        anim->Play();
        // No frame runs between Play and this check, so Play itself has to apply the sample at
        // time 0.
        EXPECT_EQ(X(), 0) << what << ": Play writes the clip's start";
        Frames(c.frames);
        EXPECT_NEAR(X(), c.x, 1e-3f) << what;
        EXPECT_EQ(anim->IsPlaying(), c.playing) << what;
        if (!c.playing) {
            // An exact match: 45 frames add up to 2.25 s, but the clip time is clamped to the
            // duration.
            EXPECT_EQ(anim->ClipTime(), 1) << what << ": held at the end";
        }
        EXPECT_EQ(object->transform().LocalPosition().y, 0) << what << ": keys set every component";
    }
}

TEST_F(AnimatorFixture, PauseHoldsAndStopFreezes) {
    Build(Ramp(true));
    anim->Play();
    Frames(4);
    // If the time scale were ignored, 30 frames would add 1.5 s and wrap from 0.2 s to 0.7 s,
    // giving x 7 instead of 2.
    f.e.SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(X(), 2, 1e-3f);
    f.e.SetTimeScale(1);
    Frames(2);
    EXPECT_NEAR(X(), 3, 1e-3f);
    anim->Stop();
    // Had it kept playing, x would reach 5.5 here; a rewind would give 0.
    Frames(5);
    EXPECT_NEAR(X(), 3, 1e-3f);
    EXPECT_FALSE(anim->IsPlaying());
    // Setting the time applies the sample at once, with no frame run and playback still stopped.
    anim->SetClipTime(0.9f);
    EXPECT_NEAR(X(), 9, 1e-3f);
}

TEST_F(AnimatorFixture, ColourGoesToTheImageElseTheTextAndUiPositionToTheAnchoredPosition) {
    Image* image = nullptr;
    Text* text = nullptr;
    RectTransform* rect = nullptr;
    KeyframeAnimator *onImage = nullptr, *onText = nullptr;
    f.Load([&](World& w) {
        GameObject& warning = w.CreateObject("Warning");
        rect = &warning.AddComponent<RectTransform>();
        image = &warning.AddComponent<Image>("hud/dynamite.svg");
        onImage = &warning.AddComponent<KeyframeAnimator>(Ramp(true));
        GameObject& label = w.CreateObject("Label");
        text = &label.AddComponent<Text>("RUN");
        onText = &label.AddComponent<KeyframeAnimator>(Ramp(true));
    });
    onImage->Play();
    onText->Play();
    Frames(5);
    EXPECT_NEAR(image->GetColor().a, 0.75f, 1e-4f);
    EXPECT_NEAR(text->GetColor().a, 0.75f, 1e-4f);
    EXPECT_NEAR(onText->CurrentColor().a, 0.75f, 1e-4f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 2.5f, 1e-3f);
    // With a RectTransform present the position track goes there alone, so the plain transform
    // keeps its 0.
    EXPECT_EQ(rect->gameObject().transform().LocalPosition().x, 0);
}

TEST_F(AnimatorFixture, PlayOnEnableStartsWhenSwitchedOn) {
    Build(Ramp(false), /*playOnEnable=*/true, /*startOff=*/true);
    Frames(3);
    EXPECT_EQ(X(), -5);
    EXPECT_FALSE(anim->IsPlaying());
    anim->SetEnabled(true);
    Frames(4);
    EXPECT_NEAR(X(), 2, 1e-3f);
    object->SetActive(false);
    Frames(4);
    EXPECT_NEAR(X(), 2, 1e-3f) << "held while hidden";
    object->SetActive(true);  // shown again: from the start
    // One frame from the start is 0.05 s and x 0.5; resuming from the held time would give 2.5.
    Frames(1);
    EXPECT_NEAR(X(), 0.5f, 1e-3f);
}

TEST(KeyframeClipTest, ParsesTracksFromJson) {
    auto result = ParseKeyframeClip(R"({"loop": true, "tracks": {
        "position": [{"t": 0, "x": 1, "y": 2}, {"t": 0.5, "y": 4}],
        "scale":    [{"t": 0, "s": 2}, {"t": 0.5, "x": 3}],
        "rotation": [{"t": 0, "z": 0}, {"t": 0.5, "z": 360}],
        "color":    [{"t": 0, "color": "#ff000080"}, {"t": 0.25, "color": "#00ff00"}]}})",
                                    "blink.json");
    ASSERT_TRUE(result.clip) << result.error;
    const KeyframeClip& c = *result.clip;
    EXPECT_TRUE(c.loop);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);  // the last key's time when not given
    // Halfway between the keys. The second key leaves out x, which counts as 0 and not as the
    // earlier 1, so x is (1 + 0) / 2.
    EXPECT_EQ(KeyframeClip::Sample(c.position, 0.25f), (Vector3{0.5f, 3, 0}));
    // "s" sets all three axes to 2, while the second key's missing y and z count as 1, so they
    // meet at 1.5.
    EXPECT_EQ(KeyframeClip::Sample(c.scale, 0.25f), (Vector3{2.5f, 1.5f, 1.5f}));
    // A quarter of the way from 0 to 360. Blending orientations would give no turn, as both ends
    // are the same one.
    EXPECT_FLOAT_EQ(KeyframeClip::Sample(c.rotation, 0.125f).z, 90);  // angles, not rotations
    Color mid = KeyframeClip::Sample(c.color, 0.125f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-4f);
    // The first key's alpha is 0x80, or 128 / 255, and "#rrggbb" without alpha means 1.
    EXPECT_NEAR(mid.a, (128.0f / 255 + 1) / 2, 1e-4f);
    EXPECT_EQ(KeyframeClip::Sample(c.color, 0.4f), (Color{0, 1, 0, 1}));  // after the last key
}

TEST(KeyframeClipTest, ErrorsNameTheField) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Messages give the source name, the path to the field with indexes from 0, then the reason.
    const Case cases[] = {
        {R"({"tracks": {"position": [{"t": 0}, {"t": 1, "x": "far"}]}})",
         "c.json: tracks.position[1].x: expected a number"},
        {R"({"tracks": {"color": [{"t": 0.5, "color": "#fff"}, {"t": 1, "color": "#ffffff"}]}})",
         "c.json: tracks.color[0].color: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
        {R"({"tracks": {"rotation": [{"t": 0, "z": 0}, {"t": 1, "zz": 1}]}})",
         "c.json: tracks.rotation[1].zz: unknown field"},
        {R"({"tracks": {"position": {"t": 0}}})", "c.json: tracks.position: expected a list"},
        {R"({"duration": "1", "tracks": {}})", "c.json: duration: expected a number"},
        {R"({"speed": 2, "tracks": {}})", "c.json: speed: unknown field"},
        {R"({"tracks": {"color": [{"t": 0.5, "color": "#ffffff"}, {"t": 0.25, "color": "#ffffff"}]}})",
         "c.json: tracks.color[1].t: keys must be in time order"},
        {R"({"tracks": {"scale": [{"time": 0, "s": 1}]}})", "c.json: tracks.scale[0].time: unknown field"},
        {R"({"tracks": {"wobble": []}})", "c.json: tracks.wobble: unknown field"},
        {R"({"duration": 0.5, "tracks": {"position": [{"t": 1}]}})",
         "c.json: duration: is shorter than the last key"},
        {R"({"loop": true, "tracks": {}})", "c.json: duration: a looping clip needs a duration above 0"},
        {R"({"loop": 1, "tracks": {}})", "c.json: loop: expected true or false"},
        {R"({"duration": 1})", "c.json: tracks: missing"},
        {R"({"tracks": {"position": [{"x": 1}]}})", "c.json: tracks.position[0].t: missing"},
        {R"({"tracks": )", "c.json: invalid JSON"},
    };
    for (const Case& c : cases) {
        auto result = ParseKeyframeClip(c.json, "c.json");
        EXPECT_FALSE(result.clip) << c.json;
        // The parser's own words after "invalid JSON" are its business; everything else is ours.
        if (std::string_view(c.error).ends_with("invalid JSON"))
            EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
        else
            EXPECT_EQ(result.error, c.error);
    }
    EXPECT_NE(LoadKeyframeClip("/nonexistent/blink.json").error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace engine
