// Where the faces are opened from: the game's own copy in a checkout, the system's DejaVu in a
// package that leaves its copy out, and the game's own folder named when neither has them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "engine/render/text_cache.h"
#include "support/script_run.h"

namespace engine {
namespace {

void Touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "face";
}

TEST(FontDirectoryTest, BundledFacesWinAndTheSystemsStandInOnlyForAWholePair) {
    struct Case {
        const char* name;
        bool bundledRegular, bundledBold, systemRegular, systemBold;
        // The name of the expected folder under the case's root.
        const char* chosen;
    };
    const Case cases[] = {
        {"both have them", true, true, true, true, "bundled"},
        {"only the system has them", false, false, true, true, "system"},
        {"the bundled pair is half there", true, false, true, true, "system"},
        {"the system's pair is half there", false, false, true, false, "bundled"},
        {"neither has them", false, false, false, false, "bundled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the files of one case cannot decide the next.
        testing_support::FreshDir root("font_directory");
        const auto bundled = root.path / "bundled", system = root.path / "system";
        // Both folders exist in all cases, even when empty, so only the files in them differ.
        std::filesystem::create_directories(bundled);
        std::filesystem::create_directories(system);
        if (c.bundledRegular) Touch(bundled / "DejaVuSans.ttf");
        if (c.bundledBold) Touch(bundled / "DejaVuSans-Bold.ttf");
        if (c.systemRegular) Touch(system / "DejaVuSans.ttf");
        if (c.systemBold) Touch(system / "DejaVuSans-Bold.ttf");
        EXPECT_EQ(ChooseFontDirectory(bundled, system), root.path / c.chosen);
    }
}

TEST(FontDirectoryTest, ADataFolderWithoutFontsDrawsTextInTheSystemsDejaVu) {
    // With no bundled folder, the system's is returned only if it holds both faces; otherwise the
    // answer is "/nonexistent" and there is nothing to test with.
    if (ChooseFontDirectory("/nonexistent", kSystemFontDirectory) != kSystemFontDirectory)
        GTEST_SKIP() << "no DejaVu in " << kSystemFontDirectory;
    testing_support::FreshDir empty("font_directory_empty");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block ends the cache and the slot before SDL_DestroyRenderer, which frees the
        // renderer's textures.
        TextCache cache(renderer, empty.path, nullptr);
        TextSlot slot;
        EXPECT_NE(cache.Update(slot, "FLOOR 7", 24, TextAlign::Left), nullptr);
        EXPECT_GT(slot.width, 0);
    }
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace engine
