/*
 * Builds small canvases in a headless-style engine fixture and checks layout, draw order, hit
 * testing, presses, the joystick and published fields. Most tests go through Build, which makes a
 * counting target and a stretched canvas before the test's own controls. Pointer calls then travel
 * through UiSystem to a control, whose bound operation raises a counter that the test reads.
 * Coordinates are canvas pixels on a 1920 × 1080 canvas with y pointing down, so expected results
 * can be worked out from the rectangles given.
 */
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/data/color_hex.h"
#include "engine/data/published.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace engine {
namespace {

/// Counts the operations its controls are bound to.
struct Hud : Component {
    int jumps = 0, fires = 0;
    // The strings here are what buttons bind to and what PressOperation looks up, so renaming one
    // means changing its users too.
    void Inspect(Inspector& in) override {
        in.Operation("Jump", [this] { ++jumps; });
        in.Operation("Fire", [this] { ++fires; });
    }
};

// A fixed-size element placed by its top-left corner, in canvas pixels.
GameObject& Element(World& w, const char* name, GameObject* parent, Rect r) {
    GameObject& o = w.CreateObject(name, parent);
    // With anchor and pivot both at zero, the position is the offset from the parent's top-left
    // corner; under a parent that is not at the origin, the rect is relative to it.
    o.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{r.x, r.y},
                                  Vector2{r.width, r.height});
    return o;
}

// The image is the graphic that a pointer hits and the button on the same object takes the press.
// With the image's raycast target off, the button can still be pressed through a child graphic or
// by name.
GameObject& MakeButton(World& w, const char* name, GameObject* parent, Rect r, Hud& hud, const char* op) {
    GameObject& o = Element(w, name, parent, r);
    o.AddComponent<Image>("ui/button.svg");
    o.AddComponent<Button>(&hud, op);
    return o;
}

// Runs the component's own Inspect with a reader that picks out one named field, so the text
// compared is what the component publishes.
std::string Read(Component& c, std::string_view field) {
    FieldReader reader(field);
    c.Inspect(reader);
    return reader.Value();
}

class UiFixture : public ::testing::Test {
protected:
    testing_support::EngineFixture f;
    UiSystem& ui() { return f.e.Ui(); }
    Hud* hud = nullptr;
    GameObject* canvas = nullptr;

    // A canvas root with the counting target, then whatever the test adds below it.
    void Build(const std::function<void(World&)>& more) {
        // The test's callback runs last because its controls are parented to the canvas and bound
        // to the hud, both of which are null until this point.
        f.Load([&](World& w) {
            hud = &w.CreateObject("Hud").AddComponent<Hud>();
            canvas = &w.CreateObject("Canvas");
            canvas->AddComponent<RectTransform>().Stretch();
            more(w);
        });
    }
    // Down and up at one point with no move between, so a control under the point gets a full
    // click.
    void Tap(int pointer, Vector2 at) {
        ui().PointerDown(pointer, at);
        ui().PointerUp(pointer, at);
    }
};

