// A real scene at full height: a generated 31-floor tower built by the game's own level builder,
// played headless and drawn, against bare Box2D stepping the same bodies in the same run. Counts
// heap use at malloc, so SDL's and Box2D's allocations are seen too.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/offscreen_renderer.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/scene_catalog.h"
#include "malloc_counter.h"
#include "tower_level.h"

namespace {

constexpr int kTowerFloors = 31;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmFrames = 60;  // the first second: pools, caches and tables reach their size
constexpr int kTimedFrames = 600;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::filesystem::path TowerFile() {
    static const std::filesystem::path file = [] {
        auto f = std::filesystem::temp_directory_path() / "sl-tower31.json";
        std::string error;
        if (!bench_support::WriteTowerLevel(kTowerFloors, f, error)) return std::filesystem::path{};
        return f;
    }();
    return file;
}

std::unique_ptr<engine::Engine> TowerEngine() {
    engine::EngineConfig config;
    config.echoLog = false;
    auto e = std::make_unique<engine::Engine>(config);
    game::RegisterScenes(*e);
    const std::filesystem::path file = TowerFile();
    auto built = std::make_shared<bool>(false);  // the scene may be built again later, by the game
    e->Scenes().Register("Tower31", [file, built](engine::Engine& eng) {
        *built = game::BuildLevelScene(eng, file, "Tower31");
    });
    e->Scenes().LoadScene("Tower31");
    e->RunFrame(kFrame);
    // A tower the builder refused would time an empty scene and report wonders.
    if (!*built) return nullptr;
    return e;
}

/// Box2D alone with the bodies and shapes of the scene as it stands: the same types, places, sizes,
/// sensors and layer filtering, no game code around it.
struct BareCopy {
    b2World world{b2Vec2(0.0f, -9.81f)};

