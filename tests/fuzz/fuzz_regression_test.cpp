// Every input a fuzzer ever found a fault with stays here and runs through the same reader in the
// normal test run, together with the game's own data files as the readers' everyday inputs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

// Pairs a reader, by the name TargetNamed knows it under, with the folders whose files it has to
// get through.
struct Corpus {
    const char* target;
    std::vector<fs::path> folders;
};

// Binary mode keeps line endings and zero bytes as they were saved. A file that cannot be opened
// gives an empty string, which then runs as an empty input.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(FuzzRegressionTest, SavedInputsAndTheGamesOwnFilesPassEveryReader) {
    const fs::path data = fs::path(SL_SOURCE_DIR) / "data";
    const fs::path saved = (fs::path(SL_SOURCE_DIR) / "tests") / "fuzz_regressions";
    const Corpus corpora[] = {
        {"level", {saved / "level", data / "levels"}},
        {"prefab", {saved / "prefab", data / "prefabs"}},
        {"ui", {saved / "ui", data / "ui"}},
        {"skeleton", {saved / "skeleton", data / "skeletons"}},
        {"clip", {saved / "clip"}},
        {"recipe", {saved / "recipe", data / "audio"}},
        {"script", {saved / "script", (fs::path(SL_SOURCE_DIR) / "tests") / "scenarios"}},
        {"replay", {saved / "replay"}},
        {"checker_vs_game", {saved / "checker_vs_game"}},
    };
    int inputs = 0;
    for (const Corpus& c : corpora) {
        fuzzing::Target target = fuzzing::TargetNamed(c.target);
        ASSERT_NE(target, nullptr) << c.target;
        for (const fs::path& folder : c.folders) {
            if (!fs::is_directory(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
                const std::string bytes = Read(entry.path());
                SCOPED_TRACE(entry.path().string());
                EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
                ++inputs;
            }
        }
    }
    EXPECT_GT(inputs, 20);
}

// The checker-versus-game target compares only when its inputs make towers both sides pass and
// towers both refuse; one that judged every mutant one way (no data folder, a mutator that
// changes nothing) would run for hours and find nothing.
TEST(FuzzRegressionTest, CheckerVsGameInputsMakeTowersPlayedAndRefused) {
    const fuzzing::Verdicts before = fuzzing::CheckerVsGameVerdicts();
    for (uint8_t tower = 0; tower < 4; ++tower)
        for (uint8_t chain = 0; chain < 3; ++chain)
            for (const uint8_t choice : {0x00, 0x12, 0x57, 0xc3}) {
                const uint8_t input[] = {tower, chain, choice, 0x34, 0x56, choice, 0x9a, 0xbc};
                EXPECT_EQ(fuzzing::FuzzCheckerVsGame(input, sizeof input), 0);
            }
    const fuzzing::Verdicts& after = fuzzing::CheckerVsGameVerdicts();
    EXPECT_GT(after.played, before.played);
    EXPECT_GT(after.refused, before.refused);
    EXPECT_EQ(after.played + after.refused - before.played - before.refused, 48);
}

}  // namespace