TEST(RectTransformTest, LayoutFollowsAnchorsPivotsAndParentScale) {
    testing_support::EngineFixture f;
    RectTransform *panel = nullptr, *corner = nullptr, *bar = nullptr, *badge = nullptr;
    f.Load([&](World& w) {
        // Panel: 800×400, its centre pivot 100 px right of the canvas centre.
        GameObject& p = w.CreateObject("Panel");
        panel = &p.AddComponent<RectTransform>(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{100, 0},
                                               Vector2{800, 400});
        // Corner: anchored at the panel's bottom-right, pivot bottom-right, 10 px in from both edges.
        GameObject& c = w.CreateObject("Corner", &p);
        corner =
            &c.AddComponent<RectTransform>(Vector2{1, 1}, Vector2{1, 1}, Vector2{-10, -10}, Vector2{50, 20});
        // Bar: stretched across the panel's top quarter, inset 20 px left and right.
        GameObject& b = w.CreateObject("Bar", &p);
        bar = &b.AddComponent<RectTransform>();
        // Anchors that differ stretch the bar with its parent, and the size delta is added to the
        // anchored span: 800 - 40 = 760 wide, and a quarter of 400 = 100 high.
        bar->SetAnchors({0, 0}, {1, 0.25f});
        bar->SetPivot({0, 0});
        bar->SetAnchoredPosition({20, 0});
        bar->SetSizeDelta({-40, 0});
        // Badge under Bar, with Bar scaled 2× about its top-left pivot.
        GameObject& g = w.CreateObject("Badge", &b);
        badge =
            &g.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{10, 10}, Vector2{30, 30});
        // The scale belongs to the bar, yet it also doubles the badge's offset and size, since a
        // child is laid out in its parent's space.
        b.transform().SetLocalScale({2, 2, 1});
    });
    struct Case {
        RectTransform* rect;
        Rect expected;
    };
    // Panel: the canvas centre (960, 540) moved 100 right, less half the size, gives (660, 340).
    // Corner: the panel ends at (1460, 740); 10 in from both edges and less 50 × 20 gives (1400,
    // 710). Badge: its offset of 10 doubles to 20 from the bar's corner, and its side of 30
    // becomes 60.
    const Case cases[] = {
        {panel, {660, 340, 800, 400}},
        {corner, {1400, 710, 50, 20}},
        {bar, {680, 340, 2 * 760, 2 * 100}},
        {badge, {680 + 20, 340 + 20, 60, 60}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rect->CanvasRect(), c.expected) << c.rect->gameObject().Name();

    // The renderer's walk lays out the same rects, parents before children.
    const auto& order = f.e.Ui().DrawOrder();
    // Stops the test on a wrong size, because the lines below index up to the fourth item.
    ASSERT_EQ(order.size(), 4u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].rect, order[i].element->CanvasRect());
    EXPECT_EQ(order[3].scale, (Vector2{2, 2}));
}

TEST_F(UiFixture, DrawOrderIsPreOrderWithRootsBySortOrder) {
    Build([&](World& w) {
        GameObject& a = Element(w, "A", canvas, {0, 0, 10, 10});
        Element(w, "A1", &a, {0, 0, 10, 10});
        Element(w, "B", canvas, {0, 0, 10, 10});
        GameObject& hidden = Element(w, "Hidden", canvas, {0, 0, 10, 10});
        Element(w, "UnderHidden", &hidden, {0, 0, 10, 10});
        // Switching off the parent also takes its still active child out of the list.
        hidden.SetActive(false);
        GameObject& overlay = w.CreateObject("Overlay");  // created second, drawn last
        // The sort order outranks creation order, so this root comes after "Later", which is
        // created after it. Canvas and Later have no order set and keep the order they were made
        // in.
        overlay.AddComponent<RectTransform>().SetSortOrder(5);
        Element(w, "Dialog", &overlay, {0, 0, 10, 10});
        w.CreateObject("Later").AddComponent<RectTransform>();
        w.CreateObject("World sprite");  // not UI: never listed
    });
    std::vector<std::string> names;
    for (const UiDrawItem& item : ui().DrawOrder()) names.push_back(item.element->gameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "A", "A1", "B", "Later", "Overlay", "Dialog"}));
}

