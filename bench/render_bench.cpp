// Our renderer against bare SDL drawing the same pictures through the same software renderer, in
// one run: 500 world sprites, 50 UI images and 10 texts. The ratio of the two frame times is the
// renderer's own overhead (sorting, transforms, cache lookups); the goal is 1.2 or less, with no
// heap allocation in a steady frame.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/alloc_counter.h"

namespace {

constexpr int kSprites = 500, kImages = 50, kTexts = 10;

// A grid of 25 columns and 20 rows, with z cycling through 0 to 6 so that depth doesn't follow
// creation order. Sprite 30 is column 5 of row 1, at (-5, -4.5, 2).
engine::Vector3 SpritePosition(int i) {
    return {static_cast<float>(i % 25) * 0.7f - 8.5f, static_cast<float>(i / 25) * 0.5f - 5.0f,
            static_cast<float>(i % 7)};
}

void BuildScene(engine::Engine& e) {
    e.Scenes().Register("Bench", [](engine::Engine& eng) {
        engine::World& w = eng.GetWorld();
        w.CreateObject("Camera").AddComponent<engine::Camera>();
        for (int i = 0; i < kSprites; ++i) {
            engine::GameObject& o = w.CreateObject("Sprite");
            o.transform().SetPosition(SpritePosition(i));
            // 0.64 world units are 64 pixels at the 100 pixels per unit DrawBare uses.
            o.AddComponent<engine::SpriteRenderer>("bench/box.svg", engine::Vector2{0.64f, 0.64f});
        }
        for (int i = 0; i < kImages; ++i) {
            engine::GameObject& o = w.CreateObject("Image");
            o.AddComponent<engine::RectTransform>(engine::Vector2{0, 0}, engine::Vector2{0, 0},
                                                  engine::Vector2{40.0f + 36.0f * i, 40},
                                                  engine::Vector2{32, 32});
            o.AddComponent<engine::Image>("bench/box.svg");
        }
        for (int i = 0; i < kTexts; ++i) {
            engine::GameObject& o = w.CreateObject("Text");
            o.AddComponent<engine::RectTransform>(engine::Vector2{0, 0}, engine::Vector2{0, 0},
                                                  engine::Vector2{40, 120.0f + 60.0f * i},
                                                  engine::Vector2{400, 50});
            // Each text gets a different string, "Score 0" to "Score 9000".
            o.AddComponent<engine::Text>("Score " + std::to_string(i * 1000), 40);
        }
    });
    e.Scenes().LoadScene("Bench");
    // The only engine frame in this benchmark: later draws aren't preceded by an update, so the
    // scene stays the same for every measurement.
    e.RunFrame(1.0 / 60.0);
}

// The same pictures drawn straight with SDL: one texture per picture, copied to fixed rects.
struct BareFrame {
    // Borrowed pointers: nothing here destroys them, so a BareFrame is usable only while the
    // renderer that made the textures still holds them.
    SDL_Texture* sprite = nullptr;
    SDL_Texture* image = nullptr;
    // Parallel to textW and textH. DrawBare reads entries 0 to kTexts - 1 of all three without
    // checking their length.
    std::vector<SDL_Texture*> texts;
    std::vector<int> textW, textH;
};

void DrawBare(SDL_Renderer* r, const BareFrame& f) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // The background is a second full pass over the target, after the black clear.
    SDL_SetRenderDrawColor(r, 16, 22, 48, 255);
    SDL_RenderFillRect(r, nullptr);
    for (int i = 0; i < kSprites; ++i) {
        // Goes from the last sprite to the first, so i = 0 draws sprite 499. Rows are 0.5 units
        // apart and sprites 0.64 high, so neighbouring rows overlap and the order decides which
        // one shows.
        engine::Vector3 p = SpritePosition(kSprites - 1 - i);
        // World to pixels: the origin lies at (960, 540), y is flipped because screen rows grow
        // downwards, and 32 is half the sprite. Sprite 0 at (-8.5, -5) lands at (78, 1008).
        SDL_FRect dst{960 + p.x * 100 - 32, 540 - p.y * 100 - 32, 64, 64};
        // A modulation of 255 leaves the pixels as they are; the two calls per sprite add only
        // their own cost to the bare side.
        SDL_SetTextureColorMod(f.sprite, 255, 255, 255);
        SDL_SetTextureAlphaMod(f.sprite, 255);
        SDL_RenderCopyF(r, f.sprite, nullptr, &dst);
    }
    for (int i = 0; i < kImages; ++i) {
        // Images and texts are already in screen pixels, the same numbers BuildScene gives their
        // RectTransforms, so no conversion is needed.
        SDL_FRect dst{40.0f + 36.0f * i, 40, 32, 32};
        SDL_RenderCopyF(r, f.image, nullptr, &dst);
    }
    for (int i = 0; i < kTexts; ++i) {
        // Drawn at the texture's own size rather than the 400 by 50 rectangle, so the text isn't
        // stretched.
        SDL_FRect dst{40, 120.0f + 60.0f * i, static_cast<float>(f.textW[i]), static_cast<float>(f.textH[i])};
        SDL_RenderCopyF(r, f.texts[i], nullptr, &dst);
    }
}

