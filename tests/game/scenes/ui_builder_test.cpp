/*
 * Builds small pieces of UI from JSON and checks the objects that come out, or the exact error
 * when the JSON is wrong. The fixture loads a scene holding a probe component, so that buttons and
 * sliders have something to bind to by type name and operation name. Tests then find the built
 * objects by ref, path or type, and press a button to see the probe count it. Refused input is
 * compared by its message, which starts with the file name and, for a bad field, goes on with the
 * path to it. The last tests hand over a list that is already parsed, with the file name and
 * starting path to use in messages.
 */
#include "game/scenes/ui_builder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/published.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "support/fixture.h"

namespace {

/// Something for controls to be bound to.
class Sc_UiProbe : public engine::Component {
public:
    int pressed = 0;
    int changed = 0;
    // The names given here are what the JSON must spell exactly in "operation" and
    // "onValueChanged". The error table uses BtnProbee and OnProbee, one letter too long, to show
    // that a near miss is refused while building and not left to fail on a press.
    void Inspect(engine::Inspector& in) override {
        in.Operation("BtnProbe", [this] { ++pressed; });
        in.Operation("OnProbe", [this] { ++changed; });
    }
};

// Keeps one world, one builder and one probe per test. Tests that expect many failures make their
// own builder for each case instead of using the shared one.
class UiBuilderTest : public ::testing::Test {
protected:
    // The target has to be in the scene before anything is built, because the builder looks it up
    // while reading a button or slider and reports "no active ..." if it finds none.
    void SetUp() override {
        f.Load([this](engine::World& w) { probe = &w.CreateObject("Target").AddComponent<Sc_UiProbe>(); });
    }
    // The file name is a label for error messages; the text to build comes from the first
    // argument, and no such file has to exist.
    bool Build(const std::string& json, std::string& error) {
        return builder.BuildText(json, "data/ui/test.json", error);
    }

