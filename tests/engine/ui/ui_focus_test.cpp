// UiSystem's keyboard and pad focus on small scenes: which controls it can reach, where it starts
// and returns to, what Submit and Back press, and how a pointer and a stick change it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/data/published.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"
#include "support/ui_elements.h"

namespace engine {
namespace {

using testing_support::Element;
using testing_support::ImageButton;
using testing_support::ModalPanel;

using D = NavDirection;

/// Counts presses by operation, and opens and closes the test's panel.
struct Menu : Component {
    std::vector<std::string> pressed;
    GameObject* panel = nullptr;
    void Inspect(Inspector& in) override {
        for (const char* op : {"Play", "Store", "Scores", "Rate", "Greyed", "Hidden", "Buy", "Watch"})
            in.Operation(op, [this, op] { pressed.emplace_back(op); });
        in.Operation("Open", [this] {
            pressed.emplace_back("Open");
            panel->SetActive(true);
        });
        in.Operation("Close", [this] {
            pressed.emplace_back("Close");
            panel->SetActive(false);
        });
    }
};

std::string NameOf(const RectTransform* r) {
    return r ? r->gameObject().Name() : "(none)";
}

// A menu like the game's: a name field top left, a column of buttons on the right (one greyed,
// one hidden), "Rate" low on the left; and a modal store panel over all of it, with two buys, a
// watch and a corner close that is its cancel control.
class FocusFixture : public ::testing::Test {
protected:
    testing_support::EngineFixture f;
    Menu* menu = nullptr;
    TextField* field = nullptr;
    GameObject* panel = nullptr;
    Button* greyed = nullptr;

    UiSystem& ui() { return f.e.Ui(); }

    void SetUp() override {
        f.Load([&](World& w) {
            menu = &w.CreateObject("Menu").AddComponent<Menu>();
            GameObject& canvas = w.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>().Stretch();
            GameObject& name = Element(w, "Name", &canvas, {100, 300, 600, 120});
            name.AddComponent<Image>();
            field = &name.AddComponent<TextField>();
            ImageButton(w, "Play", &canvas, {1300, 100, 500, 150}, *menu, "Open");
            ImageButton(w, "Hidden", &canvas, {1300, 280, 500, 120}, *menu, "Hidden")
                .gameObject()
                .SetActive(false);
            greyed = &ImageButton(w, "Greyed", &canvas, {1300, 420, 500, 120}, *menu, "Greyed");
            greyed->SetInteractable(false);
            ImageButton(w, "Scores", &canvas, {1300, 560, 500, 120}, *menu, "Scores");
            ImageButton(w, "Rate", &canvas, {100, 800, 400, 120}, *menu, "Rate");

            panel = &ModalPanel(w, "Store");
            ImageButton(w, "Close", panel, {1760, 40, 120, 120}, *menu, "Close").SetCancel(true);
            ImageButton(w, "BuyA", panel, {300, 300, 400, 150}, *menu, "Buy");
            ImageButton(w, "BuyB", panel, {1000, 300, 400, 150}, *menu, "Buy");
            ImageButton(w, "Watch", panel, {300, 600, 400, 150}, *menu, "Watch");
            menu->panel = panel;
            panel->SetActive(false);
        });
    }

