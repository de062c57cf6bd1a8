// The whole game as the benchmark: the bot plays headless from the opening scene, through the menu,
// to the car of level 5, in this process, and each level reports its game seconds per wall second.
// Heap use is counted at malloc (bench/malloc_counter.cpp), so SDL's and Box2D's are seen too; a
// steady frame is one of a level in play at least two seconds after its scene was built, in which
// no object was made or removed (money and explosions are made on purpose) and no saved key was
// written (SQLite takes memory of its own for a write; those frames are counted apart). The frame's phase
// profile and the peak resident size follow the table.
//
// SL_BENCH_SEED picks the seed (default 1).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/script/script_driver.h"
#include "game/autoplay/autoplay.h"
#include "game/scenes/scene_catalog.h"
#include "malloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = engine::ScriptDriver::kFrameTime;
// Frames after a scene is built before its frames count as steady: pools, caches and tables grow to
// their size then.
constexpr uint64_t kSettleFrames = 120;
// Ten game hours: a bot that stops getting anywhere ends the run rather than the machine's patience.
constexpr uint64_t kMaxFrames = 60ull * 60 * 60 * 10;

struct LevelRow {
    int level = 0;
    double gameSeconds = 0, wallSeconds = 0;
    uint64_t frames = 0, steadyFrames = 0, steadyMallocs = 0, allocatingFrames = 0;
    uint64_t writeFrames = 0, writeMallocs = 0;
};

void BM_FullGameAutoplay(benchmark::State& state) {
    const char* seedText = std::getenv("SL_BENCH_SEED");
    const uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 1;
    std::vector<LevelRow> rows;
    bool won = false;
    for (auto _ : state) {
        rows.clear();
        rows.reserve(8);
        engine::Engine e(engine::EngineConfig{.seed = seed, .echoLog = false, .dataDir = {}});
        game::RegisterScenes(e);
        e.Profile().SetEnabled(true);
        game::autoplay::Autoplay bot(e, game::autoplay::Settings{});
        e.SetBotHook([&bot](engine::Engine&) { bot.Tick(); });
        e.Scenes().LoadScene(e.Scenes().BuildList().front());
        uint64_t loads = e.Scenes().LoadCount(), settledAt = 0;
        int level = 0;
        double levelStart = 0;
        // SL_MALLOC_TRACE=N[:SKIP] traces the allocations of steady frames only.
        bench_support::ArmMallocTrace();
        bench_support::HoldMallocTrace(true);
        for (uint64_t frame = 0; frame < kMaxFrames && !bot.Finished(); ++frame) {
            const size_t objects = e.GetWorld().Objects().size();
            const uint64_t writes = e.Store().WriteCount();
            const uint64_t mallocs = bench_support::MallocCount();
            const int mark = bench_support::MallocTraceMark();
            const bool maySettle = frame >= settledAt && level != 0;
            bench_support::HoldMallocTrace(!maySettle);
            const auto t0 = Clock::now();
            e.RunFrame(kFrame);
            const auto t1 = Clock::now();
            bench_support::HoldMallocTrace(true);
            const bool wrote = e.Store().WriteCount() != writes;
            const bool steady = maySettle && !wrote && e.GetWorld().Objects().size() == objects &&
                                e.Scenes().LoadCount() == loads;
            if (!steady) bench_support::RewindMallocTrace(mark);
            const uint64_t made = bench_support::MallocCount() - mallocs;
            if (e.Scenes().LoadCount() != loads) {
                loads = e.Scenes().LoadCount();
                settledAt = frame + kSettleFrames;
            }
            if (bot.CurrentLevel() != level) {
                level = bot.CurrentLevel();
                levelStart = e.Time().time();
                if (level != 0) rows.push_back({.level = level});
            }
            if (level == 0 || rows.empty()) continue;
            LevelRow& row = rows.back();
            row.wallSeconds += std::chrono::duration<double>(t1 - t0).count();
            row.gameSeconds = e.Time().time() - levelStart;
            ++row.frames;
            if (maySettle && wrote) {
                ++row.writeFrames;
                row.writeMallocs += made;
            }
            if (!steady) continue;
            ++row.steadyFrames;
            row.steadyMallocs += made;
            row.allocatingFrames += made ? 1 : 0;
        }
        won = bot.Won();
        bench_support::DisarmMallocTrace("full game, steady frames");
        e.SetBotHook({});
        std::printf("\nFull game, seed %llu: %s\n", static_cast<unsigned long long>(seed),
                    won ? "the bot reached the car of level 5" : bot.Failure().c_str());
        std::printf("%-6s %8s %8s %7s %12s %15s %12s %14s\n", "level", "game s", "wall s", "x real",
                    "steady frms", "mallocs/steady", "key writes", "mallocs/write");
        double worst = 1e300;
        for (const LevelRow& r : rows) {
            const double ratio = r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0;
            worst = std::min(worst, ratio);
            std::printf(
                "%-6d %8.1f %8.3f %7.0f %12llu %15.3f %12llu %14.1f\n", r.level, r.gameSeconds, r.wallSeconds,
                ratio, static_cast<unsigned long long>(r.steadyFrames),
                r.steadyFrames ? static_cast<double>(r.steadyMallocs) / static_cast<double>(r.steadyFrames)
                               : 0.0,
                static_cast<unsigned long long>(r.writeFrames),
                r.writeFrames ? static_cast<double>(r.writeMallocs) / static_cast<double>(r.writeFrames)
                              : 0.0);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak RSS %ld MB\n", usage.ru_maxrss / 1024);
        std::fflush(stdout);
        e.Profile().Print(stdout);
        std::fflush(stdout);
        state.counters["levels_won"] = static_cast<double>(bot.Results().size() - (won ? 0 : 1));
        state.counters["worst_x_real_time"] = worst;
        state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    if (!won) state.SkipWithError("the bot did not reach the last car");
}
BENCHMARK(BM_FullGameAutoplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