    // Must stay declared above the builder: members are initialised in order of declaration, and
    // the builder's initialiser already calls f.world().
    testing_support::EngineFixture f;
    game::UiBuilder builder{f.world()};
    // Points at a component that belongs to the scene's object, so it is not deleted here. It is
    // null until SetUp has loaded the scene.
    Sc_UiProbe* probe = nullptr;
};

// One nested document carries layout, image, button, text and the starting flag together, so the
// test also shows that a child's settings land on the child and not on its parent.
TEST_F(UiBuilderTest, BuildsTheTreeWithLayoutGraphicsControlsAndStartingFlags) {
    std::string error;
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Panel", "ref": "panel", "active": false, "rect": {"stretch": true, "sort": 7},
         "image": {"color": "#10203080", "raycast": false},
         "children": [
           {"name": "Go", "ref": "go", "rect": {"anchor": [1, 0], "pivot": [1, 0], "pos": [-20, 30], "size": [200, 120]},
            "image": {"sprite": "ui/hud/btn_primary.svg"},
            "button": {"target": "Sc_UiProbe", "operation": "BtnProbe"},
            "children": [{"name": "Label", "ref": "label", "scale": [2, 2],
                          "text": {"value": "GO", "size": 60, "color": "#f4ead2", "align": "right", "valign": "top"}}]}
         ]}]})",
                      error))
        << error;

    // The ref finds the panel although it starts switched off.
    engine::GameObject* panel = builder.Ref("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->SortOrder(), 7);
    const engine::Image* dim = panel->GetComponent<engine::Image>();
    EXPECT_FALSE(dim->RaycastTarget());
    // The last two digits of the colour are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502. A six-digit colour has no such part.
    EXPECT_NEAR(dim->GetColor().a, 128 / 255.0f, 1e-4f);

    engine::GameObject* go = builder.Ref("go");
    EXPECT_EQ(&go->transform().Parent()->gameObject(), panel);
    EXPECT_EQ(go->GetComponent<engine::Image>()->Sprite(), "ui/hud/btn_primary.svg");
    panel->SetActive(true);
    // The panel stretches over the whole 1920-wide canvas, so anchor x 1 lies at 1920. Moving by
    // -20 puts the pivot at 1900, and as the pivot is the right edge, the left edge is 1900 - 200
    // = 1700. Vertically, anchor and pivot are both 0, which leaves the offset of 30.
    EXPECT_EQ(go->GetComponent<engine::RectTransform>()->CanvasRect(), (engine::Rect{1700, 30, 200, 120}));

    engine::Text* label = builder.RefText("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "GO");
    EXPECT_EQ(label->FontSize(), 60);
    EXPECT_EQ(label->Align(), engine::TextAlign::Right);
    EXPECT_EQ(label->VAlign(), engine::TextVAlign::Top);
    EXPECT_EQ(label->transform().LocalScale().x, 2.0f);

    // Goes the whole way from button to operation: the names in the JSON were resolved to the
    // probe, and the click raises its count.
    ASSERT_TRUE(go->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(probe->pressed, 1);
}

// Pins the full text of each message, so a change of wording in the builder has to be made here
// too. The path counts list entries from 0 and goes down through children, as in
// objects[0].children[0].text.colour.
TEST_F(UiBuilderTest, ErrorsNameTheFileAndTheField) {
    // Each row pairs a document with its whole error. Some slider rows rest on defaults: with min
    // and max absent the range is 0 to 100, so a value of 101 is refused. An empty range, such as
    // 10 to 10, is refused as well. A slider's target and its operation go together: giving either
    // one alone is an error, while leaving out both is allowed.
    const std::pair<const char*, const char*> table[] = {
        {R"({"panels": []})", "data/ui/test.json: panels: unknown field"},
        {R"({"objects": [{"rect": {}}]})", "data/ui/test.json: objects[0].name: missing"},
        {R"({"objects": [{"name": ""}]})", "data/ui/test.json: objects[0].name: must not be empty"},
        {R"({"objects": {"name": "A"}})", "data/ui/test.json: objects: expected a list"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "text": {"colour": "#fff"}}]}]})",
         "data/ui/test.json: objects[0].children[0].text.colour: unknown field"},
        {R"({"objects": [{"name": "A", "text": {"size": 0}}]})",
         "data/ui/test.json: objects[0].text.size: must be from 1 to 1080"},
        {R"({"objects": [{"name": "A", "rect": {"pos": [0, "top"]}}]})",
         "data/ui/test.json: objects[0].rect.pos[1]: expected a number"},
        {R"({"objects": [{"name": "A", "colour": "#fff"}]})",
         "data/ui/test.json: objects[0].colour: unknown field"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "rect": {"size": [10]}}]}]})",
         "data/ui/test.json: objects[0].children[0].rect.size: expected 2 numbers"},
        {R"({"objects": [{"name": "A", "rect": {"anchorMin": [0, 0]}}]})",
         "data/ui/test.json: objects[0].rect.anchorMax: missing; give both anchors"},
        {R"({"objects": [{"name": "A", "image": {"color": "red"}}]})",
         "data/ui/test.json: objects[0].image.color: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
        {R"({"objects": [{"name": "A", "text": {"align": "middle"}}]})",
         "data/ui/test.json: objects[0].text.align: expected one of \"left\", \"centre\", \"right\""},
        {R"({"objects": [{"name": "A", "button": {"target": "Sc_Nobody", "operation": "BtnProbe"}}]})",
         "data/ui/test.json: objects[0].button.target: no active Sc_Nobody in the scene"},
        {R"({"objects": [{"name": "A", "button": {"target": "Sc_UiProbe", "operation": "BtnProbee"}}]})",
         "data/ui/test.json: objects[0].button.operation: Sc_UiProbe has no operation BtnProbee"},
        {R"({"objects": [{"name": "A", "ref": "x"}, {"name": "B", "ref": "x"}]})",
         "data/ui/test.json: objects[1].ref: \"x\" is used twice"},
        {R"({"objects": [{"name": "A", "active": "no"}]})",
         "data/ui/test.json: objects[0].active: expected true or false"},
        {R"({"objects": [{"name": "A", "joystick": {"radius": -5}}]})",
         "data/ui/test.json: objects[0].joystick.radius: must be from 0 to 1080"},
        {R"({"objects": [{"name": "A", "joystick": {"size": 5}}]})",
         "data/ui/test.json: objects[0].joystick.size: unknown field"},
        {R"({"objects": [{"name": "A", "slider": {"min": 10, "max": 10}}]})",
         "data/ui/test.json: objects[0].slider.max: must be above min (10)"},
        {R"({"objects": [{"name": "A", "slider": {"value": 101}}]})",
         "data/ui/test.json: objects[0].slider.value: must be from 0 to 100"},
        {R"({"objects": [{"name": "A", "slider": {"step": 0}}]})",
         "data/ui/test.json: objects[0].slider.step: must be from 1 to 100"},
        {R"({"objects": [{"name": "A", "slider": {"onValueChanged": "OnProbe"}}]})",
         "data/ui/test.json: objects[0].slider.target: missing; the operation needs a target"},
        {R"({"objects": [{"name": "A", "slider": {"target": "Sc_UiProbe"}}]})",
         "data/ui/test.json: objects[0].slider.onValueChanged: missing"},
        {R"({"objects": [{"name": "A", "slider": {"target": "Sc_UiProbe", "onValueChanged": "OnProbee"}}]})",
         "data/ui/test.json: objects[0].slider.onValueChanged: Sc_UiProbe has no operation OnProbee"},
        {R"({"objects": [{"name": "A", "slider": {"knobColour": "#fff"}}]})",
         "data/ui/test.json: objects[0].slider.knobColour: unknown field"},
        {R"({"objects": [{"name": "A", "button": {"target": "Sc_UiProbe", "operation": "BtnProbe", "cancel": 1}}]})",
         "data/ui/test.json: objects[0].button.cancel: expected true or false"},
        {R"({"objects": [{"name": "A", "button": {"target": "Sc_UiProbe", "operation": "BtnProbe", "back": true}}]})",
         "data/ui/test.json: objects[0].button.back: unknown field"},
    };
    for (const auto& [json, message] : table) {
        // A new builder for each row keeps refs from one document away from the next, so "used
        // twice" can only come from the two objects within its own row.
        game::UiBuilder fresh(f.world());
        std::string error;
        EXPECT_FALSE(fresh.BuildText(json, "data/ui/test.json", error)) << json;
        EXPECT_EQ(error, message) << json;
    }
}