    std::string Ring() {
        Rect r;
        return NameOf(ui().FocusRing(r));
    }
};

TEST_F(FocusFixture, StepsReachOnlyShownInteractableControlsAndStopAtTheEdges) {
    EXPECT_TRUE(ui().Navigating());
    EXPECT_EQ(Ring(), "(none)") << "no ring before a key is used";
    struct Step {
        D direction;
        const char* ring;
    };
    const Step steps[] = {
        {D::Down, "Play"},     // the first key only shows the ring, on the first in reading order
        {D::Down, "Scores"},   // past the hidden and the greyed-out controls
        {D::Right, "Scores"},  // the right edge: it stays
        {D::Left, "Name"},     // nothing in line to the left: the field is less far off sideways
        {D::Down, "Rate"},     // in line below the field, though Scores is nearer downwards
        {D::Left, "Rate"},     // the left edge
        {D::Down, "Rate"},     // the bottom: no wrap to the top
        {D::Up, "Name"},
        {D::Right, "Play"},  // neither in line: Play is less far off sideways than Scores
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(ui().Navigate(s.direction));
        EXPECT_EQ(Ring(), s.ring);
    }
    // A greyed-out control that comes back is reachable again.
    greyed->SetInteractable(true);
    ui().Navigate(D::Down);
    EXPECT_EQ(Ring(), "Greyed");
}

TEST_F(FocusFixture, APanelInFrontHoldsTheFocusAndBackReturnsItWhereItWas) {
    ui().Navigate(D::Down);
    ui().Navigate(D::Down);
    ASSERT_EQ(Ring(), "Scores");
    // Opened by a tap: the ring moves to the panel, on its first control that is not the close.
    panel->SetActive(true);
    EXPECT_EQ(Ring(), "BuyA");
    for (D d : {D::Right, D::Right, D::Down, D::Down, D::Left, D::Up, D::Up, D::Up}) ui().Navigate(d);
    // However it wanders, it stays on the panel: Scores behind it is never reached.
    EXPECT_EQ(Ring(), "Close");
    EXPECT_TRUE(ui().CanGoBack());
    EXPECT_TRUE(ui().Back());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Ring(), "Scores") << "back where the player was before the panel";
    // With no cancel control in reach, Back presses nothing.
    EXPECT_FALSE(ui().CanGoBack());
    EXPECT_FALSE(ui().Back());
    EXPECT_EQ(menu->pressed, (std::vector<std::string>{"Close"}));
}

TEST_F(FocusFixture, SubmitShowsTheRingFirstThenPressesOrStartsTyping) {
    EXPECT_TRUE(ui().Submit());
    EXPECT_TRUE(menu->pressed.empty()) << "a key with the ring hidden only shows it";
    EXPECT_EQ(Ring(), "Play");
    EXPECT_TRUE(ui().Submit());
    EXPECT_EQ(menu->pressed, (std::vector<std::string>{"Open"}));
    EXPECT_EQ(Ring(), "BuyA");
    ui().Back();
    ASSERT_EQ(Ring(), "Play");
    ui().Navigate(D::Left);
    ASSERT_EQ(Ring(), "Name");
    EXPECT_TRUE(ui().Submit());
    EXPECT_EQ(ui().FocusedField(), field);
    // Back from a panel ends the edit first, as a tap elsewhere does.
    panel->SetActive(true);
    EXPECT_TRUE(ui().Back());
    EXPECT_EQ(ui().FocusedField(), nullptr);
}

TEST_F(FocusFixture, TheControlMarkedToTakeTheFocusFirstDoesEvenWhenItIsTheCancel) {
    panel->transform().Find("Close")->gameObject().GetComponent<Button>()->SetFocusFirst(true);
    ui().Navigate(D::Down);
    panel->SetActive(true);
    EXPECT_EQ(Ring(), "Close");
}

TEST_F(FocusFixture, APointerHidesTheRingAndHoverMovesTheFocusUnseen) {
    ui().Navigate(D::Down);
    ASSERT_EQ(Ring(), "Play");
    const Vector2 onRate{300, 860}, onNothing{900, 1000};
    EXPECT_TRUE(ui().HoverMoves(onRate));
    EXPECT_FALSE(ui().HoverMoves(onNothing));
    EXPECT_FALSE(ui().HoverMoves({1550, 480})) << "a greyed-out control takes no focus";
    ui().HoverAt(onRate);
    EXPECT_EQ(Ring(), "Rate") << "the ring follows the mouse while it is shown";
    EXPECT_FALSE(ui().HoverMoves(onRate)) << "already there";
    // A click anywhere puts the player on the pointer: no ring until the next key.
    ui().PointerDown(-1, onNothing);
    ui().PointerUp(-1, onNothing);
    EXPECT_EQ(Ring(), "(none)");
    ui().HoverAt({1550, 620});
    EXPECT_EQ(Ring(), "(none)");
    ui().Navigate(D::Up);
    EXPECT_EQ(Ring(), "Scores") << "the key shows the ring where the mouse left the focus";
}

TEST(FocusPlayTest, AStickInReachMeansPlayUntilAPanelCoversIt) {
    testing_support::EngineFixture f;
    Menu* menu = nullptr;
    GameObject* pause = nullptr;
    f.Load([&](World& w) {
        menu = &w.CreateObject("Menu").AddComponent<Menu>();
        GameObject& canvas = w.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>().Stretch();
        Element(w, "Stick", &canvas, {100, 500, 400, 400}).AddComponent<Joystick>(100.0f);
        ImageButton(w, "Jump", &canvas, {1600, 800, 200, 200}, *menu, "Play");
        pause = &ModalPanel(w, "Pause");
        ImageButton(w, "Resume", pause, {700, 400, 500, 150}, *menu, "Close").SetCancel(true);
        menu->panel = pause;
        pause->SetActive(false);
    });
    UiSystem& ui = f.e.Ui();
    Rect r;
    EXPECT_FALSE(ui.Navigating());
    EXPECT_FALSE(ui.CanGoBack());
    ui.Navigate(D::Down);  // the ring is wanted, but play shows none
    EXPECT_EQ(ui.FocusRing(r), nullptr);
    pause->SetActive(true);
    EXPECT_TRUE(ui.Navigating());
    EXPECT_EQ(NameOf(ui.FocusRing(r)), "Resume") << "the only control: the cancel one it is";
    EXPECT_TRUE(ui.Back());
    EXPECT_FALSE(ui.Navigating());
    EXPECT_EQ(ui.FocusRing(r), nullptr);
    EXPECT_EQ(menu->pressed, (std::vector<std::string>{"Close"}));
}

TEST(FocusSliderTest, LeftAndRightMoveAFocusedSliderAndUpAndDownLeaveIt) {
    testing_support::EngineFixture f;
    Menu* menu = nullptr;
    Slider* volume = nullptr;
    Slider* greyed = nullptr;
    f.Load([&](World& w) {
        menu = &w.CreateObject("Menu").AddComponent<Menu>();
        GameObject& canvas = w.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>().Stretch();
        volume = &Element(w, "Volume", &canvas, {600, 200, 700, 100}).AddComponent<Slider>(0, 100);
        volume->SetStep(5);
        volume->SetValueQuietly(50);
        greyed = &Element(w, "Greyed", &canvas, {600, 400, 700, 100}).AddComponent<Slider>(0, 100);
        greyed->SetInteractable(false);
        ImageButton(w, "Done", &canvas, {700, 600, 500, 150}, *menu, "Play");
    });
    UiSystem& ui = f.e.Ui();
    Rect r;
    ui.Navigate(NavDirection::Down);
    ASSERT_EQ(NameOf(ui.FocusRing(r)), "Volume");
    const struct {
        NavDirection direction;
        int value;
        const char* ring;
    } steps[] = {
        {NavDirection::Right, 55, "Volume"}, {NavDirection::Left, 50, "Volume"},
        {NavDirection::Left, 45, "Volume"},  {NavDirection::Down, 45, "Done"},  // past the greyed-out slider
        {NavDirection::Right, 45, "Done"},   {NavDirection::Up, 45, "Volume"},
    };
    for (const auto& s : steps) {
        ui.Navigate(s.direction);
        EXPECT_EQ(volume->Value(), s.value);
        EXPECT_EQ(NameOf(ui.FocusRing(r)), s.ring);
    }
    EXPECT_FALSE(ui.Submit()) << "a slider has nothing to press";
    EXPECT_EQ(greyed->Value(), 100);
    EXPECT_TRUE(menu->pressed.empty());
}

TEST_F(FocusFixture, AVideoInFrontTakesTheKeysAndTheyCloseItOnceItCanBeClosed) {
    AdService& ads = f.e.Ads();
    ads.Initialize("test-app");
    ads.SetLoadDelay(0);
    RewardedVideoAd video = ads.CreateRewardedVideo("video-unit", {});
    video.LoadAd({});
    f.Frames(2);
    ASSERT_TRUE(video.IsLoaded());
    ui().Navigate(D::Down);
    video.Show();
    f.Frames(2);
    ASSERT_TRUE(ads.VideoInFront());
    EXPECT_TRUE(ui().Navigating());
    EXPECT_EQ(Ring(), "(none)") << "no ring over the video";
    EXPECT_FALSE(ui().Navigate(D::Down));
    EXPECT_TRUE(menu->pressed.empty());
    ASSERT_TRUE(f.Until([&] { return ads.VideoOverlay().closeShown; }, 60));
    EXPECT_TRUE(ui().Back());
    f.Frames(2);
    EXPECT_FALSE(ads.VideoInFront());
    EXPECT_TRUE(menu->pressed.empty()) << "the key closed the video and pressed nothing under it";
    EXPECT_EQ(Ring(), "Play");
}

TEST_F(FocusFixture, SteadyStepsAndRingReadsDoNotAllocate) {
    auto round = [&] {
        for (D d : {D::Down, D::Down, D::Left, D::Down, D::Up, D::Right}) ui().Navigate(d);
        Rect r;
        for (int i = 0; i < 5; ++i) (void)ui().FocusRing(r);
        (void)ui().Navigating();
        (void)ui().CanGoBack();
        (void)ui().HoverMoves({300, 860});
    };
    round();
    const uint64_t before = testing_support::AllocationCount();
    round();
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace engine
