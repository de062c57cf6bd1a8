// A libFuzzer binary for one reader; FUZZ_TARGET names it ("level", "prefab", ...).

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/data/data_directory.h"
#include "fuzz/fuzz_targets.h"

// The game's data folder, found as the game finds it (the binary sits one folder below the build
// folder): without it a level's prefabs and sprites are missing and its build stops at the first.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path here = engine::ProgramDirectory(nullptr);
    for (const std::filesystem::path& dir : {here, here.parent_path()})
        if (const auto data = engine::FindDataDirectory(dir)) {
            engine::SetDataDirectory(*data);
            // Mutants that both sides pass, or both refuse, only test something when both occur.
            if (std::string_view(FUZZ_TARGET) == "checker_vs_game")
                std::atexit([] {
                    const fuzzing::Verdicts& v = fuzzing::CheckerVsGameVerdicts();
                    std::fprintf(stderr, "verdicts: %ld played, %ld refused\n", v.played, v.refused);
                });
            return 0;
        }
    std::fprintf(stderr, "fuzz: the game's data folder was not found beside %s\n", here.c_str());
    std::exit(1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::Target target = fuzzing::TargetNamed(FUZZ_TARGET);
    if (!target) std::abort();
    return target(data, size);
}
