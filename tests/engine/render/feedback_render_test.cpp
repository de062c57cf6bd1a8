// Feedback drawn over the world and nothing else: a skeleton's hit flash, the camera's shake and
// the rising world texts, read back from software-rendered frames.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_texts.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "render_fixture.h"
#include "support/alloc_counter.h"

namespace engine {
namespace {

using namespace render_testing;

using FeedbackRenderTest = RenderFixture;

// A red picture upright on the root, the same picture turned on a tilted bone to its left (drawn
// as geometry), and a blue box to its right.
SkeletonLoadResult FlashFigure() {
    return ParseSkeletonData(R"({
        "bones": [{"name": "root"}, {"name": "tilted", "parent": "root", "x": -1.5, "rotation": 30}],
        "slots": [{"name": "picture", "bone": "root", "attachment": "t/red.svg"},
                  {"name": "turned", "bone": "tilted", "attachment": "t/red.svg"},
                  {"name": "box", "bone": "root", "shape": {"type": "rect", "x": 1.5, "w": 1, "h": 1, "color": "#0000ff"}}]
    })",
                             "test");
}

TEST_F(FeedbackRenderTest, AHitFlashesEveryPartWhiteAndFadesBackLeavingTheTintAlone) {
    const SkeletonLoadResult data = FlashFigure();
    ASSERT_TRUE(data) << data.error;
    SkeletonAnimation* figure = nullptr;
    Show([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        figure = &w.CreateObject("Gunman").AddComponent<SkeletonAnimation>(data.data);
    });
    const Rgba8 kWhite{255, 255, 255, 255};
    EXPECT_EQ(At(960, 540), kRed);
    const Color tint = figure->Tint();

    // His silhouettes were made with his first drawing: the hit rasterizes nothing.
    const uint64_t rasters = renderer->Get().Sprites().Rasterizations();
    figure->Flash(0.2f);
    const uint64_t heap = testing_support::ThisThreadAllocationCount();
    renderer->Draw();
    if (testing_support::kSteadyFramesAreAllocationFree) {
        EXPECT_EQ(testing_support::ThisThreadAllocationCount(), heap);
    }
    EXPECT_EQ(renderer->Get().Sprites().Rasterizations(), rasters);
    EXPECT_EQ(At(960, 540), kWhite);
    EXPECT_EQ(At(810, 540), kWhite);
    EXPECT_EQ(At(1110, 540), kWhite);

    figure->AdvanceAnimation(0.1f);  // half way: half white over the part's own colour
    renderer->Draw();
    const Rgba8 half = At(960, 540);
    EXPECT_EQ(half.r, 255);
    EXPECT_NEAR(half.g, 128, 3);
    EXPECT_NEAR(At(1110, 540).r, 128, 3);

    figure->AdvanceAnimation(0.15f);
    renderer->Draw();
    EXPECT_EQ(figure->FlashAmount(), 0);
    EXPECT_EQ(At(960, 540), kRed);
    EXPECT_EQ(At(810, 540), kRed);
    EXPECT_EQ(At(1110, 540), kBlue);
    const Color after = figure->Tint();
    EXPECT_EQ(after.r, tint.r);
    EXPECT_EQ(after.a, tint.a);
}

TEST_F(FeedbackRenderTest, AShakeMovesOnlyThePictureAndDiesAway) {
    Camera* camera = nullptr;
    Show([&](World& w) {
        camera = &w.CreateObject("Cam").AddComponent<Camera>();
        GameObject& box = w.CreateObject("Box");
        box.AddComponent<SpriteRenderer>("t/red.svg", Vector2{0.2f, 0.2f});
    });
    EXPECT_EQ(At(960, 540), kRed);
    camera->Shake(0.5f, 0.4f);
    camera->AdvanceAnimation(0.02f);
    const Vector2 offset = camera->DrawOffset();
    ASSERT_GT(std::fabs(offset.x), 0.05f);
    renderer->Draw();
    // The box is 20 px wide: shaken by more than that, the centre shows the sky.
    EXPECT_EQ(At(960, 540), Background());
    EXPECT_EQ(At(960 - static_cast<int>(offset.x * 100), 540 + static_cast<int>(offset.y * 100)), kRed);
    EXPECT_EQ(camera->transform().Position().x, 0) << "the camera's object stays where it is";
    EXPECT_EQ(camera->WorldToCanvas({0, 0, 0}).x, 960);

    camera->AdvanceAnimation(0.4f);
    EXPECT_FALSE(camera->Shaking());
    renderer->Draw();
    EXPECT_EQ(At(960, 540), kRed);
}

TEST_F(FeedbackRenderTest, AWorldTextIsDrawnOverTheWorldRisingAndIsGoneAfterItsLife) {
    WorldTexts* texts = nullptr;
    Show([&](World& w) {
        GameObject& cam = w.CreateObject("Cam");
        cam.AddComponent<Camera>();
        texts = &cam.AddComponent<WorldTexts>();
        GameObject& wall = w.CreateObject("Wall");
        wall.transform().SetPosition({0, 0, -5});  // nearer than the text's object
        wall.AddComponent<SpriteRenderer>("t/blue.svg", Vector2{6, 6});
    });
    auto yellowRows = [&] {
        int top = -1, count = 0;
        for (int y = 200; y < 880; ++y)
            for (int x = 860; x < 1060; ++x) {
                const Rgba8 c = At(x, y);
                if (c.r > 200 && c.g > 200 && c.b < 120) {
                    if (top < 0) top = y;
                    ++count;
                    break;
                }
            }
        return std::pair{top, count};
    };
    EXPECT_EQ(yellowRows().second, 0);
    texts->Show("+100", {0, 0, 0}, {1, 1, 0, 1});
    renderer->Draw();
    const auto [startTop, startRows] = yellowRows();
    ASSERT_GT(startRows, 10) << "drawn over the wall in front of it";
    texts->AdvanceAnimation(0.4f);
    renderer->Draw();
    EXPECT_LT(yellowRows().first, startTop - 30) << "risen";
    texts->AdvanceAnimation(0.7f);
    EXPECT_EQ(texts->LiveCount(), 0);
    renderer->Draw();
    EXPECT_EQ(yellowRows().second, 0);
}

}  // namespace
}  // namespace engine