// Both flags are off unless given, and they are separate: Close is a way back without being the
// first focus. Two cancel buttons in one document are accepted.
TEST_F(UiBuilderTest, AButtonCanBeItsPanelsWayBackAndWhereTheFocusStarts) {
    std::string error;
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Plain", "ref": "plain", "button": {"target": "Sc_UiProbe", "operation": "BtnProbe"}},
        {"name": "Close", "ref": "close", "button": {"target": "Sc_UiProbe", "operation": "BtnProbe", "cancel": true}},
        {"name": "Resume", "ref": "resume",
         "button": {"target": "Sc_UiProbe", "operation": "BtnProbe", "cancel": true, "focus": true}}]})",
                      error))
        << error;
    // The expected flags by ref: one button with neither key, one with cancel alone and one with
    // both.
    const struct {
        const char* ref;
        bool cancel, focus;
    } expected[] = {{"plain", false, false}, {"close", true, false}, {"resume", true, true}};
    for (const auto& e : expected) {
        const auto* button = builder.Ref(e.ref)->GetComponent<engine::Button>();
        EXPECT_EQ(button->Cancel(), e.cancel) << e.ref;
        EXPECT_EQ(button->FocusFirst(), e.focus) << e.ref;
    }
}

// A given radius wins over the size: Fixed is 380 wide, half of which would be 190, yet it keeps
// its 130. Loose gives none and gets half of its shorter side, 300 / 2 = 150. Without the key a
// stick does not float.
TEST_F(UiBuilderTest, AJoystickTakesItsRadiusAndFloatingFlag) {
    std::string error;
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Fixed", "rect": {"size": [380, 380]}, "joystick": {"radius": 130}},
        {"name": "Loose", "rect": {"size": [400, 300]}, "joystick": {"floating": true}}]})",
                      error))
        << error;
    const auto sticks = f.world().FindObjectsOfType<engine::Joystick>();
    ASSERT_EQ(sticks.size(), 2u);
    for (const engine::Joystick* stick : sticks) {
        // Told apart by name, so the test does not depend on the order in which the world returns
        // the sticks.
        const bool fixed = stick->gameObject().Name() == "Fixed";
        EXPECT_EQ(stick->Radius(), fixed ? 130.0f : 150.0f) << "absent: half the shorter side";
        EXPECT_EQ(stick->Floating(), !fixed);
    }
}

// One slider sets nearly everything and the other nothing, so that both the reading of each key
// and its default are checked.
TEST_F(UiBuilderTest, ASliderTakesItsRangeValueStepColoursAndOperation) {
    std::string error;
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Volume", "rect": {"size": [600, 130]},
         "slider": {"target": "Sc_UiProbe", "onValueChanged": "OnProbe", "min": -10, "max": 30, "value": 20,
                    "step": 4, "fillColor": "#ff000080"}},
        {"name": "Plain", "rect": {"size": [600, 130]}, "slider": {}}]})",
                      error))
        << error;
    const auto* volume = f.world().FindByPath("Volume")->GetComponent<engine::Slider>();
    const auto* plain = f.world().FindByPath("Plain")->GetComponent<engine::Slider>();
    ASSERT_TRUE(volume && plain);
    EXPECT_EQ(volume->Min(), -10);
    EXPECT_EQ(volume->Max(), 30);
    // Taken as written. Counted from -10 in steps of 4 the nearest stops would be 18 and 22, so
    // the starting value is not pulled onto stops counted from the minimum.
    EXPECT_EQ(volume->Value(), 20);
    EXPECT_EQ(volume->Step(), 4);
    EXPECT_FLOAT_EQ(volume->FillColor().g, 0);
    // Hex 80 is 128 / 255, about 0.502, which is why the comparison with 0.5 needs the wider
    // tolerance.
    EXPECT_NEAR(volume->FillColor().a, 0.5f, 0.01f);
    // The type name in the JSON has been resolved to the probe component itself, not merely to its
    // object.
    EXPECT_EQ(volume->Target(), probe);
    EXPECT_EQ(probe->changed, 0) << "the starting value is not a change";
    // Absent: 0 to 100, starting full, with no operation.
    EXPECT_EQ(plain->Min(), 0);
    EXPECT_EQ(plain->Max(), 100);
    EXPECT_EQ(plain->Value(), 100);
    EXPECT_EQ(plain->Target(), nullptr);
}

