// The engine/game boundary: the engine never includes a game header, and game code never includes
// the platform libraries the engine wraps. Inside the game, the folders form a stack: a folder
// includes only the folders below it, so a fixture can be tested without an agent or a referee.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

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
    EXPECT_TRUE(hits.empty()) << hits.front();
}

TEST(ArchitectureTest, GameCodeNeverIncludesPlatformLibraries) {
    auto hits = IncludesMatching(std::filesystem::path(SL_SOURCE_DIR) / "src/game",
                                 std::regex("[\"<](SDL|box2d/|sqlite3)"));
    EXPECT_TRUE(hits.empty()) << hits.front();
}

/// The game's folders from the bottom up; folders on one floor may not include each other. The
/// rules (per-level tables, saved keys) sit at the bottom; adverts and sound serve every folder above
/// them and call back up only through their own interfaces (the video rewards).
const std::map<std::string, int>& GameFloors() {
    static const std::map<std::string, int> floors{
        {"rules", 0},    {"services", 1}, {"building", 2}, {"player", 3}, {"enemies", 4},
        {"control", 5},  {"frontend", 5}, {"scenes", 6},   {"autoplay", 6},
    };
    return floors;
}

/// The folder of a path under src/game ("" for a file at its top).
std::string GameFolder(const std::filesystem::path& relative) {
    auto it = relative.begin();
    const std::string first = it->string();
    return ++it == relative.end() ? std::string() : first;
}

TEST(ArchitectureTest, GameFoldersIncludeOnlyTheFoldersBelowThem) {
    const std::filesystem::path game = std::filesystem::path(SL_SOURCE_DIR) / "src/game";
    const std::regex include("^#include \"game/([^\"]+)\"");
    std::vector<std::string> hits;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        const std::string from = GameFolder(std::filesystem::relative(entry.path(), game));
        const auto fromFloor = GameFloors().find(from);
        if (fromFloor == GameFloors().end()) {
            hits.push_back(entry.path().string() + ": the folder \"" + from + "\" has no place in the stack");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        for (int n = 1; std::getline(in, line); ++n) {
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = GameFolder(m[1].str());
            const auto toFloor = GameFloors().find(to);
            const bool below = toFloor != GameFloors().end() && toFloor->second < fromFloor->second;
            if (to != from && !below)
                hits.push_back(entry.path().string() + ":" + std::to_string(n) + ": " + from + " reaches " +
                               (to.empty() ? "the top of src/game" : to) + ": " + line);
        }
    }
    EXPECT_TRUE(hits.empty()) << hits.size() << " includes against the stack, the first: " << hits.front();
}

}  // namespace