TEST_F(UiFixture, PointerClicksOnlyWhenItComesUpOverTheButtonItWentDownOn) {
    Button* button = nullptr;
    Build([&](World& w) {
        button = MakeButton(w, "Jump", canvas, {100, 100, 200, 100}, *hud, "Jump").GetComponent<Button>();
        MakeButton(w, "Fire", canvas, {400, 100, 200, 100}, *hud, "Fire");
    });
    // The buttons cover x 100 to 300 and 400 to 600, so x 350 falls in the gap between them.
    const Vector2 inside{150, 150}, inside2{290, 190}, outside{350, 150}, onFire{450, 150};
    struct Case {
        const char* name;
        std::vector<Vector2> path;  // down at the first point, moves through the middle, up at the last
        int clicks;
    };
    const Case cases[] = {
        {"down and up inside", {inside, inside2}, 1},
        {"up outside", {inside, outside}, 0},
        {"up over another control", {inside, onFire}, 0},
        {"down outside, up inside", {outside, inside}, 0},
        {"slides off and back on", {inside, outside, inside2}, 1},
        {"up in the letterbox bar", {inside, {-5, 150}}, 0},
    };
    for (const Case& c : cases) {
        hud->jumps = 0;
        ui().PointerDown(-1, c.path.front());
        // Sends just the middle points; a path of two has none. The last point is moved to
        // separately, so the pressed state can be read there before the release.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) ui().PointerMove(-1, c.path[i]);
        ui().PointerMove(-1, c.path.back());
        // A button looks pressed exactly when letting go now would click it: the press began on it
        // and the pointer is over it.
        EXPECT_EQ(button->IsPressed(), c.clicks == 1) << c.name;
        ui().PointerUp(-1, c.path.back());
        EXPECT_EQ(hud->jumps, c.clicks) << c.name;
        EXPECT_EQ(hud->fires, 0) << c.name;
        EXPECT_FALSE(button->IsPressed()) << c.name;
    }
}

TEST_F(UiFixture, HiddenOrDisabledControlsTakeNoPressByPointerOrByName) {
    GameObject *group = nullptr, *jump = nullptr;
    Build([&](World& w) {
        group = &Element(w, "Group", canvas, {0, 0, 1920, 1080});
        jump = &MakeButton(w, "Jump", group, {100, 100, 200, 100}, *hud, "Jump");
    });
    Button& button = *jump->GetComponent<Button>();
    struct Case {
        const char* name;
        std::function<void(bool)> set;  // true switches the fault on, false back off
    };
    // Each fault is switched on and then off again on the same button, so a case also proves that
    // the control recovers and leaves the next case a working one.
    const Case cases[] = {
        {"object inactive", [&](bool on) { jump->SetActive(!on); }},
        {"parent inactive", [&](bool on) { group->SetActive(!on); }},
        {"not interactable", [&](bool on) { button.SetInteractable(!on); }},
        {"component disabled", [&](bool on) { button.SetEnabled(!on); }},
    };
    for (const Case& c : cases) {
        hud->jumps = 0;
        c.set(true);
        Tap(0, {150, 150});
        EXPECT_FALSE(button.Click()) << c.name;
        EXPECT_FALSE(ui().PressOperation("Jump")) << c.name;
        EXPECT_EQ(hud->jumps, 0) << c.name;
        c.set(false);
        Tap(0, {150, 150});
        EXPECT_TRUE(button.Click()) << c.name;
        EXPECT_TRUE(ui().PressOperation("Jump")) << c.name;
        // One each from the tap, the direct click and the press by name.
        EXPECT_EQ(hud->jumps, 3) << c.name;
    }
}

TEST_F(UiFixture, PressByNameTakesTheFirstActiveInteractableButton) {
    Button* first = nullptr;
    Hud* other = nullptr;
    Build([&](World& w) {
        other = &w.CreateObject("Other hud").AddComponent<Hud>();
        // Both Fire buttons share one spot and one operation name but have different targets, so
        // the counters tell which of them was pressed.
        first = MakeButton(w, "Fire A", canvas, {0, 0, 10, 10}, *hud, "Fire").GetComponent<Button>();
        MakeButton(w, "Fire B", canvas, {0, 0, 10, 10}, *other, "Fire");
        w.CreateObject("Plain").AddComponent<Button>(hud, "Jump");  // no RectTransform: by name only
    });
    EXPECT_TRUE(ui().PressOperation("Fire"));
    // With the first button out, the search goes on to the second, and the other hud gets the
    // count.
    first->SetInteractable(false);
    EXPECT_TRUE(ui().PressOperation("Fire"));
    EXPECT_TRUE(ui().PressOperation("Jump"));
    // No button is bound to this name, so the call reports false.
    EXPECT_FALSE(ui().PressOperation("Dive"));
    EXPECT_EQ(hud->fires, 1);
    EXPECT_EQ(other->fires, 1);
    EXPECT_EQ(hud->jumps, 1);
}

