// World drawing read back from software-rendered frames: depth order, facing, placement of
// skeleton parts, the placeholder for a missing part, and the letterboxed viewport.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "render_fixture.h"
#include "support/alloc_counter.h"

namespace engine {
namespace {

using namespace render_testing;

using WorldRenderTest = RenderFixture;

GameObject& Sprite(World& w, const char* part, Vector3 pos, Vector2 size = {1, 1}, int order = 0) {
    GameObject& o = w.CreateObject(part);
    o.transform().SetPosition(pos);
    o.AddComponent<SpriteRenderer>(std::string("t/") + part, size).SetOrderInLayer(order);
    return o;
}

// A 2-unit-wide figure on his root, green on his left half and yellow on his right, like halves.svg.
SkeletonLoadResult TwoHalvesFigure() {
    return ParseSkeletonData(R"({
        "bones": [{"name": "root"}],
        "slots": [{"name": "front", "bone": "root", "shape": {"type": "rect", "x": -0.5, "w": 1, "h": 1, "color": "#00ff00"}},
                  {"name": "back", "bone": "root", "shape": {"type": "rect", "x": 0.5, "w": 1, "h": 1, "color": "#ffff00"}}]
    })",
                             "test");
}

TEST_F(WorldRenderTest, FartherDepthIsDrawnFirstThenOrderInLayerThenCreation) {
    struct Case {
        float redZ, blueZ;
        int redOrder, blueOrder;
        Rgba8 onTop;
        float redNearer = 0;  // drawn nearer than it stands, as a bar over a wall
    };
    const Case cases[] = {
        {0, 5, 0, 0, kRed},          // blue is farther
        {5, 0, 0, 0, kBlue},         // red is farther, though created first
        {2, 2, 1, 0, kRed},          // same depth: the higher order-in-layer wins
        {2, 2, 0, 3, kBlue},         //
        {-1, -1, 0, 0, kBlue},       // a full tie: the later object is on top
        {0, -6, 0, 0, kRed, 8},      // behind blue, but drawn 8 nearer
        {0, -6, 5, 0, kBlue, 5},     // 5 nearer is not yet past blue
        {-6, -6, 0, 3, kRed, 0.5f},  // nearer beats order-in-layer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "red z " << c.redZ << " blue z " << c.blueZ << " red nearer " << c.redNearer);
        Show([&](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>();
            Sprite(w, "red.svg", {0, 0, c.redZ}, {1, 1}, c.redOrder)
                .GetComponent<SpriteRenderer>()
                ->SetDrawNearer(c.redNearer);
            Sprite(w, "blue.svg", {0.3f, 0, c.blueZ}, {1, 1}, c.blueOrder);
        });
        EXPECT_EQ(At(960 + 10, 540), c.onTop);
        EXPECT_EQ(At(960 - 40, 540), kRed);   // only red reaches here
        EXPECT_EQ(At(960 + 70, 540), kBlue);  // only blue reaches here
    }
}

TEST_F(WorldRenderTest, CameraCentresItsObjectAndFillsTheBackground) {
    Show([](World& w) {
        GameObject& cam = w.CreateObject("Cam");
        cam.transform().SetPosition({3, 2, -10});
        cam.AddComponent<Camera>(Color{0, 0, 0.5f, 1});
        Sprite(w, "red.svg", {3, 2, 0});
        Sprite(w, "blue.svg", {4, 2, 0});  // one unit to the right: 100 px
    });
    EXPECT_EQ(At(960, 540), kRed);
    EXPECT_EQ(At(1060, 540), kBlue);
    EXPECT_EQ(At(300, 300), (Rgba8{0, 0, 128, 255}));
}

TEST_F(WorldRenderTest, YawSquashesAndMirrorsAndRollRotates) {
    // halves.svg is 2×1 units: green on its left, yellow on its right.
    struct Case {
        Vector3 euler;
        int leftX, rightX;  // canvas columns sampled on the middle row
        Rgba8 left, right;
    };
    const Case cases[] = {
        {{0, 0, 0}, 960 - 50, 960 + 50, kGreen, kYellow},              // faces left, as drawn
        {{0, 180, 0}, 960 - 50, 960 + 50, kYellow, kGreen},            // turned round: mirrored
        {{0, 55, 0}, 960 - 80, 960 + 80, Background(), Background()},  // ajar: cos 55° ≈ 0.57 wide
        {{0, 55, 0}, 960 - 40, 960 + 40, kGreen, kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.euler.y);
        Show([&](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>();
            Sprite(w, "halves.svg", {0, 0, 0}, {0, 0}).transform().SetEulerAngles(c.euler);
        });
        EXPECT_EQ(At(c.leftX, 540), c.left);
        EXPECT_EQ(At(c.rightX, 540), c.right);
    }
}

