// The canvas layers and whole frames: UI over the world, text, the pressed look, adverts, the
// screenshot file, the caches' reuse across frames, and a steady frame with no heap allocation.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ads/ad_service.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "render_fixture.h"
#include "support/alloc_counter.h"

namespace engine {
namespace {

using namespace render_testing;

using CanvasRenderTest = RenderFixture;

// Anchored at the canvas's corner with its pivot in the middle, so centre is a canvas pixel and
// size extends half to each side: {960, 540} with {100, 100} covers x 910 to 1010. The tests work
// out which pixels to read from this.
GameObject& UiBox(World& w, const char* name, Vector2 centre, Vector2 size) {
    GameObject& o = w.CreateObject(name);
    o.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0.5f, 0.5f}, centre, size);
    return o;
}

// Counts pixels in a half-open rectangle, x1 and y1 excluded, with all three colour channels above
// 200. White text counts, while pure red, green or blue does not, which lets the text test tell a
// recolour from a redraw.
int BrightPixels(const OffscreenRenderer& r, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba8 p = r.PixelAt(x, y);
            n += p.r > 200 && p.g > 200 && p.b > 200;
        }
    return n;
}

TEST_F(CanvasRenderTest, UiIsDrawnOverTheWorld) {
    Show([](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        GameObject& near = w.CreateObject("Near");
        near.transform().SetPosition({0, 0, -100});  // as near as the world gets
        near.AddComponent<SpriteRenderer>("t/red.svg", Vector2{3, 3});
        UiBox(w, "Panel", {960, 540}, {100, 100}).AddComponent<Image>("", Color{0, 1, 0, 1});
        UiBox(w, "Icon", {1100, 540}, {100, 100}).AddComponent<Image>("t/blue.svg");
    });
    EXPECT_EQ(At(960, 540), kGreen);
    EXPECT_EQ(At(1100, 540), kBlue);
    // The panel ends at x 1010 and the icon starts at 1050, so 1030 falls in the gap, where the
    // 300 px sprite (810 to 1110) must show. Without this check a world that was not drawn at all
    // would pass.
    EXPECT_EQ(At(1030, 540), kRed);
}

TEST_F(CanvasRenderTest, TextRendersGlyphsAndOnlyAgainWhenItChanges) {
    Text* text = nullptr;
    Show([&](World& w) {
        text = &UiBox(w, "Score", {960, 540}, {600, 120}).AddComponent<Text>("12345", 64, Color{1, 1, 1, 1});
    });
    // The rectangle is exactly the text's box: 600×120 around (960, 540). The count is kept as the
    // yardstick for the shorter text below.
    int lit = BrightPixels(*renderer, 660, 480, 1260, 600);
    EXPECT_GT(lit, 500);
    EXPECT_EQ(BrightPixels(*renderer, 0, 0, 600, 400), 0);

    // Taken after the first drawing, so the comparisons below count only what later changes cause.
    uint64_t renders = renderer->Get().Texts().Renders();
    text->SetColor({1, 0, 0, 1});  // colour is applied when drawing: no new texture
    f.Frames(1);
    renderer->Draw();
    EXPECT_EQ(renderer->Get().Texts().Renders(), renders);
    // Red glyphs have no green or blue to pass the threshold, so zero here shows that the new
    // colour reached the screen although no text was rendered again.
    EXPECT_EQ(BrightPixels(*renderer, 660, 480, 1260, 600), 0);

    // Changed again at once, it runs: set from the glyphs made when its size and tint first showed,
    // and drawn from their sheet as brightly as the whole text was.
    text->SetText("1");
    f.Frames(1);
    renderer->Draw();
    EXPECT_EQ(renderer->Get().Texts().Renders(), renders);
    EXPECT_GT(renderer->Get().Texts().Prepared(), 0u);
    // White again, because BrightPixels would count none of the red glyphs.
    text->SetColor({1, 1, 1, 1});
    text->SetText("11");
    f.Frames(1);
    renderer->Draw();
    EXPECT_EQ(renderer->Get().Texts().Renders(), renders);
    // Two glyphs must light less than the five of "12345" did, but more than an eighth of it; the
    // lower bound catches glyphs that are missing or drawn too dim.
    const int run = BrightPixels(*renderer, 660, 480, 1260, 600);
    EXPECT_GT(run, lit / 8) << "the glyphs of \"11\" are missing";
    EXPECT_LT(run, lit) << "more lit than \"12345\"";
    // Two lines are rendered whole.
    text->SetText("1\n2");
    f.Frames(1);
    renderer->Draw();
    EXPECT_EQ(renderer->Get().Texts().Renders(), renders + 1);
}