TEST_F(UiFixture, TopmostGraphicTakesTheHitAndRaycastOffLetsItThrough) {
    GameObject *below = nullptr, *above = nullptr, *label = nullptr, *panel = nullptr;
    Build([&](World& w) {
        below = &MakeButton(w, "Jump", canvas, {100, 100, 200, 200}, *hud, "Jump");
        above = &MakeButton(w, "Fire", canvas, {150, 150, 200, 200}, *hud, "Fire");  // later sibling
        // A caption on the fire button: text lets presses through unless asked.
        label = &Element(w, "Label", above, {0, 0, 100, 100});
        label->AddComponent<Text>("FIRE");
        // A dialog root drawn over everything, with no control: it swallows presses.
        panel = &w.CreateObject("Dialog");
        panel->AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{0, 0}, Vector2{1920, 300});
        // Fully transparent, yet still a raycast target: being hit does not depend on being
        // visible.
        panel->AddComponent<Image>().SetAlpha(0);
        panel->SetActive(false);
    });
    // Jump covers 100 to 300 on both axes and Fire 150 to 350, so 200 is on both, 120 on Jump
    // alone and 320 on Fire alone.
    const Vector2 overlap{200, 200}, belowOnly{120, 120}, aboveOnly{320, 320};
    Tap(0, overlap);
    EXPECT_EQ(hud->fires, 1);
    EXPECT_EQ(hud->jumps, 0);
    EXPECT_EQ(ui().Raycast(overlap), above->GetComponent<RectTransform>());

    // The hit falls through Fire's image to Jump. The label on top does not stop it, as text is no
    // raycast target by default.
    above->GetComponent<Image>()->SetRaycastTarget(false);
    Tap(0, overlap);
    Tap(0, aboveOnly);  // nothing under it now
    EXPECT_EQ(hud->jumps, 1);
    EXPECT_EQ(hud->fires, 1);

    // A graphic on a child presses the control above it.
    label->GetComponent<Text>()->SetRaycastTarget(true);
    Tap(0, overlap);
    EXPECT_EQ(hud->fires, 2);

    // An invisible but present panel blocks both, inside the canvas only.
    panel->SetActive(true);
    Tap(0, overlap);
    Tap(0, belowOnly);
    // Still the one jump and two fires from before the panel was shown.
    EXPECT_EQ(hud->jumps + hud->fires, 3);
    EXPECT_EQ(ui().Raycast({-1, 10}), nullptr);
}

TEST_F(UiFixture, AVisibleAdvertTakesThePressBeforeTheUi) {
    // The button spans the bottom 200 pixels at full width, so it lies under the banner and beside
    // it, and both taps would press it if no advert were shown.
    Build([&](World& w) { MakeButton(w, "Jump", canvas, {0, 880, 1920, 200}, *hud, "Jump"); });
    AdService& ads = f.e.Ads();
    ads.Initialize("test-app");
    ads.SetLoadDelay(0);
    BannerView banner = ads.CreateBanner("banner-unit", {});
    banner.LoadAd({});
    banner.Show();
    // With no load delay, two frames are enough for the banner to be loaded and visible.
    f.Frames(2);
    ASSERT_TRUE(ads.Banner().visible);
    const Vector2 onBanner = AdService::kBannerRect.Center(), besideIt{100, 1000};
    Tap(0, onBanner);
    EXPECT_EQ(hud->jumps, 0);
    Tap(0, besideIt);
    EXPECT_EQ(hud->jumps, 1);
    // The same point reaches the button again once the banner is hidden, which shows that the
    // banner had taken the first tap.
    banner.Hide();
    Tap(0, onBanner);
    EXPECT_EQ(hud->jumps, 2);
}

class JoystickFixture : public UiFixture {
protected:
    Joystick* stick = nullptr;
    Button* fire = nullptr;
    // Stick base: 400×400 at (100, 500), centre (300, 700), radius 100. Fire button to the right.
    void SetUp() override {
        Build([&](World& w) {
            stick = &Element(w, "Stick", canvas, {100, 500, 400, 400}).AddComponent<Joystick>(100.0f);
            fire = MakeButton(w, "Fire", canvas, {1600, 800, 200, 200}, *hud, "Fire").GetComponent<Button>();
        });
    }
    // Reads the engine's input axes rather than the stick, so a test sees the value that the stick
    // passes on.
    Vector2 Input() { return {f.e.Input().Horizontal(), f.e.Input().Vertical()}; }
};