// A file that cannot be opened is reported by returning false, with the path exactly as it was
// passed in and no field after it.
TEST_F(UiBuilderTest, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(builder.BuildFile("/nonexistent/ui/hud.json", error));
    EXPECT_EQ(error, "/nonexistent/ui/hud.json: cannot open file");
}

TEST_F(UiBuilderTest, BrokenJsonIsReportedWithTheParsersPosition) {
    std::string error;
    // Broken in two ways, a trailing comma and a list that is never closed, so the parser fails
    // before any field can be looked at.
    EXPECT_FALSE(Build(R"({"objects": [ {"name": "A",})", error));
    // A reverse search from position 0 can only match at the very start, so this compares the
    // beginning of the message. What follows is the JSON library's own wording and is left open.
    EXPECT_EQ(error.rfind("data/ui/test.json: invalid JSON: parse error at line 1", 0), 0u) << error;
}

// A level file carries its own controls; they are built from the parsed list where they sit, and
// errors point into the level file.
TEST_F(UiBuilderTest, ObjectsInsideAnotherFileAreNamedByTheirPathThere) {
    // The starting path "controls" takes the place that "objects" has in a UI file, and indexes
    // are added to it: the second child of the second control becomes controls[1].children[1]. The
    // first row also has a "floors" key beside the list, which causes no complaint because the
    // builder is handed the list alone.
    const std::pair<const char*, const char*> table[] = {
        {R"({"floors": 3, "controls": [
            {"name": "Fire", "ref": "fire", "button": {"target": "Sc_UiProbe", "operation": "BtnProbe"}},
            {"name": "Hints", "children": [{"name": "Down"}, {"name": "Up", "rect": {"size": [120]}}]}]})",
         "data/levels/building_test.json: controls[1].children[1].rect.size: expected 2 numbers"},
        {R"({"controls": [{"name": "Jump", "colour": "#ffffff"}]})",
         "data/levels/building_test.json: controls[0].colour: unknown field"},
        {R"({"controls": {"name": "Jump"}})", "data/levels/building_test.json: controls: expected a list"},
    };
    for (const auto& [text, message] : table) {
        // Every row must be valid JSON with a "controls" key: parse throws on bad text, and
        // reading a missing key from a const object is undefined.
        const nlohmann::json level = nlohmann::json::parse(text);
        game::UiBuilder fresh(f.world());
        std::string error;
        EXPECT_FALSE(fresh.BuildJson(level["controls"], "data/levels/building_test.json", "controls", error));
        EXPECT_EQ(error, message);
    }
}

// The counterpart of the error table above: a parsed list yields refs, rects and working buttons
// just as text does.
TEST_F(UiBuilderTest, ObjectsInsideAnotherFileAreBuiltLikeAFilesObjects) {
    const nlohmann::json level = nlohmann::json::parse(R"({"controls": [
        {"name": "Fire", "ref": "fire", "rect": {"anchor": [1, 1], "size": [150, 150]},
         "button": {"target": "Sc_UiProbe", "operation": "BtnProbe"}}]})");
    std::string error;
    ASSERT_TRUE(builder.BuildJson(level["controls"], "data/levels/building_test.json", "controls", error))
        << error;
    engine::GameObject* fire = builder.Ref("fire");
    ASSERT_NE(fire, nullptr);
    // With a single anchor point there is no stretch to add, so the size delta is the written size
    // itself.
    EXPECT_EQ(fire->GetComponent<engine::RectTransform>()->SizeDelta(), (engine::Vector2{150, 150}));
    // The click shows that controls from a level's list are bound to their target too, not just
    // laid out.
    ASSERT_TRUE(fire->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(probe->pressed, 1);
}

}  // namespace