TEST_F(WorldRenderTest, ACharacterTurningIsNeverDrawnThinnerThanAQuarterOfHisWidth) {
    const SkeletonLoadResult data = TwoHalvesFigure();
    ASSERT_TRUE(data) << data.error;
    struct Case {
        float yaw;
        int width;  // drawn columns on the middle row, of 200 unturned
        Rgba8 left;
    };
    const Case cases[] = {
        {0, 200, kGreen},    {55, 115, kGreen},  // past the floor a turn squashes by cos as ever
        {80, 50, kGreen},    {89, 50, kGreen},
        {91, 50, kYellow},   {100, 50, kYellow},  // the other side: the turn reads as a flip
        {180, 200, kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        Show([&](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>();
            GameObject& agent = w.CreateObject("Agent");
            agent.transform().SetEulerAngles({0, c.yaw, 0});
            agent.AddComponent<SkeletonAnimation>(data.data);
        });
        int first = -1, last = -1;
        for (int x = 700; x < 1220; ++x)
            if (At(x, 540) != Background()) {
                if (first < 0) first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        EXPECT_NEAR(last - first + 1, c.width, 2);
        EXPECT_EQ(At(first + 2, 540), c.left);
    }
}

TEST_F(WorldRenderTest, ASkeletonsDrawPlacementShiftsAndMirrorsOnlyItsDrawing) {
    const SkeletonLoadResult data = TwoHalvesFigure();
    ASSERT_TRUE(data) << data.error;
    struct Case {
        float yaw;
        SkeletonAnimation::DrawPlacement placed;
        Rgba8 at910, at1010, at1110;  // on the middle row; the object stands at 960
    };
    const Case cases[] = {
        {0, {{0, 0}, false}, kGreen, kYellow, Background()},
        {0, {{1, 0}, false}, Background(), kGreen, kYellow},   // a unit to the right
        {0, {{0, 0}, true}, kYellow, kGreen, Background()},    // mirrored about where he stands
        {180, {{0, 0}, true}, kGreen, kYellow, Background()},  // turned and mirrored: as drawn
        {180, {{-1, 0}, false}, kGreen, Background(), Background()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " shift " << c.placed.offset.x << " mirrored "
                                        << c.placed.mirrored);
        GameObject* agent = nullptr;
        Show([&](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>();
            agent = &w.CreateObject("Agent");
            agent->transform().SetEulerAngles({0, c.yaw, 0});
            agent->AddComponent<SkeletonAnimation>(data.data).SetDrawPlacement(c.placed);
        });
        EXPECT_EQ(At(910, 540), c.at910);
        EXPECT_EQ(At(1010, 540), c.at1010);
        EXPECT_EQ(At(1110, 540), c.at1110);
        EXPECT_EQ(agent->transform().Position().x, 0) << "the object stays where it stands";
    }
}

TEST_F(WorldRenderTest, ParentTurnAndRollReachTheChild) {
    Show([](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        GameObject& parent = w.CreateObject("Agent");
        parent.transform().SetEulerAngles({0, 180, 0});
        GameObject& child = Sprite(w, "halves.svg", {0, 0, 0}, {0, 0});
        child.transform().SetParent(&parent.transform());
        child.transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise, then mirrored
        child.transform().SetLocalPosition({1, 0, 0});      // mirrored: one unit to the LEFT
    });
    // Rolled 90° the left (green) half points down; the parent's mirror does not change that.
    EXPECT_EQ(At(860, 540 + 60), kGreen);
    EXPECT_EQ(At(860, 540 - 60), kYellow);
}

TEST_F(WorldRenderTest, ShapesAndSkeletonPartsFollowTheObject) {
    auto data = ParseSkeletonData(R"({
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
        "slots": [{"name": "hand", "bone": "arm", "shape": {"type": "rect", "w": 0.4, "h": 0.4, "color": "#ff0000"}},
                  {"name": "ball", "bone": "root", "shape": {"type": "circle", "radius": 0.3, "color": "#0000ff"}}]
    })",
                                  "test");
    ASSERT_TRUE(data) << data.error;
    Show([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        GameObject& agent = w.CreateObject("Agent");
        agent.transform().SetPosition({0, 2, 0});
        agent.transform().SetEulerAngles({0, 180, 0});  // facing right: the arm swings to the other side
        agent.AddComponent<SkeletonAnimation>(data.data);
        GameObject& floor = w.CreateObject("Floor");
        floor.transform().SetPosition({0, -2, 0});
        floor.AddComponent<ShapeRenderer>(ShapeKind::Rect, Vector2{4, 0.5f}, Color{0, 1, 0, 1});
        GameObject& lamp = w.CreateObject("Lamp");
        lamp.transform().SetPosition({-5, 0, 0});
        lamp.AddComponent<ShapeRenderer>(ShapeKind::Ellipse, Vector2{1, 1}, Color{1, 1, 0, 1});
    });
    EXPECT_EQ(At(960 - 100, 340), kRed);  // the hand, mirrored to x = -1
    EXPECT_EQ(At(960 + 100, 340), Background());
    EXPECT_EQ(At(960, 340), kBlue);         // the ball on the root
    EXPECT_EQ(At(960 + 190, 740), kGreen);  // the floor, 4 units wide
    EXPECT_EQ(At(960 + 210, 740), Background());
    EXPECT_EQ(At(460, 540), kYellow);                 // the lamp's centre
    EXPECT_EQ(At(460 + 45, 540 - 45), Background());  // its corner is cut off: an ellipse
}

