// The natural size an SVG part declares, which sizes every sprite drawn with size 0, and the
// cropped documents a picture larger than the screen is rasterized from, tile by tile.

#include <gtest/gtest.h>

#include "engine/render/sprite_cache.h"

namespace engine {
namespace {

TEST(SpriteCacheTest, NaturalSizeComesFromWidthHeightOrViewBox) {
    struct Case {
        const char* svg;
        Vector2 size;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80">)", {120, 80}},
        {R"(<svg width="64px" height='32px' viewBox="0 0 10 10">)", {64, 32}},
        {R"(<svg viewBox="0 0 200 100">)", {200, 100}},
        {R"(<svg viewBox="0,0,200,100" width="50">)", {50, 25}},      // height follows the box's aspect
        {R"(<svg stroke-width="3" viewBox="0 0 30 60">)", {30, 60}},  // not fooled by other "width"s
        {R"(<?xml version="1.0"?><svg width="100%" height="100%" viewBox="0 0 40 20">)", {40, 20}},
        {R"(<svg>)", {0, 0}},
        {"not a picture", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        Vector2 s = SpriteCache::DeclaredSize(c.svg);
        EXPECT_FLOAT_EQ(s.x, c.size.x);
        EXPECT_FLOAT_EQ(s.y, c.size.y);
    }
}

TEST(SpriteCacheTest, CropShowsARegionAndLeavesOutRectanglesFarOutsideIt) {
    const std::string svg =
        R"x(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" )x"
        R"x(viewBox="0 0 200 100" fill="#123456"><rect width="100" height="100" fill="#00ff00"/>)x"
        R"x(<rect x="150" y="0" width="50" height="10"/><g><rect x="190" width="5" height="5"/></g>)x"
        R"x(<rect x="190" y="90" width="5" height="5" transform="rotate(5)"/></svg>)x";
    const std::string crop = SpriteCache::Crop(svg, 0, 0, 60, 100, 30, 50);
    EXPECT_EQ(crop.rfind(R"x(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" fill="#123456" )x"
                         R"x(width="30" height="50" viewBox="0.000000 0.000000 60.000000 100.000000" )x"
                         R"x(preserveAspectRatio="none"><rect width="100")x",
                         0),
              0u)
        << crop;
    EXPECT_EQ(crop.find(R"x(x="150")x"), std::string::npos);  // wholly outside: left out
    // Inside a group or turned, a rectangle's box is not what it covers: kept.
    EXPECT_NE(crop.find(R"x(<g><rect x="190")x"), std::string::npos);
    EXPECT_NE(crop.find("rotate(5)"), std::string::npos);
    EXPECT_TRUE(SpriteCache::Crop("not a picture", 0, 0, 1, 1, 1, 1).empty());

    double box[4] = {};
    ASSERT_TRUE(SpriteCache::ViewBox(svg, box));
    EXPECT_EQ(box[2], 200);
    ASSERT_TRUE(SpriteCache::ViewBox(R"x(<svg width="40" height="30">)x", box));
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[3], 30);
    EXPECT_FALSE(SpriteCache::ViewBox("<svg>", box));
}

}  // namespace
}  // namespace engine