void BM_RendererVsBareSdl(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "sl-render-bench";
    std::filesystem::create_directories(dir / "bench");
    // The temporary stream closes at the end of this statement, so the picture is complete on disk
    // before the renderer is created.
    std::ofstream(dir / "bench" / "box.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><rect x=\"4\" y=\"4\" "
           "width=\"56\" height=\"56\" rx=\"8\" fill=\"#c89058\" stroke=\"#3a2a1a\" "
           "stroke-width=\"4\"/></svg>";
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    BuildScene(e);
    engine::RendererOptions options;
    options.spriteDir = dir;
    engine::OffscreenRenderer ours(e, options);
    // Leaves before the timing loop, as there would be no target to draw into.
    if (!ours.Ok()) return state.SkipWithError(ours.Error().c_str());
    for (int i = 0; i < 3; ++i) ours.Draw();  // warm-up: every texture made

    // Bare SDL borrows the textures our caches made, so both sides copy identical pixels.
    engine::Renderer& r = ours.Get();
    BareFrame bare;
    // Asked for at the sizes DrawBare copies to, 64 and 32 pixels, so neither copy has to scale.
    bare.sprite = r.Sprites().Texture(r.Sprites().Find("bench/box.svg"), 64, 64);
    bare.image = r.Sprites().Texture(r.Sprites().Find("bench/box.svg"), 32, 32);
    // The order in which the texts are found sets their row in DrawBare. This has to follow the
    // warm-up draws, which fill the slots read here.
    for (const auto& o : e.GetWorld().Objects())
        if (auto* t = o->GetComponent<engine::Text>()) {
            engine::TextSlot& slot = r.Texts().SlotFor(*t);
            bare.texts.push_back(slot.texture);
            bare.textW.push_back(slot.width);
            bare.textH.push_back(slot.height);
        }

    using Clock = std::chrono::steady_clock;
    double oursTime = 0, bareTime = 0;
    uint64_t frames = 0, allocations = 0;
    // Both sides draw once per iteration into the same target, so a slow spell of the machine
    // touches both sums. Allocations are counted around our Draw alone.
    for (auto _ : state) {
        auto t0 = Clock::now();
        DrawBare(ours.Target(), bare);
        auto t1 = Clock::now();
        uint64_t before = testing_support::AllocationCount();
        ours.Draw();
        allocations += testing_support::AllocationCount() - before;
        auto t2 = Clock::now();
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        oursTime += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    // Both sums cover the same frames, so their quotient is the ratio per frame: 6 ms against 5 ms
    // gives 1.2.
    state.counters["ratio_ours_vs_bare"] = bareTime > 0 ? oursTime / bareTime : 0;
    state.counters["ours_us"] = oursTime * 1e6 / static_cast<double>(frames);
    state.counters["bare_us"] = bareTime * 1e6 / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["draw_calls"] = r.Stats().drawCalls;
    // Checked after the loop, so a single allocation in any timed frame marks the whole run as
    // failed.
    if (allocations != 0) state.SkipWithError("a steady rendered frame allocated on the heap");
}
BENCHMARK(BM_RendererVsBareSdl)->Unit(benchmark::kMillisecond);

}  // namespace
