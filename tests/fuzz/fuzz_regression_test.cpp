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
    };
    int inputs = 0;
    for (const Corpus& c : corpora) {
        fuzzing::Target target = fuzzing::TargetNamed(c.target);
        // A name without a reader ends the test here, before a null function could be called.
        ASSERT_NE(target, nullptr) << c.target;
        for (const fs::path& folder : c.folders) {
            // A reader may have no saved inputs yet, so an absent folder is passed over.
            if (!fs::is_directory(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                // Subfolders are not searched, and a folder's own notes are not an input.
                if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
                const std::string bytes = Read(entry.path());
                // Adds the file's path to a failure message, since the check itself shows only the
                // returned number.
                SCOPED_TRACE(entry.path().string());
                EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
                ++inputs;
            }
        }
    }
    // Skipped folders raise no failure, so this keeps a wrong source path from passing with
    // nothing read.
    EXPECT_GT(inputs, 20);
}

}  // namespace
