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

using Target = int (*)(const uint8_t*, size_t);
/// The target for a name ("level", "prefab", ...); null for an unknown name.
Target TargetNamed(std::string_view name);

}  // namespace fuzzing