    explicit BareCopy(engine::Engine& e) {
        const engine::PhysicsWorld2D& physics = e.Physics();
        std::vector<std::pair<const engine::Rigidbody2D*, b2Body*>> bodies;
        auto bodyFor = [&](const engine::Rigidbody2D* rb, engine::Vector2 at) {
            for (auto& [r, b] : bodies)
                if (r == rb) return b;
            b2BodyDef def;
            def.position.Set(at.x, at.y);
            def.fixedRotation = true;
            if (rb) {
                def.type = rb->BodyType() == engine::BodyType2D::Dynamic     ? b2_dynamicBody
                           : rb->BodyType() == engine::BodyType2D::Kinematic ? b2_kinematicBody
                                                                             : b2_staticBody;
                def.gravityScale = rb->GravityScale();
                engine::Vector3 p = rb->transform().Position();
                def.position.Set(p.x, p.y);
            }
            b2Body* b = world.CreateBody(&def);
            if (rb) bodies.emplace_back(rb, b);
            return b;
        };
        for (const auto& object : e.GetWorld().Objects()) {
            for (const auto& comp : object->Components()) {
                auto* c = dynamic_cast<engine::Collider2D*>(comp.get());
                if (!c || !c->IsActiveAndEnabled()) continue;
                engine::OrientedBox box = c->WorldBox();
                const engine::Rigidbody2D* rb = c->attachedRigidbody();
                b2Body* body = bodyFor(rb, box.center);
                b2Vec2 origin = body->GetPosition();
                b2PolygonShape shape;
                shape.SetAsBox(std::max(box.halfExtents.x, 0.001f), std::max(box.halfExtents.y, 0.001f),
                               b2Vec2(box.center.x - origin.x, box.center.y - origin.y), box.angle);
                b2FixtureDef fd;
                fd.shape = &shape;
                fd.density = 1;
                fd.friction = 0.2f;
                fd.isSensor = c->IsTrigger();
                const int layer = object->Layer();
                fd.filter.categoryBits = static_cast<uint16_t>(layer < 16 ? 1u << layer : 0x8000u);
                uint16_t mask = 0;
                for (int other = 0; other < 16; ++other)
                    if (physics.LayersCollide(layer, other)) mask |= static_cast<uint16_t>(1u << other);
                fd.filter.maskBits = mask;
                body->CreateFixture(&fd);
                ++shapes;
            }
        }
    }
    void Step() { world.Step(0.02f, 8, 3); }
    int shapes = 0;
};

void Report(benchmark::State& state, double oursSeconds, double bareSeconds, uint64_t frames, uint64_t steps,
            uint64_t mallocs) {
    const double perFrame = oursSeconds / static_cast<double>(frames);
    state.counters["ours_us_per_frame"] = perFrame * 1e6;
    state.counters["bare_us_per_step"] = bareSeconds / static_cast<double>(steps) * 1e6;
    state.counters["x_real_time"] = kFrame / perFrame;
    state.counters["ratio_ours_vs_bare"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
    state.counters["mallocs_per_frame"] = static_cast<double>(mallocs) / static_cast<double>(frames);
}

// Headless play of the tower: the opening walk, the start elevator's ride, the agent's probes.
void BM_Tower31Headless(benchmark::State& state) {
    if (TowerFile().empty()) return state.SkipWithError("cannot write the tower level");
    double ours = 0, bare = 0, bareUnforced = 0;
    uint64_t frames = 0, steps = 0, mallocs = 0;
    int colliders = 0, bodies = 0, bareBodies = 0;
    for (auto _ : state) {
        auto e = TowerEngine();
        if (!e) return state.SkipWithError("the level builder refused the tower (see the level checker)");
        for (int i = 0; i < kWarmFrames; ++i) e->RunFrame(kFrame);
        colliders = e->Physics().ColliderCount();
        const double timeBefore = e->Time().time();
        bench_support::ArmMallocTrace();
        const uint64_t before = bench_support::MallocCount();
        auto t0 = Clock::now();
        for (int i = 0; i < kTimedFrames; ++i) e->RunFrame(kFrame);
        auto t1 = Clock::now();
        mallocs += bench_support::MallocCount() - before;
        bench_support::DisarmMallocTrace("Tower31 headless");
        // Physics steps the frames ran: 0.02 s each of the scaled time that passed.
        const auto ranSteps = static_cast<uint64_t>((e->Time().time() - timeBefore) / 0.02 + 0.5);
        BareCopy copy(*e);
        bodies = e->Physics().BodyCount();
        bareBodies = copy.world.GetBodyCount();
        auto t2 = Clock::now();
        for (uint64_t n = 0; n < ranSteps; ++n) copy.Step();
        auto t3 = Clock::now();
        // The game's world skips Box2D's clearing of forces it never applies; the same copy with
        // that setting too shows how much of the gap that alone closes.
        BareCopy unforced(*e);
        unforced.world.SetAutoClearForces(false);
        auto t4 = Clock::now();
        for (uint64_t n = 0; n < ranSteps; ++n) unforced.Step();
        auto t5 = Clock::now();
        bareUnforced += Seconds(t5 - t4);
        ours += Seconds(t1 - t0);
        bare += Seconds(t3 - t2);
        frames += kTimedFrames;
        steps += ranSteps;
    }
    Report(state, ours, bare, frames, steps, mallocs);
    state.counters["ratio_ours_vs_bare_without_force_clearing"] = bareUnforced > 0 ? ours / bareUnforced : 0;
    state.counters["colliders"] = colliders;
    state.counters["bodies"] = bodies;
    state.counters["bare_bodies"] = bareBodies;
    if (mallocs != 0) state.SetLabel("STEADY HEADLESS FRAMES ALLOCATE");
}
BENCHMARK(BM_Tower31Headless)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same play, drawn through the software renderer every frame, in three stretches:
// - the second after the first: the start panel closes, the start elevator sets off, the agent
//   turns round, texts start running (pictures, sizes and glyphs seen for the first time);
// - 2.5 s of steady play with the view on the roof (the measure for "a steady frame");
// - 5 s later on, the view riding down past floors it has not shown yet, whose tiles of the long
//   backdrops are rasterized as they come into view.
void BM_Tower31Drawn(benchmark::State& state) {
    if (TowerFile().empty()) return state.SkipWithError("cannot write the tower level");
    constexpr int kFirstPlayFrames = 60, kSteadyFrames = 150, kSkipFrames = 90, kRideFrames = 300;
    double drawn = 0;
    uint64_t runs = 0, mallocs = 0, firstPlayMallocs = 0, rideMallocs = 0, rideTiles = 0;
    // The game thread's share, and the whole process's (the tile worker's included).
    uint64_t gameMallocs = 0, gameFirstPlay = 0, gameRide = 0;
    for (auto _ : state) {
        auto e = TowerEngine();
        if (!e) return state.SkipWithError("the level builder refused the tower (see the level checker)");
        engine::OffscreenRenderer screen(*e);
        if (!screen.Ok()) return state.SkipWithError(screen.Error().c_str());
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                e->RunFrame(kFrame);
                screen.Draw();
            }
        };
        frames(kWarmFrames);
        uint64_t before = bench_support::MallocCount();
        uint64_t gameBefore = bench_support::GameThreadMallocCount();
        frames(kFirstPlayFrames);
        firstPlayMallocs += bench_support::MallocCount() - before;
        gameFirstPlay += bench_support::GameThreadMallocCount() - gameBefore;
        bench_support::ArmMallocTrace();
        before = bench_support::MallocCount();
        gameBefore = bench_support::GameThreadMallocCount();
        auto t0 = Clock::now();
        frames(kSteadyFrames);
        drawn += Seconds(Clock::now() - t0);
        mallocs += bench_support::MallocCount() - before;
        gameMallocs += bench_support::GameThreadMallocCount() - gameBefore;
        // The trace goes on through the ride, past the frames in between.
        bench_support::HoldMallocTrace(true);
        frames(kSkipFrames);
        bench_support::HoldMallocTrace(false);
        before = bench_support::MallocCount();
        gameBefore = bench_support::GameThreadMallocCount();
        const uint64_t tilesBefore = screen.Get().Sprites().TileRasterizations();
        frames(kRideFrames);
        rideMallocs += bench_support::MallocCount() - before;
        gameRide += bench_support::GameThreadMallocCount() - gameBefore;
        rideTiles += screen.Get().Sprites().TileRasterizations() - tilesBefore;
        bench_support::DisarmMallocTrace("Tower31 drawn, steady and riding");
        ++runs;
    }
    const auto perFrame = [&](uint64_t count, int frames) {
        return static_cast<double>(count) / (static_cast<double>(runs) * frames);
    };
    state.counters["us_per_drawn_frame"] = drawn / (static_cast<double>(runs) * kSteadyFrames) * 1e6;
    state.counters["mallocs_per_frame"] = perFrame(mallocs, kSteadyFrames);
    state.counters["first_play_mallocs_per_frame"] = perFrame(firstPlayMallocs, kFirstPlayFrames);
    state.counters["riding_mallocs_per_frame"] = perFrame(rideMallocs, kRideFrames);
    state.counters["game_thread_mallocs_per_frame"] = perFrame(gameMallocs, kSteadyFrames);
    state.counters["game_thread_first_play_mallocs_per_frame"] = perFrame(gameFirstPlay, kFirstPlayFrames);
    state.counters["game_thread_riding_mallocs_per_frame"] = perFrame(gameRide, kRideFrames);
    state.counters["riding_tiles_per_second"] = perFrame(rideTiles, kRideFrames) / kFrame;
    if (mallocs != 0) state.SetLabel("STEADY DRAWN FRAMES ALLOCATE");
}
BENCHMARK(BM_Tower31Drawn)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
