// The canvas placement input and drawing share: where the canvas lands in windows of every shape,
// and that window and canvas points map back and forth through it.

#include "engine/canvas.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LetterboxTest, MapsWindowPointsIntoTheCentredCanvas) {
    struct Case {
        const char* name;
        int w, h;
        Rect viewport;
        Vector2 window, canvas;
    };
    const Case cases[] = {
        {"same shape", 1280, 720, {0, 0, 1280, 720}, {640, 360}, {960, 540}},
        {"wide: bars left and right", 2560, 1080, {320, 0, 1920, 1080}, {320, 0}, {0, 0}},
        {"wide: point in the left bar", 2560, 1080, {320, 0, 1920, 1080}, {100, 500}, {-220, 500}},
        {"tall: bars top and bottom", 1080, 1920, {0, 656.25f, 1080, 607.5f}, {1080, 960}, {1920, 540}},
        {"tall: point in the top bar", 1080, 1920, {0, 656.25f, 1080, 607.5f}, {540, 93.75f}, {960, -1000}},
    };
    for (const Case& c : cases) {
        Letterbox box(c.w, c.h);
        EXPECT_EQ(box.Viewport(), c.viewport) << c.name;
        Vector2 canvas = box.WindowToCanvas(c.window);
        EXPECT_NEAR(canvas.x, c.canvas.x, 1e-3f) << c.name;
        EXPECT_NEAR(canvas.y, c.canvas.y, 1e-3f) << c.name;
        Vector2 back = box.CanvasToWindow(canvas);
        EXPECT_NEAR(back.x, c.window.x, 1e-3f) << c.name;
        EXPECT_NEAR(back.y, c.window.y, 1e-3f) << c.name;
    }
    Vector2 minimised = Letterbox(0, 0).WindowToCanvas({0, 0});
    EXPECT_LT(minimised.x, 0);
}

}  // namespace
}  // namespace engine
