// A level file as the checker reads it: every fault that keeps it from reading whole, then the
// rules of a level that reads, and the same verdict for a tower given to --level before it is played.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"
#include "game/scenes/level_checker.h"
#include "game/scenes/level_data.h"

namespace game {

namespace {

// "floors[3].enemyDoorsLeft[0]" as a JSON pointer; empty for a path it cannot follow.
nlohmann::json::json_pointer PointerTo(const std::string& path) {
    std::string pointer;
    for (size_t i = 0; i < path.size();) {
        const size_t end = path.find_first_of(".[", i + 1);
        std::string part = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (part.front() == '.') part.erase(0, 1);
        if (part.front() == '[') {
            if (part.back() != ']') return nlohmann::json::json_pointer();
            part = part.substr(1, part.size() - 2);
        }
        if (part.empty() || part.find_first_of("~/") != std::string::npos)
            return nlohmann::json::json_pointer();
        pointer += "/" + part;
        i = end == std::string::npos ? path.size() : end;
    }
    return nlohmann::json::json_pointer(pointer);
}

// Every fault that keeps the file from reading whole. The reader stops at its first one (what it
// read after a fault could not be trusted), so each fault's field is taken out and the rest read
// again, until the file reads or the reader cannot go past a fault (a field missing, or taken out
// and needed; a file that is not JSON).
std::vector<std::string> ReadFaults(const std::string& text, const std::string& source) {
    std::vector<std::string> faults;
    nlohmann::json doc;
    std::string error;
    LevelData level;
    if (!engine::ParseJson(text, source, doc, error)) return {error + " (readable)"};
    std::vector<std::string> paths;
    for (std::string now = text; !ReadLevelText(now, source, level, error); now = doc.dump()) {
        const std::string after = error.substr(std::min(error.size(), source.size() + 2));
        const size_t colon = after.find(": ");
        const std::string path = colon == std::string::npos ? "" : after.substr(0, colon);
        // A field taken out for being of the wrong kind now reads as missing: that is no news.
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) break;
        faults.push_back(error + " (readable)");
        const nlohmann::json::json_pointer at = PointerTo(path);
        if (path.empty() || at.empty() || !doc.contains(at) || error.ends_with(": missing")) break;
        paths.push_back(path);
        // Only a member is taken out: without an item of a list the later items' places would shift,
        // and their faults be reported at the wrong index.
        nlohmann::json& parent = doc[at.parent_pointer()];
        if (!parent.is_object()) break;
        parent.erase(at.back());
        level = LevelData{};
    }
    return faults;
}

}  // namespace

std::vector<std::string> CheckLevelFile(const std::filesystem::path& file,
                                        const std::filesystem::path& dataDir) {
    std::string text, error;
    if (!engine::ReadTextFile(file, text, error)) return {error + " (readable)"};
    const std::vector<std::string> faults = ReadFaults(text, file.generic_string());
    if (!faults.empty()) return faults;  // the other rules need the whole file
    LevelData level;
    ReadLevelText(text, file.generic_string(), level, error);
    return CheckLevel(level, dataDir);
}

std::vector<std::string> RefusalsBeforePlay(const std::filesystem::path& file,
                                            const std::filesystem::path& dataDir) {
    LevelData level;
    std::string error;
    if (!ReadLevel(file, level, error) || TableLevelOf(level.name) == 0) return {};
    return CheckLevelFile(file, dataDir);
}

}  // namespace game
