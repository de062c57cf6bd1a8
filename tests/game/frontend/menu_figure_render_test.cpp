// The menu as drawn: the translucent agent stands where nothing lit shows through him. Seen over a
// lit window or the tower's face, his see-through body read as a fault in the drawing.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data_directory.h"
#include "engine/render/offscreen_renderer.h"
#include "front_end_fixture.h"
#include "game/frontend/sc_splash.h"

namespace {

struct Box {
    int x, y, w, h;
    bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The backdrop is drawn at the canvas's own size, so its rectangles are canvas pixels: every lit
// window of the city, and the tower's face with its windows.
std::vector<Box> LitAreas() {
    std::ifstream in(engine::DataDirectory() / "sprites/ui/front/menu_bg.svg");
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    const std::regex rect(
        R"re(<rect x="(-?\d+)" y="(-?\d+)" width="(\d+)" height="(\d+)"[^>]*fill="(#f2c66d|#e9dcc0)")re");
    std::vector<Box> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
        out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    return out;
}

TEST(MenuFigureRenderTest, TheTranslucentAgentCoversNoLitWindowAndNotTheTower) {
    const std::vector<Box> lit = LitAreas();
    ASSERT_GT(lit.size(), 50u) << "the backdrop's lit windows and tower were found";

    testing_support::FrontEnd f;
    game::Sc_Splash::FirstRunSetUp(f.Store());
    f.Load("SceneMenu");
    f.Frames(2);
    engine::GameObject* figure = f.e.GetWorld().FindByPath("Figure");
    ASSERT_NE(figure, nullptr);

    engine::OffscreenRenderer with(f.e);
    ASSERT_TRUE(with.Ok()) << with.Error();
    with.Draw();
    figure->SetActive(false);
    engine::OffscreenRenderer without(f.e);
    without.Draw();

    // Where the two pictures differ is where he is drawn.
    int drawn = 0, overLit = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const engine::Rgba8 a = with.PixelAt(x, y), b = without.PixelAt(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            ++drawn;
            for (const Box& box : lit)
                if (box.Holds(x, y)) {
                    ++overLit;
                    break;
                }
        }
    EXPECT_GT(drawn, 2000) << "the figure is drawn";
    EXPECT_EQ(overLit, 0) << "pixels of the figure over a lit window or the tower";
}

}  // namespace
