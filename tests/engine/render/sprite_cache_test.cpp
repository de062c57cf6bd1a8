// The natural size an SVG part declares, which sizes every sprite drawn with size 0.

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

}  // namespace
}  // namespace engine
