#pragma once
// One entry per reader of outside input, shared by the libFuzzer binaries (fuzz/fuzz_*.cpp) and by
// the test that replays the inputs that once broke something (tests/fuzz/). Each takes any bytes,
// reads them as its kind of file the way the game does, uses what it read a little (builds it,
// poses it, plays it), and must neither crash nor hang.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzing {

int FuzzLevel(const uint8_t* data, size_t size);
int FuzzPrefab(const uint8_t* data, size_t size);
int FuzzUi(const uint8_t* data, size_t size);
int FuzzSkeleton(const uint8_t* data, size_t size);
int FuzzClip(const uint8_t* data, size_t size);
int FuzzRecipe(const uint8_t* data, size_t size);
int FuzzScript(const uint8_t* data, size_t size);
int FuzzReplay(const uint8_t* data, size_t size);
/// Not a reader: the bytes choose mutants of the game's towers, and the level checker and the game
/// must agree on each (fuzz_checker_vs_game.cpp). Aborts when they do not.
int FuzzCheckerVsGame(const uint8_t* data, size_t size);
/// How the mutants so far were judged, both sides agreeing: played, or refused.
struct Verdicts {
    long played = 0, refused = 0;
};
const Verdicts& CheckerVsGameVerdicts();

using Target = int (*)(const uint8_t*, size_t);
/// The target for a name ("level", "prefab", ...); null for an unknown name.
Target TargetNamed(std::string_view name);

}  // namespace fuzzing