// Compares with a tolerance because the clamped diagonal is not an exact float.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST_F(JoystickFixture, DragGivesClampedValuesFromTheBaseCentreAndRecentresOnRelease) {
    // The stick has to replace a value that a script left on the axes, and its release must give
    // zero, not this value.
    f.e.Input().SetJoystick(0.3f, -0.2f);  // a script wrote last
    ExpectNear(Input(), {0.3f, -0.2f}, "script");
    struct Step {
        Vector2 at;
        Vector2 value;
        const char* what;
    };
    // A value is the offset from (300, 700) over the radius of 100, with y flipped: 640 is 60
    // above, so 0.6. At (400, 800) the offset is about 141 long, so it is cut back to length 1,
    // about 0.707 on each axis.
    const Step steps[] = {
        {{350, 700}, {0.5f, 0}, "half right"},
        {{300, 640}, {0, 0.6f}, "canvas y down is stick up"},
        {{900, 700}, {1, 0}, "clamped to the radius"},
        {{400, 800}, {0.70710678f, -0.70710678f}, "diagonal clamped to the circle"},
        {{-50, 700}, {-1, 0}, "dragged off the area and the canvas"},
    };
    ui().PointerDown(3, steps[0].at);
    for (const Step& s : steps) {
        ui().PointerMove(3, s.at);
        ExpectNear(stick->Value(), s.value, s.what);
        ExpectNear(Input(), s.value, s.what);
    }
    EXPECT_TRUE(stick->Held());
    // The last step pulled far beyond the radius, so the knob rests on the rim.
    EXPECT_NEAR(stick->KnobOffset().Length(), 100, 1e-3f);
    ui().PointerUp(3, {-50, 700});
    EXPECT_FALSE(stick->Held());
    ExpectNear(Input(), {0, 0}, "released");
    ExpectNear(stick->KnobOffset(), {0, 0}, "knob recentred");

    // Floating: the base is where the thumb came down, so that point reads 0.
    stick->SetFloating(true);
    ui().PointerDown(3, {150, 550});
    ExpectNear(Input(), {0, 0}, "floating press");
    // 50 pixels right of where the thumb came down, over the radius of 100, gives 0.5; measured
    // from the fixed centre it would be a full push left.
    ui().PointerMove(3, {200, 550});
    ExpectNear(Input(), {0.5f, 0}, "floating drag");
    ui().PointerUp(3, {200, 550});
}

TEST_F(JoystickFixture, OneFingerHoldsTheStickWhileAnotherTapsAButton) {
    ui().PointerDown(0, {300, 700});
    ui().PointerMove(0, {380, 700});
    ExpectNear(Input(), {0.8f, 0}, "finger 0 on the stick");

    ui().PointerDown(1, {1700, 900});
    EXPECT_TRUE(fire->IsPressed());
    // Moving finger 0 while finger 1 is down shows that each pointer id keeps its own control.
    ui().PointerMove(0, {400, 700});  // the stick keeps tracking its own finger
    ui().PointerUp(1, {1700, 900});
    EXPECT_EQ(hud->fires, 1);
    EXPECT_TRUE(stick->Held());
    ExpectNear(Input(), {1, 0}, "stick still held after finger 1 lifts");

    // A second finger on a held stick does not steal it, and its lifting leaves the stick alone.
    ui().PointerDown(1, {300, 600});
    ui().PointerUp(1, {300, 600});
    // The stick goes on belonging to the first finger, though the second came down within its
    // area.
    EXPECT_EQ(stick->PointerId(), 0);
    ExpectNear(Input(), {1, 0}, "second finger on the stick");

    ui().PointerUp(0, {400, 700});
    ExpectNear(Input(), {0, 0}, "finger 0 lifts");
}

