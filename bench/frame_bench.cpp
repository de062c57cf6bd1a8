// Whole-frame cost of the engine core under its heaviest steady sequence load, and proof that a
// steady frame takes nothing from the heap.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "support/alloc_counter.h"
#include "support/sequence_load.h"

namespace {

void BM_FrameWith2000RestartingSequences(benchmark::State& state) {
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    testing_support::BuildTickerScene(e, 2000);
    for (int i = 0; i < 120; ++i) e.RunFrame(1.0 / 60.0);  // warm-up: pools and tables reach size

    e.Profile().SetEnabled(true);
    e.Profile().Reset();
    uint64_t frames = 0;
    uint64_t before = testing_support::AllocationCount();
    for (auto _ : state) {
        e.RunFrame(1.0 / 60.0);
        ++frames;
    }
    uint64_t allocations = testing_support::AllocationCount() - before;
    state.SetItemsProcessed(static_cast<int64_t>(frames));  // items/s = frames per second
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Where the frame goes, phase by phase (microseconds per frame).
    for (size_t p = 0; p < static_cast<size_t>(engine::FramePhase::Count); ++p)
        state.counters[std::string("us_") + engine::kFramePhaseNames[p]] =
            e.Profile().Total(static_cast<engine::FramePhase>(p)) * 1e6 / static_cast<double>(frames);
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
}
BENCHMARK(BM_FrameWith2000RestartingSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
