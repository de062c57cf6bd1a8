// A libFuzzer binary for one reader; FUZZ_TARGET names it ("level", "prefab", ...).

#include <cstdlib>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::Target target = fuzzing::TargetNamed(FUZZ_TARGET);
    if (!target) std::abort();
    return target(data, size);
}
