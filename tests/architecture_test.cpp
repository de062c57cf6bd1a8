// The engine/game boundary: the engine never includes a game header, and game code never includes
// the platform libraries the engine wraps. Inside the game, the folders form a stack: a folder
// includes only the folders below it, so a fixture can be tested without an agent or a referee.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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

// --- Saved keys: named once, in game/rules/saved_keys.h --------------------------------------------
//
// A quoted text is taken for a saved key in two cases:
// 1. It sits in the key argument of a store call (GetInt, SetInt, GetString, SetString, HasKey; in
//    src/game these names belong to the settings store alone). Any text there is a fault, whatever
//    it spells: a key named by hand is how a misspelt one comes to read 0.
// 2. Its whole text is one of the header's keys ("Level", not "Level1", which is a scene name, nor
//    "LEVEL ", an on-screen text): such a text travels to the store through a variable or a table,
//    as the store's purchases once did with "Shield1". The same word in another sense is told apart
//    by where it stands: a published name (`in.Field("Invisible", ...)`), a log line
//    (`Print("Video")`), or one of the few files below that use the word for something else.
// Comments are not code and are skipped.

/// Words that are saved keys and, in one file, also name something else.
const std::map<std::string, std::set<std::string>> kOtherSenses{
    // The store's video series are named after the item they earn; `statevideo` holds the name.
    {"frontend/sc_store_manager.cpp", {"Shield1", "Shield2", "Invisible"}},
    // "Invisible" is one of the agent's state names.
    {"player/sc_player.cpp", {"Invisible"}},
    // The demo's advert control is labelled "Video".
    {"scenes/sandbox/demo_scene.cpp", {"Video"}},
};

std::set<std::string> SavedKeyTexts() {
    std::ifstream in(std::filesystem::path(SL_SOURCE_DIR) / "src/game/rules/saved_keys.h");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::set<std::string> keys;
    const std::regex constant(R"re(constexpr char k\w+\[\] = "([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
        keys.insert((*it)[1]);
    return keys;
}

struct Literal {
    size_t begin, end;  // of the quoted text, quotes excluded
};

/// The line's code without its comment, and the double-quoted texts in it.
std::string CodeOf(const std::string& line, std::vector<Literal>& literals) {
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') return line.substr(0, i);
        if (c != '"' && c != '\'') continue;
        size_t j = i + 1;
        while (j < line.size() && line[j] != c) j += line[j] == '\\' ? 2 : 1;
        if (c == '"') literals.push_back({i + 1, std::min(j, line.size())});
        i = j;
    }
    return line;
}

/// Where the key argument of each store call on the line begins and ends.
std::vector<Literal> KeyArguments(const std::string& code) {
    std::vector<Literal> args;
    static const std::regex call(R"c(\b(GetInt|SetInt|GetString|SetString|HasKey)\()c");
    for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
        const size_t from = static_cast<size_t>(it->position() + it->length());
        size_t j = from;
        for (int depth = 0; j < code.size(); ++j) {
            const char c = code[j];
            if (c == '"') {
                j = code.find('"', j + 1);
                if (j == std::string::npos) break;
            } else if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if (c == ')' || c == ']' || c == '}' || c == ',') {
                if (depth == 0) break;
                if (c != ',') --depth;
            }
        }
        args.push_back({from, std::min(j, code.size())});
    }
    return args;
}

/// The saved-key texts of one line of `file` (a path under src/game), as the rules above judge them.
std::vector<std::string> KeyLiterals(const std::string& file, const std::string& line,
                                     const std::set<std::string>& keys) {
    std::vector<Literal> literals;
    const std::string code = CodeOf(line, literals);
    const std::vector<Literal> keyArgs = KeyArguments(code);
    const auto other = kOtherSenses.find(file);
    static const std::regex namedOrLogged(R"c((\bin\.\w+|\bPrint)\(\s*$)c");
    std::vector<std::string> found;
    for (const Literal& l : literals) {
        if (l.begin > code.size()) continue;
        const std::string text = code.substr(l.begin, l.end - l.begin);
        const bool inKeyArgument = std::any_of(keyArgs.begin(), keyArgs.end(), [&](const Literal& a) {
            return l.begin > a.begin && l.end <= a.end;
        });
        const bool otherSense = std::regex_search(code.substr(0, l.begin - 1), namedOrLogged) ||
                                (other != kOtherSenses.end() && other->second.contains(text));
        if (inKeyArgument || (keys.contains(text) && !otherSense)) found.push_back(text);
    }
    return found;
}

TEST(ArchitectureTest, SavedKeysAreTellingApartFromOtherTexts) {
    const std::set<std::string> keys = SavedKeyTexts();
    ASSERT_TRUE(keys.contains("Level") && keys.contains("TotalMoeny")) << "the key header was not read";
    struct Case {
        const char* file;
        const char* line;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"control/x.cpp", R"c(lv = Prefs().GetInt("Level");)c", {"Level"}},
        {"control/x.cpp", R"c(Prefs().GetInt("Levle"))c", {"Levle"}},
        {"frontend/x.cpp", R"c(store.SetString("N" + std::to_string(k), "Player");)c", {"N"}},
        {"frontend/x.cpp", R"c(Buy(kDearPrice, "Shield2");)c", {"Shield2"}},
        {"frontend/x.cpp", R"c(store.SetInt(keys::kLevel, 1); LoadScene("Level1");)c", {}},
        {"control/x.cpp", R"c(SetText("LEVEL " + std::to_string(prefs.GetInt(keys::kLevel)));)c", {}},
        {"player/x.cpp", R"c(in.Field("Invisible", Invisible);)c", {}},
        {"services/x.cpp", R"c(Print("Video");)c", {}},
        {"frontend/sc_store_manager.cpp", R"c(Video("Shield1");)c", {}},
        {"frontend/sc_menu_manager.cpp", R"c(Video("Shield1");)c", {"Shield1"}},
        {"control/x.cpp", R"c(x = 1;  // reads "Level" first)c", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyLiterals(c.file, c.line, keys), c.keys) << c.line;
}

TEST(ArchitectureTest, GameCodeNamesSavedKeysOnlyByTheirConstants) {
    const std::set<std::string> keys = SavedKeyTexts();
    ASSERT_FALSE(keys.empty());
    const std::filesystem::path game = std::filesystem::path(SL_SOURCE_DIR) / "src/game";
    std::vector<std::string> hits;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().lexically_relative(game).generic_string();
        if (file == "rules/saved_keys.h") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (const std::string& key : KeyLiterals(file, line, keys))
                hits.push_back(file + ":" + std::to_string(n) + ": \"" + key + "\": " + line);
    }
    EXPECT_TRUE(hits.empty()) << hits.size() << " saved keys written out, first " << hits.front();
}

}  // namespace
