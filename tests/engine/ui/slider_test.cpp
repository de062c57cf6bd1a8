// The slider as a finger, a mouse, a key and a script reach it: a press jumps the knob, a drag
// follows and holds at the ends, and the bound operation runs once for every change and never
// for a value that stays.

#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/field_io.h"
#include "engine/data/published.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/fixture.h"

namespace engine {
namespace {

/// Writes down the value each time the slider reports a change.
struct Listener : Component {
    Slider* slider = nullptr;
    std::vector<int> heard;
    int taps = 0;
    void Inspect(Inspector& in) override {
        in.Operation("OnVolume", [this] { heard.push_back(slider->Value()); });
        in.Operation("Tap", [this] { ++taps; });
    }
};

// 620 × 120 at (100, 100): the track is inset by half the height, so it runs from x 160 to 660,
// five canvas pixels for each of the 100 steps, along y 160.
constexpr Rect kArea{100, 100, 620, 120};
constexpr float kY = 160;
float At(int value) {
    return 160 + 5.0f * static_cast<float>(value);
}

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.Load([this](World& w) {
            listener = &w.CreateObject("Listener").AddComponent<Listener>();
            GameObject& canvas = w.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>().Stretch();
            panel = &w.CreateObject("Panel", &canvas);
            panel->AddComponent<RectTransform>().Stretch();
            GameObject& o = w.CreateObject("Volume", panel);
            o.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{kArea.x, kArea.y},
                                          Vector2{kArea.width, kArea.height});
            slider = &o.AddComponent<Slider>(0, 100);
            slider->Bind(listener, "OnVolume");
            listener->slider = slider;
            // A button below the slider, to see a press there is not the slider's.
            GameObject& b = w.CreateObject("Button", panel);
            b.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{100, 300}, Vector2{200, 120});
            b.AddComponent<Image>("ui/button.svg");
            b.AddComponent<Button>(listener, "Tap");
        });
    }
    UiSystem& ui() { return f.e.Ui(); }

    testing_support::EngineFixture f;
    Listener* listener = nullptr;
    Slider* slider = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(SliderTest, APressJumpsThereAndADragFollowsHeldToTheEnds) {
    ASSERT_EQ(slider->Value(), 100);
    ui().PointerDown(1, {At(50), kY});
    EXPECT_EQ(slider->Value(), 50) << "a press on the track jumps the knob";
    EXPECT_TRUE(slider->Held());
    ui().PointerMove(1, {At(62) + 1, kY + 40});  // a finger drifting off the track still drags
    EXPECT_EQ(slider->Value(), 62) << "to the nearest whole value";
    ui().PointerMove(1, {-300, 900});  // far past the left end, off the slider altogether
    EXPECT_EQ(slider->Value(), 0);
    ui().PointerMove(1, {At(100) + 400, kY});
    EXPECT_EQ(slider->Value(), 100);
    ui().PointerMove(1, {At(30), kY});
    ui().PointerUp(1, {At(30), kY});
    EXPECT_FALSE(slider->Held());
    ui().PointerMove(1, {At(80), kY});
    EXPECT_EQ(slider->Value(), 30) << "a pointer that came up moves nothing";
    EXPECT_EQ(listener->heard, (std::vector<int>{50, 62, 0, 100, 30}));
    // The knob sits where the value says, inside the area at both ends.
    EXPECT_FLOAT_EQ(slider->KnobCentre().x, At(30));
    slider->SetValueQuietly(0);
    EXPECT_GE(slider->KnobCentre().x - slider->KnobRadius(), kArea.x);
    slider->SetValueQuietly(100);
    EXPECT_LE(slider->KnobCentre().x + slider->KnobRadius(), kArea.Right());
}

