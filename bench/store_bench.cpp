// How many settings writes per second the saved-settings store sustains on a real file (WAL,
// synchronous=NORMAL), each write committed on its own the way the game makes them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

void BM_SettingsStoreSetIntOnFile(benchmark::State& state) {
    static std::atomic<int> run{0};
    const fs::path dir = fs::temp_directory_path() /
                         ("sl-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
    fs::remove_all(dir);

    engine::Log log;
    log.SetEcho(false);
    {
        auto store = engine::SettingsStore::OpenFile(dir / engine::SettingsStore::kFileName, log);
        if (store->IsInMemory()) {
            state.SkipWithError("settings store fell back to memory; no file to measure");
        } else {
            // A handful of keys rewritten over and over, like sliders being dragged in the options menu.
            const std::array<std::string, 8> keys = {"audio.master",    "audio.music",    "audio.sfx",
                                                     "video.scale",     "input.deadzone", "ui.language",
                                                     "game.difficulty", "game.last_level"};
            int value = 0;
            for (auto _ : state) {
                store->SetInt(keys[static_cast<size_t>(value) % keys.size()], value);
                ++value;
            }
            benchmark::DoNotOptimize(store->GetInt(keys[0]));
            state.SetItemsProcessed(state.iterations());
            if (const auto lines = log.All(); !lines.empty()) state.SkipWithError(lines.front().c_str());
        }
    }
    fs::remove_all(dir);
}
// Wall time, since the cost being measured is mostly file I/O rather than CPU.
BENCHMARK(BM_SettingsStoreSetIntOnFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