TEST_F(CanvasRenderTest, PressedButtonLooksSmallerAndDarker) {
    Button* button = nullptr;
    Show([&](World& w) {
        GameObject& o = UiBox(w, "Pause", {960, 540}, {200, 200});
        o.AddComponent<Image>("", Color{1, 1, 1, 1});
        button = &o.AddComponent<Button>();
    });
    Rgba8 up = At(960, 540);
    // The button spans x 860 to 1060, so 863 lies three pixels inside its left edge. Both samples
    // must be read before the next Draw, because At shows the latest picture.
    Rgba8 edge = At(960 - 97, 540);
    // No engine frame runs between the press and the drawing: the pressed look has to follow from
    // the button's state alone.
    f.e.Ui().PointerDown(0, {960, 540});
    ASSERT_TRUE(button->IsPressed());
    renderer->Draw();
    EXPECT_LT(At(960, 540).r, up.r);
    EXPECT_EQ(edge, (Rgba8{255, 255, 255, 255}));
    // White at first and background now: the left edge has moved in past x 863, so the button is
    // drawn at less than about 97% of its size.
    EXPECT_EQ(At(960 - 97, 540), Background());
}

TEST_F(CanvasRenderTest, JoystickDrawsItsKnobWhereTheThumbIs) {
    Show([](World& w) { UiBox(w, "Stick", {300, 800}, {300, 300}).AddComponent<Joystick>(100.0f); });
    // Read while the stick is at rest, to be compared with the same pixel once the knob has left
    // it.
    Rgba8 centreIdle = At(300, 800);
    f.e.Ui().PointerDown(0, {300, 800});
    // The thumb goes 100 px to the right, and the knob is then looked for at 390, just short of
    // the thumb.
    f.e.Ui().PointerMove(0, {400, 800});
    renderer->Draw();
    EXPECT_NE(At(390, 800), Background());  // knob pushed right
    EXPECT_NE(At(300, 800), centreIdle);    // and gone from the centre
}

// The slider in pure colours: filled up to the knob, the bare track after it, the knob's centre in
// its own colour, and nothing drawn outside the track's band.
TEST_F(CanvasRenderTest, SliderFillsUpToItsKnobAndShowsTheTrackBeyond) {
    Slider* slider = nullptr;
    Show([&](World& w) {
        // 600×120 centred on (960, 540): the track runs from x 720 to 1200.
        slider = &UiBox(w, "Volume", {960, 540}, {600, 120}).AddComponent<Slider>(0, 100);
        // The colours are track, fill and knob, in that order, as the checks below read them back.
        slider->SetColors({0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1});
        // A quarter of the 480 px track from 720 puts the knob at 720 + 120 = 840.
        slider->SetValueQuietly(25);  // the knob at x 840
    });
    EXPECT_EQ(At(760, 540), kRed) << "filled before the knob";
    EXPECT_EQ(At(1100, 540), kBlue) << "bare track after it";
    EXPECT_EQ(At(840, 540), kGreen) << "the knob";
    // y 580 is still inside the slider's box, which reaches down to 600, but 40 px below the
    // track's middle line.
    EXPECT_EQ(At(1100, 580), Background()) << "the track is a band, not the whole area";
    f.e.Ui().PointerDown(0, {1100, 540});
    renderer->Draw();
    // (1100 - 720) / 480 is 0.7917 of the range 0 to 100, which becomes the whole value 79. The
    // knob then sits at about x 1099, so the pixel at 1100 shows its colour.
    EXPECT_EQ(slider->Value(), 79);
    EXPECT_EQ(At(1000, 540), kRed) << "a press moves the fill with the knob";
    EXPECT_EQ(At(1100, 540), kGreen);
}

TEST_F(CanvasRenderTest, BannerAndVideoOverlayAreOnTop) {
    Show([](World& w) {
        // A green floor across the full width, y 920 to 1080, gives the banner a known colour to
        // cover.
        UiBox(w, "Floor", {960, 1000}, {1920, 160}).AddComponent<Image>("", Color{0, 1, 0, 1});
    });
    AdService& ads = f.e.Ads();
    BannerDrawState none = ads.Banner();
    ASSERT_FALSE(none.visible);
    // Bring the banner up through the service's own simulated flow.
    ads.Initialize("test-app");
    auto banner = ads.CreateBanner("test-banner", {});
    banner.LoadAd({});
    // The banner appears only after some frames, so this polls and stops at the first one that
    // shows it. The limit of 120 keeps a banner that does not come from hanging the test; the
    // assertion after it then fails.
    for (int i = 0; i < 120 && !ads.Banner().visible; ++i) f.Frames(1);
    ASSERT_TRUE(ads.Banner().visible);
    renderer->Draw();
    // The rectangle is asked for once the banner is visible, and the pixel checks are placed
    // relative to it rather than at fixed spots.
    Rect r = ads.Banner().rect;
    EXPECT_NE(At(static_cast<int>(r.x + 20), static_cast<int>(r.y + 20)), kGreen);
    EXPECT_GT(BrightPixels(*renderer, static_cast<int>(r.x), static_cast<int>(r.y),
                           static_cast<int>(r.Right()), static_cast<int>(r.Bottom())),
              200);  // the "Test advert" label
    // Beside the banner the floor is still there, so the advert covers its own rectangle and not
    // the whole strip.
    EXPECT_EQ(At(100, 1000), kGreen);
}