// Every way of changing the value calls the operation exactly once per change; none calls it
// when the value stays.
TEST_F(SliderTest, TheOperationRunsOncePerChangeWhateverMadeIt) {
    struct Case {
        const char* what;
        int from;
        std::function<void(Slider&, UiSystem&)> act;
        int value;
        bool heard;
    };
    const Case cases[] = {
        {"the same value set again", 100, [](Slider& s, UiSystem&) { s.SetValue(100); }, 100, false},
        {"a set past the top", 100, [](Slider& s, UiSystem&) { s.SetValue(250); }, 100, false},
        {"a nudge up at the top", 100, [](Slider& s, UiSystem&) { s.Nudge(1); }, 100, false},
        {"two nudges down of 5", 100, [](Slider& s, UiSystem&) { s.Nudge(-2); }, 90, true},
        {"a huge nudge lands on the end", 100, [](Slider& s, UiSystem&) { s.Nudge(-2000000000); }, 0, true},
        {"a set below the bottom", 10, [](Slider& s, UiSystem&) { s.SetValue(-5); }, 0, true},
        {"a quiet set", 100, [](Slider& s, UiSystem&) { s.SetValueQuietly(40); }, 40, false},
        {"a drag that stays on one value", 100,
         [](Slider&, UiSystem& ui) {
             ui.PointerDown(2, {At(100), kY});
             for (int i = 0; i < 5; ++i) ui.PointerMove(2, {At(100) + 0.5f * static_cast<float>(i), kY});
             ui.PointerUp(2, {At(100), kY});
         },
         100, false},
    };
    for (const Case& c : cases) {
        slider->SetValueQuietly(c.from);
        listener->heard.clear();
        c.act(*slider, ui());
        EXPECT_EQ(slider->Value(), c.value) << c.what;
        EXPECT_EQ(listener->heard, c.heard ? std::vector<int>{c.value} : std::vector<int>{}) << c.what;
    }
}

// The script driver's `set` writes "value" through the slider, so a script moves it as a finger
// would: held to the range, the operation run once.
TEST_F(SliderTest, AScriptSetMovesItAndRunsTheOperation) {
    std::string error;
    ASSERT_TRUE(WriteField(*slider, "value", 30, error)) << error;
    EXPECT_EQ(slider->Value(), 30);
    ASSERT_TRUE(WriteField(*slider, "value", 30, error)) << error;
    ASSERT_TRUE(WriteField(*slider, "value", 400, error)) << error;
    EXPECT_EQ(listener->heard, (std::vector<int>{30, 100}));
    FieldReader reader("value");
    slider->Inspect(reader);
    EXPECT_EQ(reader.Value(), "100");
    EXPECT_FALSE(WriteField(*slider, "min", 5, error)) << "the range is the data's, not a script's";
}

TEST_F(SliderTest, PointersKeepToTheirOwnControls) {
    // One finger holds the slider; a second on it takes nothing, and a tap beside it is the button's.
    ui().PointerDown(1, {At(20), kY});
    ui().PointerDown(2, {At(70), kY});
    EXPECT_EQ(slider->Value(), 20);
    ui().PointerDown(3, {150, 350});
    ui().PointerUp(3, {150, 350});
    EXPECT_EQ(listener->taps, 1);
    ui().PointerMove(2, {At(90), kY});
    EXPECT_EQ(slider->Value(), 20) << "the second finger holds nothing";

    // The panel closing under the finger lets go, keeping the value; it does not come back on
    // the next move.
    panel->SetActive(false);
    EXPECT_FALSE(slider->Held());
    ui().PointerMove(1, {At(60), kY});
    EXPECT_EQ(slider->Value(), 20);
    panel->SetActive(true);

    // A slider that takes no presses is passed by.
    slider->SetInteractable(false);
    ui().PointerDown(4, {At(80), kY});
    EXPECT_EQ(slider->Value(), 20);
    EXPECT_FALSE(slider->Held());
    EXPECT_EQ(listener->heard, (std::vector<int>{20}));
}

}  // namespace
}  // namespace engine