TEST_F(WorldRenderTest, MissingOrBrokenPartDrawsMagentaAndIsReportedOnce) {
    for (const char* part : {"nowhere.svg", "broken.svg"}) {
        SCOPED_TRACE(part);
        uint64_t mark = f.e.GetLog().NextIndex();
        Show([&](World& w) { Sprite(w, part, {0, 0, 0}); });
        renderer->Draw();
        renderer->Draw();
        EXPECT_EQ(At(960, 540), kMagenta);
        auto lines = f.e.GetLog().Since(mark);
        int mentions = 0;
        for (const auto& l : lines) mentions += l.find(part) != std::string::npos;
        EXPECT_EQ(mentions, 1);
    }
}

TEST_F(WorldRenderTest, PictureLargerThanTheScreenIsDrawnFromTheTilesOnScreen) {
    // halves.svg stretched to 40×30 units, 4000×3000 px: green left of x = 0, yellow right of it.
    struct Case {
        float yaw;
        Rgba8 left, right;
    };
    for (const Case& c : {Case{0, kGreen, kYellow}, Case{180, kYellow, kGreen}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        Show([&](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>();
            Sprite(w, "halves.svg", {0, 0, 0}, {40, 30}).transform().SetEulerAngles({0, c.yaw, 0});
        });
        for (int y : {2, 300, 540, 1077}) {
            EXPECT_EQ(At(958, y), c.left);
            EXPECT_EQ(At(961, y), c.right);
            EXPECT_EQ(At(2, y), c.left);
            EXPECT_EQ(At(1917, y), c.right);
        }
    }
    // Only the tiles that reach the screen, and once: 8 × 5 of the 16 × 12 of a picture 3000 px
    // tall whose top lies 960 px above the screen, then 8 × 6 of one 3050 px tall (985 px above).
    SpriteCache& sprites = renderer->Get().Sprites();
    uint64_t before = sprites.TileRasterizations();
    Show([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        Sprite(w, "halves.svg", {0, 0, 0}, {40, 30});
    });
    EXPECT_EQ(sprites.TileRasterizations() - before, 40u);
    before = sprites.TileRasterizations();
    renderer->Draw();
    EXPECT_EQ(sprites.TileRasterizations() - before, 0u);
    Show([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        Sprite(w, "halves.svg", {0, 0, 0}, {40, 30.5f});
    });
    EXPECT_EQ(sprites.TileRasterizations() - before, 48u);
}

// A tiled picture's fully covered tiles are copied without blending; the see-through band still
// shows what lies behind, and the whole picture faded still lets it through everywhere.
TEST_F(WorldRenderTest, TilesOfATallPictureHideOnlyWhatTheyCover) {
    // window.svg at 24 × 96 units, 2400 × 9600 px, its centre on the view's: the band, 2400 to 4800
    // px down the picture, spans the view's lower half (540 to 1080) and beyond.
    struct Case {
        float alpha;
        bool redSolid;  // the covered part shows pure red, else red and blue blended
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.alpha);
        Show([&](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>();
            Sprite(w, "blue.svg", {0, -5, 1}, {40, 1});  // behind, where the band is
            Sprite(w, "blue.svg", {0, 3, 1}, {40, 1});   // behind, where the picture is red
            Sprite(w, "window.svg", {0, -24, 0}, {24, 96})
                .GetComponent<SpriteRenderer>()
                ->SetColor({1, 1, 1, c.alpha});
        });
        EXPECT_EQ(At(960, 540 + 500), kBlue) << "seen through the band";
        EXPECT_EQ(At(960, 540 + 300), Background()) << "the background through the band";
        const Rgba8 covered = At(960, 540 - 300);  // the picture's red over the blue strip
        if (c.redSolid) {
            EXPECT_EQ(covered, kRed);
        } else {
            EXPECT_GT(covered.r, 80);
            EXPECT_GT(covered.b, 80) << "the strip shows through the faded picture";
        }
    }
}

