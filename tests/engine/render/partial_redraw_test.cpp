// A frame redrawn only where it differs from the last one, against the same frames drawn whole:
// moving, turning, stretched and see-through pictures crossing each other, a draw order that
// swaps, objects that come and go, a view that moves and stops, and a text that changes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render_fixture.h"
#include "twin_renderers.h"

namespace engine {
namespace {

using namespace render_testing;

GameObject& Sprite(World& w, const char* part, Vector3 pos, Vector2 size) {
    GameObject& o = w.CreateObject(part);
    o.transform().SetPosition(pos);
    o.AddComponent<SpriteRenderer>(std::string("t/") + part, size);
    return o;
}

struct Stage {
    GameObject *cam, *runner, *wall, *spinner, *stretched, *ghost, *blinker, *behind;
    Text* counter;
};

TEST(PartialRedrawTest, EveryFrameMatchesTheSameFrameDrawnWhole) {
    testing_support::EngineFixture f;
    TwinRenderers twins(f.e, TestOptions());
    ASSERT_TRUE(twins.Ok());
    Stage s{};
    f.Load([&](World& w) {
        s.cam = &w.CreateObject("Cam");
        s.cam->AddComponent<Camera>(Color{0.2f, 0.3f, 0.4f, 1});
        s.wall = &Sprite(w, "blue.svg", {0, 0, 1}, {3, 2});
        s.runner = &Sprite(w, "red.svg", {-4, 0.5f, 0}, {1, 1});
        s.spinner = &Sprite(w, "halves.svg", {2, -1.5f, 0}, {2, 1});
        s.stretched = &Sprite(w, "bands.svg", {-5, -2, 2}, {1.3f, 4.1f});
        s.behind = &Sprite(w, "window.svg", {-2, 1, 0.5f}, {1, 2});
        // Standing still, turned and so drawn as triangles, in the runner's way.
        Sprite(w, "halves.svg", {-1, 0.5f, -0.5f}, {1.5f, 0.8f}).transform().SetEulerAngles({0, 0, 30});
        s.ghost = &w.CreateObject("Ghost");
        s.ghost->AddComponent<ShapeRenderer>(ShapeKind::Ellipse, Vector2{1.5f, 1}, Color{1, 1, 0, 0.4f});
        s.blinker = &w.CreateObject("Blink");
        s.blinker->transform().SetPosition({4, 2, 0});
        s.blinker->AddComponent<ShapeRenderer>(ShapeKind::Rect, Vector2{0.7f, 0.7f}, Color{0, 1, 0, 1});
        GameObject& label = w.CreateObject("Label");
        // Over the runner's way, enlarged: once it runs, its glyphs are copied stretched.
        label.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{960, 480},
                                          Vector2{400, 100});
        label.transform().SetLocalScale({1.5f, 1.5f, 1});
        s.counter = &label.AddComponent<Text>("0", 48, Color{1, 1, 1, 1});
    });
    ASSERT_EQ(twins.DrawBoth(), "");
    int still = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        const float t = static_cast<float>(frame);
        // Across the wall and back, by a fraction of a pixel some frames and many pixels others.
        s.runner->transform().SetPosition({-4 + 8 * std::fabs(std::sin(t * 0.02f)), 0.5f, 0});
        s.spinner->transform().SetEulerAngles({0, 0, t * 3});
        s.stretched->transform().SetLocalScale({1 + 0.3f * std::sin(t * 0.05f), 1, 1});
        s.ghost->transform().SetPosition({std::cos(t * 0.03f) * 3, std::sin(t * 0.04f), -1});
        // In front of the runner for a while, then behind him.
        s.wall->transform().SetPosition({0, 0, frame % 80 < 40 ? 1.0f : -1.0f});
        if (frame % 17 == 0) s.blinker->SetActive(!s.blinker->ActiveSelf());
        if (frame % 30 == 0) s.counter->SetText(std::to_string(frame * 1111));
        // The view rides a stretch, then stands.
        if (frame > 100 && frame < 130) s.cam->transform().SetPosition({0, (frame - 100) * 0.05f, 0});
        if (frame > 180) {
            // All still: nothing to redraw.
            s.runner->transform().SetPosition({1, 0.5f, 0});
            s.spinner->transform().SetEulerAngles({0, 0, 10});
            s.stretched->transform().SetLocalScale({1, 1, 1});
            s.ghost->transform().SetPosition({0, 0, -1});
            s.wall->transform().SetPosition({0, 0, 1});
        }
        f.Frames(1);
        const std::string diff = twins.DrawBoth();
        ASSERT_EQ(diff, "") << "frame " << frame;
        // A new text's texture is new pixels: that frame and the next are drawn whole.
        if (frame > 190 && frame % 17 != 0 && frame % 30 != 0 && frame % 30 != 1) {
            EXPECT_FALSE(twins.Last().whole) << "frame " << frame;
            EXPECT_EQ(twins.Last().pixels, 0) << "frame " << frame;
            ++still;
        }
    }
    EXPECT_GT(still, 30);
    // Most frames were redrawn in part, and in a small part of the screen on the whole.
    EXPECT_GT(twins.Partial(), twins.Frames() * 3 / 4);
    EXPECT_LT(twins.PixelsRedrawn() / twins.Partial(), 1920 * 1080 / 4);
}