TEST_F(CanvasRenderTest, ScreenshotIsAFullCanvasPngOfTheScene) {
    Show([](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        w.CreateObject("Door").AddComponent<SpriteRenderer>("t/red.svg", Vector2{2, 2});
        UiBox(w, "Hud", {100, 100}, {100, 100}).AddComponent<Image>("", Color{0, 0, 1, 1});
    });
    auto file = SpriteDir() / "shot.png";
    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot(file, error)) << error;
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    // The PNG may load in another pixel layout. Converting to 32 bits per pixel is what lets the
    // lambda below read it as uint32_t; the conversion makes a new surface, so the loaded one can
    // be freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1920);
    EXPECT_EQ(rgba->h, 1080);
    auto at = [&](int x, int y) {
        Rgba8 c;
        // pitch is in bytes, so a quarter of it is the row length in pixels: with 7680 bytes a
        // row, pixel (100, 100) is at index 100 * 1920 + 100 = 192100.
        SDL_GetRGBA(static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x], rgba->format, &c.r, &c.g,
                    &c.b, &c.a);
        return c;
    };
    EXPECT_EQ(at(960, 540), kRed);
    EXPECT_EQ(at(100, 100), kBlue);
    EXPECT_EQ(at(1800, 900), Background());
    SDL_FreeSurface(rgba);
}

TEST_F(CanvasRenderTest, GameWritesAHeadlessScreenshotAtExit) {
    auto file = SpriteDir() / "game.png";
    // A picture left by an earlier run would otherwise pass for this run's output.
    std::filesystem::remove(file);
    // The variables are set in front of the command, so the dummy video and audio drivers apply to
    // the started game and not to this test process.
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + SL_APP_PATH +
                          " --headless --frames 3 --screenshot " + file.string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 1920);
    EXPECT_EQ(png->h, 1080);
    SDL_FreeSurface(png);
}

TEST_F(CanvasRenderTest, SteadyFramesReuseTexturesAndRasterizeOnlyNewSizes) {
    SpriteRenderer* door = nullptr;
    GameObject* agent = nullptr;
    Show([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        door = &w.CreateObject("Door").AddComponent<SpriteRenderer>("t/red.svg", Vector2{1, 2});
        agent = &w.CreateObject("Agent");
        agent->AddComponent<SpriteRenderer>("t/halves.svg");
        UiBox(w, "Icon", {100, 100}, {64, 64}).AddComponent<Image>("t/red.svg");
    });
    SpriteCache& cache = renderer->Get().Sprites();
    // Three objects use two different files: the door and the icon share one read of red.svg.
    EXPECT_EQ(cache.FileReads(), 2u);
    EXPECT_EQ(cache.Rasterizations(), 3u);  // red at 100×200 and 64×64, halves at 200×100
    // Turning needs one mirrored picture for facing the other way, once, and nothing more.
    for (float yaw : {30.0f, 90.0f, 180.0f, 0.0f, 150.0f, 180.0f}) {
        // The yaws cross from one facing to the other and back several times, so a mirrored
        // picture that was not kept would be counted again.
        agent->transform().SetEulerAngles({0, yaw, 0});
        renderer->Draw();
    }
    EXPECT_EQ(cache.Rasterizations(), 4u);
    // The rasterizer keeps a picture's proportions: a square stretched taller is the same raster.
    door->SetSize({1, 3});
    renderer->Draw();
    EXPECT_EQ(cache.Rasterizations(), 4u);
    door->SetSize({2, 3});
    renderer->Draw();
    renderer->Draw();
    // The door's narrower side grows from 1 to 2 units, so the square picture needs a larger
    // raster: one more, made by the first Draw and reused by the second.
    EXPECT_EQ(cache.Rasterizations(), 5u);
    // The new sizes and the mirrored picture were made without opening either file again.
    EXPECT_EQ(cache.FileReads(), 2u);
}

