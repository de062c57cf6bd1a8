#include "engine/ui/focus_navigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using D = NavDirection;
constexpr size_t kNone = focus::kNone;

// Layouts named by what they show. Rects are canvas pixels, top-left corner first.
// A column of three, as the menu's buttons stand.
const std::vector<Rect> kColumn{{800, 100, 300, 120}, {800, 300, 300, 120}, {800, 500, 300, 120}};
// Two rows of two, the lower row offset a little to the right, given out of reading order.
const std::vector<Rect> kGrid{
    {1020, 620, 300, 120}, {600, 300, 300, 120}, {1000, 300, 300, 120}, {620, 620, 300, 120}};
// A wide card row above a row of two: like the store, cards over offers.
const std::vector<Rect> kStore{{100, 100, 400, 100}, {700, 100, 400, 100},  {1300, 100, 400, 100},
                               {650, 400, 300, 120}, {1400, 400, 300, 120}, {1800, 20, 100, 100}};
// Below, neither in line: one just off the column and far down, one nearer but far to the side.
const std::vector<Rect> kOffside{{800, 100, 200, 100}, {1010, 600, 200, 100}, {1500, 260, 200, 100}};

struct StepCase {
    const char* what;
    const std::vector<Rect>* layout;
    size_t from;
    D direction;
    size_t expected;
};

TEST(FocusNavigatorTest, StepsGoToTheNearestControlThatWayAndStopAtTheEdges) {
    const StepCase cases[] = {
        {"column: down", &kColumn, 0, D::Down, 1},
        {"column: down again", &kColumn, 1, D::Down, 2},
        {"column: up", &kColumn, 2, D::Up, 1},
        {"column: no wrap at the bottom", &kColumn, 2, D::Down, kNone},
        {"column: no wrap at the top", &kColumn, 0, D::Up, kNone},
        {"column: nothing to the side", &kColumn, 1, D::Right, kNone},
        {"grid: right along the top row", &kGrid, 1, D::Right, 2},
        {"grid: left along the bottom row", &kGrid, 0, D::Left, 3},
        {"grid: down keeps the column", &kGrid, 1, D::Down, 3},
        {"grid: down from the right keeps the column", &kGrid, 2, D::Down, 0},
        {"grid: up from the bottom right", &kGrid, 0, D::Up, 2},
        // From an offer, right goes to the other offer on its row, not the nearer card above it.
        {"store: right stays on the row", &kStore, 3, D::Right, 4},
        {"store: up from an offer to the card over it", &kStore, 3, D::Up, 1},
        {"store: up from the right offer", &kStore, 4, D::Up, 2},
        {"store: down from the middle card, to the offer under it", &kStore, 1, D::Down, 3},
        {"store: right from the last card to the corner close", &kStore, 2, D::Right, 5},
        // Nothing in line: distance sideways counts double, so the one nearly below wins.
        {"offside: down prefers nearly below", &kOffside, 0, D::Down, 1},
        {"from out of range", &kColumn, 7, D::Down, kNone},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(focus::Step(*c.layout, c.from, c.direction), c.expected) << c.what;
}

TEST(FocusNavigatorTest, FirstIsTopLeftByRowsWhateverTheListOrder) {
    EXPECT_EQ(focus::First(kColumn), 0u);
    // The top row's left control, though it is second in the list.
    EXPECT_EQ(focus::First(kGrid), 1u);
    // Rows go by overlapping heights: the corner close sits higher than the cards but overlaps
    // their row, so the left card still reads first.
    EXPECT_EQ(focus::First(kStore), 0u);
    EXPECT_EQ(focus::First(std::vector<Rect>{}), kNone);
}

TEST(FocusNavigatorTest, TiesGoToTheControlReadFirst) {
    // Two controls exactly as far below, either side: the left one, in either list order.
    const std::vector<Rect> a{{800, 100, 200, 100}, {500, 400, 200, 100}, {1100, 400, 200, 100}};
    const std::vector<Rect> b{{800, 100, 200, 100}, {1100, 400, 200, 100}, {500, 400, 200, 100}};
    EXPECT_EQ(focus::Step(a, 0, D::Down), 1u);
    EXPECT_EQ(focus::Step(b, 0, D::Down), 2u);
}

}  // namespace
}  // namespace engine
