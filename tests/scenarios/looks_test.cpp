// The sandbox scenes still look the way they did when their pictures were taken: drawn by the game
// itself (headless, 90 frames) and compared with tests/data/looks pixel by pixel, with room for the
// odd edge pixel a changed but equivalent drawing path may round differently.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

struct Difference {
    double meanAbs = 0;      // per channel, 0..255
    double farFraction = 0;  // share of pixels with a channel off by more than kFar
    bool sameSize = false;
};

constexpr int kFar = 48;

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    if (a->w != b->w || a->h != b->h) return d;
    d.sameSize = true;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    double sum = 0;
    long far = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        const auto* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int diff = std::abs(int(pa[x * 3 + c]) - int(pb[x * 3 + c]));
                sum += diff;
                worst = std::max(worst, diff);
            }
            if (worst > kFar) ++far;
        }
    }
    SDL_UnlockSurface(a);
    SDL_UnlockSurface(b);
    const double pixels = double(a->w) * a->h;
    d.meanAbs = sum / (pixels * 3);
    d.farFraction = double(far) / pixels;
    return d;
}

SDL_Surface* LoadRgb(const std::filesystem::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    return rgb;
}

TEST(LooksTest, SandboxScenesLookAsTheyDid) {
    const auto dir = std::filesystem::temp_directory_path() / ("sl-looks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "data");
    for (const char* scene : {"Demo", "HudTest", "BuildingTest"}) {
        SCOPED_TRACE(scene);
        const auto shot = dir / (std::string(scene) + ".png");
        const std::string command = std::string(SL_APP_PATH) + " --headless --data-dir " +
                                    (dir / "data").string() + " --scene " + scene +
                                    " --frames 90 --screenshot " + shot.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        SDL_Surface* now = LoadRgb(shot);
        SDL_Surface* then = LoadRgb(std::filesystem::path(SL_SOURCE_DIR) / "tests/data/looks" /
                                    (std::string(scene) + ".png"));
        ASSERT_NE(now, nullptr);
        ASSERT_NE(then, nullptr);
        Difference d = Compare(now, then);
        SDL_FreeSurface(now);
        SDL_FreeSurface(then);
        ASSERT_TRUE(d.sameSize);
        EXPECT_LT(d.meanAbs, 1.0);
        EXPECT_LT(d.farFraction, 0.003);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
