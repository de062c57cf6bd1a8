// The engine/game boundary: the engine never includes a game header, and game code never includes
// the platform libraries the engine wraps.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Walks a source tree and reports the include lines that match a forbidden pattern, as path, line
// number and text; each test passes when its list is empty. The patterns begin with the opening
// quote or bracket, so they match only at the start of the included path.
std::vector<std::string> IncludesMatching(const std::filesystem::path& dir, const std::regex& bad) {
    std::vector<std::string> hits;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (line.rfind("#include", 0) == 0 && std::regex_search(line, bad))
                hits.push_back(entry.path().string() + ":" + std::to_string(n) + ": " + line);
    }
    return hits;
}

TEST(ArchitectureTest, EngineKnowsNothingOfTheGame) {
    auto hits =
        IncludesMatching(std::filesystem::path(SL_SOURCE_DIR) / "src/engine", std::regex("[\"<]game/"));
    // The message part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(hits.empty()) << hits.front();
}

TEST(ArchitectureTest, GameCodeNeverIncludesPlatformLibraries) {
    auto hits = IncludesMatching(std::filesystem::path(SL_SOURCE_DIR) / "src/game",
                                 std::regex("[\"<](SDL|box2d/|sqlite3)"));
    EXPECT_TRUE(hits.empty()) << hits.front();
}

}  // namespace