TEST_F(CanvasRenderTest, SteadyRenderedFrameAllocatesNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    // One slot shows a picture on the root and the other an ellipse on an arm that turns, so the
    // skeleton's pose changes while allocations are counted.
    auto data = ParseSkeletonData(R"({
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0.5, "rotation": 30}],
        "slots": [{"name": "body", "bone": "root", "attachment": "t/halves.svg"},
                  {"name": "hand", "bone": "arm", "shape": {"type": "ellipse", "w": 0.3, "h": 0.2}}],
        "animations": {"wave": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "value": 0},
                                                                           {"time": 1, "value": 90}]}}}}
    })",
                                  "test");
    ASSERT_TRUE(data) << data.error;
    Show([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        for (int i = 0; i < 40; ++i) {
            GameObject& o = w.CreateObject("Thing");
            o.transform().SetPosition(
                {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, static_cast<float>(i % 3)});
            // Odd objects are sprites facing backwards, and every second one of them (3, 7, 11...)
            // is also tilted by 20 degrees. Even ones are shapes, ellipses for 2, 6, 10... and
            // rectangles for 0, 4, 8..., so several ways of drawing are covered.
            o.transform().SetEulerAngles({0, i % 2 ? 180.0f : 0.0f, i % 4 == 3 ? 20.0f : 0.0f});
            if (i % 2)
                o.AddComponent<SpriteRenderer>("t/red.svg", Vector2{0.5f, 0.5f});
            else
                o.AddComponent<ShapeRenderer>(i % 4 ? ShapeKind::Ellipse : ShapeKind::Rect,
                                              Vector2{0.4f, 0.4f}, Color{0, 1, 1, 0.5f});
        }
        w.CreateObject("Agent").AddComponent<SkeletonAnimation>(data.data).SetAnimation(0, "wave", true);
        w.CreateObject("Missing").AddComponent<SpriteRenderer>("t/none.svg");
        UiBox(w, "Icon", {100, 100}, {64, 64}).AddComponent<Image>("t/blue.svg");
        UiBox(w, "Panel", {500, 100}, {200, 64}).AddComponent<Image>("", Color{0, 0, 0, 0.5f});
        UiBox(w, "Score", {500, 100}, {200, 64}).AddComponent<Text>("Score 100", 40);
        UiBox(w, "Stick", {300, 800}, {300, 300}).AddComponent<Joystick>();
    });
    // Drawing from the hook puts it inside f.Frames, so the count covers updating and rendering
    // together.
    f.e.SetRenderHook([this](Engine&) { renderer->Draw(); });
    // The first frames may allocate while caches and buffers fill; only what follows is measured.
    f.Frames(5);
    uint64_t before = testing_support::AllocationCount();
    f.Frames(20);
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    // Guards against an empty success: the frames counted above must have drawn more than the 40
    // objects of the grid.
    EXPECT_GT(renderer->Get().Stats().worldItems, 40);
    // The hook captures the fixture and draws through its renderer, so it is cleared before they
    // are torn down.
    f.e.SetRenderHook({});
}

TEST_F(CanvasRenderTest, HiddenButtonShownInPlayIsMadeWithTheSceneAndLooksTheSame) {
    // A button with a label in a size no shown text uses, hidden when the scene starts.
    GameObject* button = nullptr;
    Show([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        UiBox(w, "Score", {500, 100}, {200, 64}).AddComponent<Text>("Score 100", 40);
        button = &UiBox(w, "Down", {900, 600}, {300, 120});
        button->AddComponent<Image>("t/blue.svg");
        button->AddComponent<Text>("DOWN \xE2\x96\xBC", 64);
        // Switched off while the scene is still being built, so no frame shows the button before
        // the test does.
        button->SetActive(false);
    });
    f.e.SetRenderHook([this](Engine&) { renderer->Draw(); });
    f.Frames(5);
    // Counted after the opening frames, so the label's rendering must already be included if it is
    // not to raise the count later.
    const uint64_t renders = renderer->Get().Texts().Renders();
    button->SetActive(true);
    // Taken after SetActive, so what is measured is the two frames that first show the button, not
    // the call that switches it on.
    const uint64_t before = testing_support::AllocationCount();
    f.Frames(2);
    if (testing_support::kSteadyFramesAreAllocationFree) {
        EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    }
    EXPECT_EQ(renderer->Get().Texts().Renders(), renders);
    f.e.SetRenderHook({});
    // As a renderer that meets the label only now draws it.
    OffscreenRenderer fresh(f.e, TestOptions());
    ASSERT_TRUE(fresh.Ok());
    fresh.Draw();
    int differing = 0;
    // The loops cover the button's whole box, 300×120 around (900, 600), and every pixel must
    // match exactly.
    for (int py = 540; py < 660; ++py)
        for (int px = 750; px < 1050; ++px) differing += !(fresh.PixelAt(px, py) == At(px, py));
    EXPECT_EQ(differing, 0);
    int lit = 0;
    // Two pictures that both lack the label would also be equal. The button is blue, so strong red
    // on its middle row can only come from the white text.
    for (int px = 750; px < 1050; ++px) lit += At(px, 600).r > 128;
    EXPECT_GT(lit, 0);
}

}  // namespace
}  // namespace engine