TEST_F(WorldRenderTest, ViewRidingDownPastNewTilesTakesOverTexturesAndLooksAsIfDrawnAfresh) {
    // bands.svg at 24 × 96 units, 2400 × 9600 px: the view rides down 40 px a frame.
    GameObject* cam = nullptr;
    Show([&](World& w) {
        cam = &w.CreateObject("Cam");
        cam->AddComponent<Camera>();
        Sprite(w, "bands.svg", {0, 0, 0}, {24, 96});
    });
    SpriteCache& sprites = renderer->Get().Sprites();
    float y = 0;
    const auto step = [&] {
        y -= 0.4f;
        cam->transform().SetPosition({0, y, -10});
        renderer->Draw();
    };
    step();  // setting off: the pool grows to what any offset can show, once
    const uint64_t made = sprites.TileRasterizations();
    uint64_t heap = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const uint64_t before = testing_support::ThisThreadAllocationCount();
        step();
        heap += testing_support::ThisThreadAllocationCount() - before;
    }
    // 1600 px ridden: six or seven new rows of the nine columns on screen.
    EXPECT_GE(sprites.TileRasterizations() - made, 6u * 9u);
    if (testing_support::kSteadyFramesAreAllocationFree) {
        EXPECT_EQ(heap, 0u);
    }
    // The same frame from a cache that has made nothing before.
    OffscreenRenderer fresh(f.e, TestOptions());
    ASSERT_TRUE(fresh.Ok());
    fresh.Draw();
    int differing = 0;
    for (int py = 0; py < 1080; py += 3)
        for (int px = 0; px < 1920; px += 3) differing += !(fresh.PixelAt(px, py) == At(px, py));
    EXPECT_EQ(differing, 0);
    // The bands where they belong: the view's centre lies 1640 px below the picture's centre.
    EXPECT_EQ(At(1800, 540), kBlue);  // 6440 of 9600 px down: the third band
}

TEST(RenderViewportTest, CanvasIsLetterboxedIntoAnyTargetShape) {
    struct Case {
        int width, height;
        int barX, barY;        // a point that must be in a black bar (-1: no bars)
        int cornerX, cornerY;  // the canvas's top-left 100×100 image, sampled just inside
    };
    const Case cases[] = {
        {1920, 1080, -1, -1, 5, 5},
        {960, 540, -1, -1, 5, 5},
        {1000, 1000, 500, 100, 10, 230},  // bars above and below: canvas 1000×562 at y 219
        {2000, 500, 50, 250, 560, 10},    // bars at the sides: canvas 889×500 at x 556
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        testing_support::EngineFixture f;
        OffscreenRenderer r(f.e, TestOptions(), c.width, c.height);
        ASSERT_TRUE(r.Ok());
        f.Load([](World& w) {
            GameObject& o = w.CreateObject("Corner");
            o.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{0, 0}, Vector2{100, 100});
            o.AddComponent<Image>("", Color{1, 0, 0, 1});
        });
        r.Draw();
        if (c.barX >= 0) {
            EXPECT_EQ(r.PixelAt(c.barX, c.barY), (Rgba8{0, 0, 0, 255}));
        }
        EXPECT_EQ(r.PixelAt(c.cornerX, c.cornerY), kRed);
        EXPECT_EQ(r.PixelAt(c.width / 2, c.height / 2), Background());
        Rect vp = r.Get().Mapping().Viewport();
        EXPECT_NEAR(vp.width / vp.height, 16.0 / 9.0, 0.01);
    }
}

}  // namespace
}  // namespace engine
