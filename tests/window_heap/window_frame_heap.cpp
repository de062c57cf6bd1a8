// A steady frame drawn into a real window and presented takes nothing from the heap, SDL's own
// allocations included. A program of its own: it replaces malloc to count SDL's calls, which the
// main test program (and any sanitizer) must not have.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/engine.h"
#include "engine/platform/window_renderer.h"
#include "engine/render/renderer.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/scene_catalog.h"
#include "malloc_counter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct WindowRig {
    SDL_Window* window = nullptr;
    SDL_Renderer* target = nullptr;
    WindowRig() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("Street Level", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080,
                                  SDL_WINDOW_ALLOW_HIGHDPI);
        target = engine::CreateWindowRenderer(window);
    }
    ~WindowRig() {
        if (target) SDL_DestroyRenderer(target);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The sandbox building holds what a frame of play draws: stretched and tinted rasters, turned
// limbs, the same raster at its own size and stretched, texts, the HUD.
TEST(WindowFrameHeapTest, SteadyFramesOfPlayDrawnAndPresentedAllocateNothing) {
    WindowRig rig;
    ASSERT_NE(rig.target, nullptr) << SDL_GetError();
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    game::RegisterScenes(e);
    bool built = false;
    const std::filesystem::path level = std::filesystem::path(SL_DATA_DIR) / "levels" / "building_test.json";
    e.Scenes().Register("Sandbox",
                        [&](engine::Engine& eng) { built = game::BuildLevelScene(eng, level, "Sandbox"); });
    e.Scenes().LoadScene("Sandbox");
    {
        engine::Renderer drawing(e, rig.target);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                e.RunFrame(kFrame);
                drawing.Draw();
                SDL_RenderPresent(rig.target);
            }
        };
        frames(180);  // pools, caches, rasters and the scratch targets reach their size
        ASSERT_TRUE(built);
        ASSERT_GT(drawing.Stats().drawCalls, 50) << "the frame should draw the building, not an empty scene";
        const uint64_t before = bench_support::GameThreadMallocCount();
        frames(120);
        EXPECT_EQ(bench_support::GameThreadMallocCount() - before, 0u);
    }
}

}  // namespace