TEST_F(JoystickFixture, ControlsHiddenMidPressLetGo) {
    ui().PointerDown(0, {400, 700});
    ui().PointerDown(1, {1700, 900});
    stick->gameObject().SetActive(false);
    fire->gameObject().SetActive(false);
    ExpectNear(Input(), {0, 0}, "stick hidden under the thumb");
    EXPECT_FALSE(fire->IsPressed());
    // Shown again before the finger lifts: hiding has already cancelled the press, so the release
    // must not click.
    fire->gameObject().SetActive(true);
    ui().PointerUp(1, {1700, 900});
    EXPECT_EQ(hud->fires, 0);
    EXPECT_FALSE(ui().PointerHolds(0));

    // Destroyed while held: the pointer record must not outlive the control.
    stick->gameObject().SetActive(true);
    // Pointer 0 goes down again with no release in between, as hiding the stick already freed it.
    ui().PointerDown(0, {400, 700});
    // The stick pointer must not be used from here on; what follows goes through the pointer id
    // alone.
    f.world().Destroy(stick->gameObject());
    f.Frames(1);
    ui().PointerMove(0, {300, 700});
    ui().PointerUp(0, {300, 700});
    EXPECT_FALSE(ui().PointerHolds(0));
}

TEST_F(JoystickFixture, SteadyPointerHandlingDoesNotAllocate) {
    auto round = [&] {
        ui().PointerDown(0, {300, 700});
        ui().PointerDown(1, {1700, 900});
        for (int i = 0; i < 20; ++i) {
            // The drag ends 190 pixels out, past the radius, so clamping is part of the measured
            // work.
            ui().PointerMove(0, {300.0f + 10.0f * static_cast<float>(i), 700});
            ui().PointerMove(1, {1700, 900.0f + static_cast<float>(i)});
        }
        ui().PointerUp(1, {1700, 900});
        ui().PointerUp(0, {300, 700});
        (void)ui().DrawOrder();
    };
    // A first round lets buffers reach their working size; the second, identical one is what gets
    // counted.
    round();
    uint64_t before = testing_support::AllocationCount();
    round();
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    // One click per round, which shows that the presses were really handled while allocations were
    // counted.
    EXPECT_EQ(hud->fires, 2);
}

TEST(UiInspectTest, GraphicsPublishTheirFields) {
    testing_support::EngineFixture f;
    Image* image = nullptr;
    Text* text = nullptr;
    f.Load([&](World& w) {
        GameObject& o = w.CreateObject("Warning");
        // Half alpha is 127.5 of 255 and is written as 80 in hex, which is 128. No RectTransform
        // is needed, since publishing fields does not depend on layout.
        image = &o.AddComponent<Image>("hud/dynamite.svg", Color{1, 0, 0, 0.5f});
        text = &o.AddComponent<Text>("00:09", 48, Color{0, 1, 0, 1});
        text->SetAlignment(TextAlign::Right, TextVAlign::Bottom);
    });
    EXPECT_EQ(Read(*image, "sprite"), "hud/dynamite.svg");
    EXPECT_EQ(Read(*image, "color"), "#ff000080");
    EXPECT_EQ(Read(*image, "alpha"), "0.5");
    EXPECT_EQ(Read(*text, "text"), "00:09");
    EXPECT_EQ(Read(*text, "color"), "#00ff00ff");
    EXPECT_EQ(Read(*text, "align"), "right");
    EXPECT_EQ(Read(*text, "raycastTarget"), "false");

    Color c;
    // Upper-case digits are accepted, and formatting writes them back in lower case.
    EXPECT_TRUE(ParseColorHex("#FF000080", c));
    EXPECT_EQ(FormatColorHex(c).View(), "#ff000080");
    EXPECT_TRUE(ParseColorHex("#336699", c));
    // Six digits carry no alpha, so the colour comes out opaque.
    EXPECT_FLOAT_EQ(c.a, 1);
    // In turn: no hash, too few digits, letters that are not hex, and too many digits.
    for (const char* bad : {"ff0000", "#ff00", "#ff00zz", "#ff0000ff00"})
        EXPECT_FALSE(ParseColorHex(bad, c)) << bad;
}

}  // namespace
}  // namespace engine
