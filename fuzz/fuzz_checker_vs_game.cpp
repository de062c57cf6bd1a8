// The checker and the game must give one verdict on a tower: whatever `--check-level` passes builds
// and plays its first second without a fault, and whatever it refuses `--level` refuses too. The
// input does not become the file itself (random bytes are almost never a tower that reads): it
// chooses one of the four towers and the mutants made of it, so every input is a tower a designer
// could have written, and the fuzzer's coverage steers the choices.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/data_directory.h"
#include "engine/engine.h"
#include "engine/script/script_driver.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/tower_mutator.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_checker.h"
#include "game/scenes/scene_catalog.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The first second of play, as the mutant test's `--level FILE --headless --frames 60` plays it.
constexpr int kFrames = 60;

const char* const kTowers[] = {"level1", "level2", "level3", "scene_game"};

const std::array<Json, 4>& Towers() {
    static const std::array<Json, 4> towers = [] {
        std::array<Json, 4> read;
        for (size_t i = 0; i < read.size(); ++i) {
            std::ifstream in(engine::DataDirectory() / "levels" / (std::string(kTowers[i]) + ".json"));
            read[i] = Json::parse(in);
        }
        return read;
    }();
    return towers;
}

/// A folder of this process's own for the mutant, removed when the process ends.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("checker-vs-game-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

/// The choices of the mutants, two bytes each; an input that runs out chooses 0 from then on.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t operator()(size_t n) {
        size_t v = 0;
        for (int i = 0; i < 2 && m_at < m_size; ++i) v = v << 8 | m_data[m_at++];
        return v % n;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// What `street-level --level FILE --headless --frames 60` does with the file, in its order: the
// checker's refusal of a tower, the build, then the frames; any fault logged fails the run.
bool GamePlays(const fs::path& file, std::string& why) {
    const std::vector<std::string> refusals = game::RefusalsBeforePlay(file, engine::DataDirectory());
    if (!refusals.empty()) return why = "refused before play: " + refusals.front(), false;
    // A level writes saved keys as it plays; a fresh engine keeps one mutant from steering the next.
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    game::RegisterScenes(e);
    bool built = true;
    e.Scenes().Register("CheckerVsGame", [&file, &built](engine::Engine& eng) {
        built = game::BuildLevelScene(eng, file, "CheckerVsGame");
    });
    e.Scenes().LoadScene("CheckerVsGame");
    for (int frame = 0; frame < kFrames && e.GetLog().FirstFault().empty(); ++frame)
        e.RunFrame(engine::ScriptDriver::kFrameTime);
    why = e.GetLog().FirstFault();
    return built && why.empty();
}

Verdicts verdicts;

}  // namespace

const Verdicts& CheckerVsGameVerdicts() {
    return verdicts;
}

int FuzzCheckerVsGame(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const Scratch scratch;
    Json mutant = Towers()[data[0] % Towers().size()];
    Choices choices(data + 2, size - 2);
    std::string changes;
    try {
        for (int m = 0; m <= data[1] % 3; ++m) changes += (m ? "; " : "") + MutateTower(mutant, choices);
    } catch (const Json::exception&) {
        return 0;  // a chain of changes that left no tower to change further: nothing to compare
    }
    const fs::path file = scratch.dir / "tower.json";
    std::ofstream(file, std::ios::trunc) << mutant.dump(1);

    const std::vector<std::string> problems = game::CheckLevelFile(file, engine::DataDirectory());
    std::string why;
    const bool plays = GamePlays(file, why);
    if (problems.empty() != plays) {
        std::fprintf(stderr, "checker and game disagree on %s with %s: the checker %s, the game %s\n",
                     kTowers[data[0] % Towers().size()], changes.c_str(),
                     problems.empty() ? "passes it" : ("refuses it: " + problems.front()).c_str(),
                     plays ? "plays it" : ("does not: " + why).c_str());
        std::abort();
    }
    ++(plays ? verdicts.played : verdicts.refused);
    return 0;
}

}  // namespace fuzzing