// What no comparison of draws can see: a texture whose pixels change under the same address.
TEST(PartialRedrawTest, ATextChangedInPlaceAndASceneLoadedAreRedrawnWhole) {
    testing_support::EngineFixture f;
    TwinRenderers twins(f.e, TestOptions());
    ASSERT_TRUE(twins.Ok());
    Text* text = nullptr;
    f.Load([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        GameObject& label = w.CreateObject("Label");
        label.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{960, 540},
                                          Vector2{800, 200});
        // Two lines: rendered whole into a texture of its own, remade whenever the text changes.
        text = &label.AddComponent<Text>("AAAA\nBBBB", 64, Color{1, 1, 1, 1});
    });
    // The first frames make the text and its glyphs.
    for (int i = 0; i < 4; ++i) {
        f.Frames(1);
        ASSERT_EQ(twins.DrawBoth(), "");
    }
    ASSERT_FALSE(twins.Last().whole);
    for (const char* t : {"BBBB\nAAAA", "ABAB\nBABA", "BABA\nABAB"}) {
        SCOPED_TRACE(t);
        text->SetText(t);
        f.Frames(1);
        EXPECT_EQ(twins.DrawBoth(), "");
        f.Frames(1);
        EXPECT_EQ(twins.DrawBoth(), "");
    }
    f.Load(
        [](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>(Color{0, 0, 0.5f, 1});
            Sprite(w, "red.svg", {0, 0, 0}, {1, 1});
        },
        "Other");
    EXPECT_EQ(twins.DrawBoth(), "");
    EXPECT_TRUE(twins.Last().whole);
}

// More draws than the record holds: drawn whole, as the frame after it, which has no whole record
// to compare with.
TEST(PartialRedrawTest, AFramePastTheRecordsRoomIsDrawnWholeAndRight) {
    testing_support::EngineFixture f;
    TwinRenderers twins(f.e, TestOptions());
    ASSERT_TRUE(twins.Ok());
    std::vector<GameObject*> extra;
    f.Load([&](World& w) {
        w.CreateObject("Cam").AddComponent<Camera>();
        for (int i = 0; i < 200; ++i) {
            GameObject& o = w.CreateObject("Tile");
            o.transform().SetPosition(
                {static_cast<float>(i % 20) * 0.9f - 9, static_cast<float>(i / 20) * 0.9f - 4, 0});
            o.AddComponent<ShapeRenderer>(ShapeKind::Rect, Vector2{0.5f, 0.5f}, Color{0, 1, 0, 1});
        }
        for (int i = 0; i < FrameRecorder::kItems; ++i) {
            GameObject& o = w.CreateObject("Dot");
            o.transform().SetPosition(
                {static_cast<float>(i % 97) * 0.18f - 9, static_cast<float>(i / 97) * 0.1f - 4, 0});
            o.AddComponent<ShapeRenderer>(ShapeKind::Rect, Vector2{0.05f, 0.05f}, Color{1, 0, 0, 1});
            o.SetActive(false);
            extra.push_back(&o);
        }
    });
    for (int i = 0; i < 3; ++i) {
        f.Frames(1);
        ASSERT_EQ(twins.DrawBoth(), "");
    }
    ASSERT_FALSE(twins.Last().whole);
    for (GameObject* o : extra) o->SetActive(true);
    for (int i = 0; i < 2; ++i) {
        f.Frames(1);
        EXPECT_EQ(twins.DrawBoth(), "") << "frame " << i;
        EXPECT_TRUE(twins.Last().whole) << "frame " << i;
    }
    // Back within its room: in part again, from the second frame (the first has nothing whole to
    // compare with).
    for (GameObject* o : extra) o->SetActive(false);
    for (int i = 0; i < 2; ++i) {
        f.Frames(1);
        EXPECT_EQ(twins.DrawBoth(), "") << "frame " << i;
    }
    EXPECT_FALSE(twins.Last().whole);
}

// A real window with SDL's software renderer: redrawn in part of its own accord, and whole after
// SDL says the window's surface was made anew.
TEST(PartialRedrawTest, AWindowsSurfaceMadeAnewIsDrawnWhole) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 640, 360, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* target = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    {
        testing_support::EngineFixture f;
        Renderer drawing(f.e, target, TestOptions());
        f.Load([](World& w) {
            w.CreateObject("Cam").AddComponent<Camera>();
            Sprite(w, "red.svg", {0, 0, 0}, {1, 1});
        });
        auto frame = [&] {
            f.Frames(1);
            drawing.Draw();
            SDL_RenderPresent(target);
            return drawing.Stats().redraw.whole;
        };
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_FALSE(frame());
        for (Uint8 what : {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_EXPOSED}) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = what;
            event.window.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&event);
            SDL_PumpEvents();
            EXPECT_TRUE(frame()) << int(what);
            EXPECT_FALSE(frame()) << int(what);
        }
        SDL_Event reset{};
        reset.type = SDL_RENDER_TARGETS_RESET;
        SDL_PushEvent(&reset);
        EXPECT_TRUE(frame());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A renderer left to choose redraws in part only into a window: a screenshot surface is drawn whole.
TEST(PartialRedrawTest, TheOffscreenRendererDrawsEveryFrameWhole) {
    testing_support::EngineFixture f;
    OffscreenRenderer offscreen(f.e, TestOptions());  // the headless game's screenshots
    ASSERT_TRUE(offscreen.Ok());
    f.Load([](World& w) { w.CreateObject("Cam").AddComponent<Camera>(); });
    for (int i = 0; i < 3; ++i) {
        f.Frames(1);
        offscreen.Draw();
        EXPECT_TRUE(offscreen.Get().Stats().redraw.whole);
    }
}

}  // namespace
}  // namespace engine
