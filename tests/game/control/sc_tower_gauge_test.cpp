// The floor counter and the tower gauge on a real tower: the line names the floor the agent counts
// himself on and the street, the marker goes down the shaft as he rides, the boss's floor is
// marked and dims once he is beaten, and a floor change takes nothing from the heap.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/control/sc_tower_gauge.h"
#include "support/alloc_counter.h"
#include "support/tour_play.h"

namespace {

using game::Sc_TowerGauge;

TEST(TowerGaugeLine, NamesTheRoofAndEveryFloorAgainstTheStreetAndNeverRunsOverItsBuffer) {
    struct Case {
        int floor, street;
        const char* line;
    };
    const Case cases[] = {
        {0, 16, "ROOF \u00b7 STREET 16"},
        {-1, 16, "ROOF \u00b7 STREET 16"},  // above the roof while he jumps there
        {7, 16, "FLOOR 7 \u00b7 STREET 16"},
        {30, 31, "FLOOR 30 \u00b7 STREET 31"},
        {16, 16, "FLOOR 16 \u00b7 STREET 16"},
    };
    std::array<char, 48> buffer{};
    for (const Case& c : cases) EXPECT_EQ(Sc_TowerGauge::FloorLine(c.floor, c.street, buffer), c.line);

    std::array<char, 9> small{};
    small.back() = 'x';
    EXPECT_EQ(Sc_TowerGauge::FloorLine(7, 16, small), "FLOOR 7 ");
    EXPECT_EQ(small.back(), '\0');
}

class TowerGaugeTest : public ::testing::Test {
protected:
    testing_support::TourPlay play;
    engine::World& w() { return play.e->GetWorld(); }
    const engine::Text& Line() {
        return *w().FindByPath("HUD/FloorPlate/Floor")->GetComponent<engine::Text>();
    }
    /// Where a marker sits on the canvas, its centre's height.
    float MarkerY(const char* path) {
        return w().FindByPath(path)->GetComponent<engine::RectTransform>()->Layout().CanvasRect().Center().y;
    }
    float ShaftTop() { return Shaft().y; }
    float ShaftHeight() { return Shaft().height; }
    engine::Rect Shaft() {
        return w()
            .FindByPath("HUD/Gauge/Shaft")
            ->GetComponent<engine::RectTransform>()
            ->Layout()
            .CanvasRect();
    }
};

TEST_F(TowerGaugeTest, TheCounterAndTheMarkerFollowEveryFloorChangeOfTheRide) {
    EXPECT_EQ(Line().GetText(), "ROOF \u00b7 STREET 7");
    EXPECT_FLOAT_EQ(MarkerY("HUD/Gauge/Shaft/Agent"), ShaftTop());
    // The boss's floor is marked from the start, five sevenths down.
    EXPECT_NEAR(MarkerY("HUD/Gauge/Shaft/Boss"), ShaftTop() + ShaftHeight() * 5 / 7, 0.01f);

    ASSERT_TRUE(play.RideToFirstFloor());
    ASSERT_EQ(play.p->_Floor, 1);
    EXPECT_EQ(Line().GetText(), "FLOOR 1 \u00b7 STREET 7");
    const float first = MarkerY("HUD/Gauge/Shaft/Agent");
    EXPECT_NEAR(first, ShaftTop() + ShaftHeight() / 7, 0.01f);

    ASSERT_TRUE(play.RideOneStopDown(1));
    ASSERT_EQ(play.p->_Floor, 2);
    EXPECT_EQ(Line().GetText(), "FLOOR 2 \u00b7 STREET 7");
    EXPECT_NEAR(MarkerY("HUD/Gauge/Shaft/Agent") - first, ShaftHeight() / 7, 0.01f);

    // And back up: the marker rises with him.
    play.Push(0, 1);
    ASSERT_TRUE(play.Until([&] { return play.StartStopped(0); }, 5));
    play.Frames(2);
    EXPECT_EQ(Line().GetText(), "FLOOR 1 \u00b7 STREET 7");
    EXPECT_FLOAT_EQ(MarkerY("HUD/Gauge/Shaft/Agent"), first);
}

TEST_F(TowerGaugeTest, TheBossMarkerDimsOnceHeIsBeatenAndOnlyThen) {
    const engine::Image* boss = w().FindByPath("HUD/Gauge/Shaft/Boss")->GetComponent<engine::Image>();
    play.Frames(2);
    const float standing = boss->GetColor().a;
    EXPECT_FLOAT_EQ(standing, 1);
    play.p->dieBoss = true;  // what his death tells the agent
    play.Frames(1);
    EXPECT_FLOAT_EQ(boss->GetColor().a, standing * 0.35f);
    EXPECT_TRUE(w().FindByPath("HUD/Gauge/Shaft/Boss")->ActiveInHierarchy());
}

TEST_F(TowerGaugeTest, AFloorChangeInSteadyPlayTakesNothingFromTheHeap) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    ASSERT_TRUE(play.RideToFirstFloor());
    // Once down and up, so every first-time pool of the ride has grown.
    ASSERT_TRUE(play.RideOneStopDown(1));
    play.Push(0, 1);
    ASSERT_TRUE(play.Until([&] { return play.StartStopped(0); }, 5));
    play.Frames(2);
    const uint64_t before = testing_support::AllocationCount();
    ASSERT_TRUE(play.RideOneStopDown(1));
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    EXPECT_EQ(Line().GetText(), "FLOOR 2 \u00b7 STREET 7");
}

TEST(TowerGaugeWithoutAnAgent, TheHudTestSceneShowsNeitherCounterNorGauge) {
    engine::Engine e(testing_support::QuietConfig());
    game::RegisterScenes(e);
    e.Scenes().LoadScene("HudTest");
    for (int i = 0; i < 3; ++i) e.RunFrame(1.0 / 60);
    ASSERT_NE(e.GetWorld().FindByPath("HUD/Gauge"), nullptr);
    EXPECT_FALSE(e.GetWorld().FindByPath("HUD/Gauge")->ActiveInHierarchy());
    EXPECT_FALSE(e.GetWorld().FindByPath("HUD/FloorPlate")->ActiveInHierarchy());
}

}  // namespace
