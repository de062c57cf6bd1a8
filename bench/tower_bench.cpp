// A real scene at full height: a generated 31-floor tower built by the game's own level builder,
// played headless and drawn, against bare Box2D stepping the same bodies in the same run. Counts
// heap use at malloc, so SDL's and Box2D's allocations are seen too.

#include <SDL.h>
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
#include "engine/platform/window_renderer.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/renderer.h"
#include "engine/data/settings_store.h"
#include "game/control/sc_hints.h"
#include "game/rules/saved_keys.h"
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

std::unique_ptr<engine::Engine> TowerEngine(const std::filesystem::path& file = TowerFile()) {
    engine::EngineConfig config;
    config.echoLog = false;
    auto e = std::make_unique<engine::Engine>(config);
    game::RegisterScenes(*e);
    // A returning player, who has seen the first-time hints: their one-off saved writes are not
    // the frame's work (docs/performance.md gives what a first sight costs).
    const std::string name = e->Store().GetString(game::keys::kName);
    for (int h = 0; h < game::Sc_Hints::kCount; ++h)
        e->Store().SetInt(game::Sc_Hints::SeenKey(static_cast<game::Sc_Hints::Hint>(h), name), 1);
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

/// Where every collider's shape was after each frame of a stretch of play, and the physics steps
/// each frame ran: the game's own motion, to drive a bare copy with.
struct Motion {
    std::vector<const engine::Collider2D*> shapes;
    std::vector<engine::Vector2> centers;  // frames x shapes
    std::vector<int> steps;                // per frame
    std::vector<uint8_t> moves;            // per shape: it moved at some frame

    engine::Vector2 At(size_t frame, size_t shape) const { return centers[frame * shapes.size() + shape]; }
};

/// The scene's colliders taking part, in an order two runs of the same play agree on.
std::vector<const engine::Collider2D*> Shapes(engine::Engine& e) {
    std::vector<const engine::Collider2D*> shapes;
    for (const auto& object : e.GetWorld().Objects())
        for (const auto& comp : object->Components())
            if (auto* c = dynamic_cast<engine::Collider2D*>(comp.get()); c && c->IsActiveAndEnabled())
                shapes.push_back(c);
    return shapes;
}

Motion RecordMotion(engine::Engine& e, int frames) {
    Motion m;
    m.shapes = Shapes(e);
    m.moves.assign(m.shapes.size(), 0);
    auto record = [&] {
        for (const engine::Collider2D* c : m.shapes) m.centers.push_back(c->CurrentBox().center);
    };
    record();  // frame 0: where the copy starts
    double before = e.Time().time();
    for (int i = 0; i < frames; ++i) {
        e.RunFrame(kFrame);
        const double now = e.Time().time();
        m.steps.push_back(static_cast<int>(now / 0.02 + 0.5) - static_cast<int>(before / 0.02 + 0.5));
        before = now;
        record();
    }
    for (size_t f = 1; f <= static_cast<size_t>(frames); ++f)
        for (size_t i = 0; i < m.shapes.size(); ++i)
            if (m.At(f, i) != m.At(0, i)) m.moves[i] = 1;
    return m;
}

/// Box2D alone with the bodies and shapes of the scene as it stands: the same types, places, sizes,
/// sensors and layer filtering, no game code around it. How the bodies are laid out:
/// - kEveryShapeItsBody: a body per collider without a rigidbody, one per rigidbody (the game's
///   layout before its still shapes shared a body);
/// - kAsTheGame: the game's layout now: its still shapes on one body, the others on their own;
/// - kLowerLimit: every shape that does not move in the stretch on one body, the same moving ones.
/// Driven by a Motion, shapes that move are carried where the game had them at each step.
struct BareCopy {
    enum class Layout { kEveryShapeItsBody, kAsTheGame, kLowerLimit };
    b2World world{b2Vec2(0.0f, -9.81f)};
    struct Mover {
        b2Body* body;
        size_t shape;            // the shape it follows
        engine::Vector2 offset;  // body position minus that shape's centre
    };
    std::vector<Mover> movers;

    /// With a motion, `e` is another run of the same play, where the motion's stretch begins.
    BareCopy(engine::Engine& e, Layout layout, const Motion* motion = nullptr) {
        const engine::PhysicsWorld2D& physics = e.Physics();
        std::vector<std::pair<const void*, b2Body*>> bodies;
        b2Body* still = nullptr;
        const std::vector<const engine::Collider2D*> order =
            motion ? Shapes(e) : std::vector<const engine::Collider2D*>{};
        auto shapeIndex = [&](const engine::Collider2D* c) {
            for (size_t i = 0; i < order.size() && i < motion->shapes.size(); ++i)
                if (order[i] == c) return static_cast<int>(i);
            return -1;
        };
        auto moving = [&](const engine::Collider2D* c) {
            const int i = motion ? shapeIndex(c) : -1;
            return i >= 0 && motion->moves[static_cast<size_t>(i)] != 0;
        };
        auto bodyFor = [&](const engine::Collider2D* c, const engine::Rigidbody2D* rb, engine::Vector2 at) {
            const bool moves = moving(c);
            const bool shareStill = layout == Layout::kAsTheGame ? physics.OnStillBody(*c) && !moves
                                    : layout == Layout::kLowerLimit
                                        ? !moves && (!rb || rb->BodyType() == engine::BodyType2D::Static)
                                        : false;
            if (shareStill) {
                if (!still) {
                    b2BodyDef def;
                    still = world.CreateBody(&def);
                }
                return still;
            }
            const void* key = rb ? static_cast<const void*>(rb) : c;
            for (auto& [k, b] : bodies)
                if (k == key) return b;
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
            if (moves && def.type == b2_staticBody) def.type = b2_kinematicBody;  // code carries it
            b2Body* b = world.CreateBody(&def);
            bodies.emplace_back(key, b);
            if (moves) {
                const auto i = static_cast<size_t>(shapeIndex(c));
                const engine::Vector2 centre = motion->At(0, i);
                movers.push_back({b, i, {def.position.x - centre.x, def.position.y - centre.y}});
            }
            return b;
        };
        for (const auto& object : e.GetWorld().Objects()) {
            for (const auto& comp : object->Components()) {
                auto* c = dynamic_cast<engine::Collider2D*>(comp.get());
                if (!c || !c->IsActiveAndEnabled()) continue;
                engine::OrientedBox box = c->WorldBox();
                const engine::Rigidbody2D* rb = c->attachedRigidbody();
                b2Body* body = bodyFor(c, rb, box.center);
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
    /// The frame's steps, each after carrying the moving shapes to where the game had them then:
    /// kinematic ones travel there, dynamic ones are placed, as the game's code places them.
    void Play(const Motion& m, size_t frame) {
        for (int s = 0; s < m.steps[frame - 1]; ++s) {
            for (const Mover& v : movers) {
                const engine::Vector2 c = m.At(frame, v.shape);
                const b2Vec2 target(c.x + v.offset.x, c.y + v.offset.y);
                if (v.body->GetType() == b2_dynamicBody) {
                    v.body->SetTransform(target, 0);
                    v.body->SetAwake(true);
                } else {
                    v.body->SetLinearVelocity((1.0f / (0.02f * static_cast<float>(m.steps[frame - 1] - s))) *
                                              (target - v.body->GetPosition()));
                }
            }
            Step();
        }
    }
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
    double ours = 0, bare = 0, bareUnforced = 0, asGame = 0, lowest = 0;
    int asGameBodies = 0, lowestBodies = 0;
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
        BareCopy copy(*e, BareCopy::Layout::kEveryShapeItsBody);
        bodies = e->Physics().BodyCount();
        bareBodies = copy.world.GetBodyCount();
        auto t2 = Clock::now();
        for (uint64_t n = 0; n < ranSteps; ++n) copy.Step();
        auto t3 = Clock::now();
        // The game's world skips Box2D's clearing of forces it never applies; the same copy with
        // that setting too shows how much of the gap that alone closes.
        BareCopy unforced(*e, BareCopy::Layout::kEveryShapeItsBody);
        unforced.world.SetAutoClearForces(false);
        auto t4 = Clock::now();
        for (uint64_t n = 0; n < ranSteps; ++n) unforced.Step();
        auto t5 = Clock::now();
        bareUnforced += Seconds(t5 - t4);
        // The yardsticks driven by the game's motion over the same stretch of play, recorded by a
        // second run of it: Box2D laid out as the game's world is, and at its lower limit.
        {
            auto recorder = TowerEngine();
            for (int i = 0; i < kWarmFrames; ++i) recorder->RunFrame(kFrame);
            const Motion motion = RecordMotion(*recorder, kTimedFrames);
            auto start = TowerEngine();
            for (int i = 0; i < kWarmFrames; ++i) start->RunFrame(kFrame);
            for (auto [layout, total] : {std::pair{BareCopy::Layout::kAsTheGame, &asGame},
                                         std::pair{BareCopy::Layout::kLowerLimit, &lowest}}) {
                BareCopy driven(*start, layout, &motion);
                if (layout == BareCopy::Layout::kAsTheGame) asGameBodies = driven.world.GetBodyCount();
                if (layout == BareCopy::Layout::kLowerLimit) lowestBodies = driven.world.GetBodyCount();
                auto d0 = Clock::now();
                for (size_t f = 1; f <= static_cast<size_t>(kTimedFrames); ++f) driven.Play(motion, f);
                *total += Seconds(Clock::now() - d0);
            }
        }
        ours += Seconds(t1 - t0);
        bare += Seconds(t3 - t2);
        frames += kTimedFrames;
        steps += ranSteps;
    }
    Report(state, ours, bare, frames, steps, mallocs);
    state.counters["ratio_ours_vs_bare_without_force_clearing"] = bareUnforced > 0 ? ours / bareUnforced : 0;
    // The honest yardsticks: Box2D as the game lays it out and at its lower limit, both moved as
    // the game moved its shapes, frame for frame.
    state.counters["driven_as_game_us_per_frame"] = asGame / static_cast<double>(frames) * 1e6;
    state.counters["driven_lower_limit_us_per_frame"] = lowest / static_cast<double>(frames) * 1e6;
    state.counters["ratio_ours_vs_driven_as_game"] = asGame > 0 ? ours / asGame : 0;
    state.counters["ratio_ours_vs_driven_lower_limit"] = lowest > 0 ? ours / lowest : 0;
    state.counters["driven_as_game_bodies"] = asGameBodies;
    state.counters["driven_lower_limit_bodies"] = lowestBodies;
    state.counters["colliders"] = colliders;
    state.counters["bodies"] = bodies;
    state.counters["bare_bodies"] = bareBodies;
    if (mallocs != 0) state.SetLabel("STEADY HEADLESS FRAMES ALLOCATE");
}
BENCHMARK(BM_Tower31Headless)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The headless frame as the tower grows: what each added floor costs, and whether any height takes
// from the heap in steady play.
void BM_TowerHeadlessByHeight(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    const auto file = std::filesystem::temp_directory_path() / ("sl-tower" + std::to_string(floors) + ".json");
    std::string error;
    if (!bench_support::WriteTowerLevel(floors, file, error)) return state.SkipWithError(error.c_str());
    double ours = 0;
    uint64_t frames = 0, mallocs = 0;
    int bodies = 0, colliders = 0;
    for (auto _ : state) {
        auto e = TowerEngine(file);
        if (!e) return state.SkipWithError("the level builder refused the tower (see the level checker)");
        for (int i = 0; i < kWarmFrames; ++i) e->RunFrame(kFrame);
        bench_support::ArmMallocTrace();
        const uint64_t before = bench_support::MallocCount();
        auto t0 = Clock::now();
        for (int i = 0; i < kTimedFrames; ++i) e->RunFrame(kFrame);
        ours += Seconds(Clock::now() - t0);
        mallocs += bench_support::MallocCount() - before;
        bench_support::DisarmMallocTrace("tower headless by height");
        frames += kTimedFrames;
        bodies = e->Physics().BodyCount();
        colliders = e->Physics().ColliderCount();
    }
    state.counters["floors"] = floors;
    state.counters["ours_us_per_frame"] = ours / static_cast<double>(frames) * 1e6;
    state.counters["x_real_time"] = kFrame / (ours / static_cast<double>(frames));
    state.counters["mallocs_per_frame"] = static_cast<double>(mallocs) / static_cast<double>(frames);
    state.counters["bodies"] = bodies;
    state.counters["colliders"] = colliders;
}
BENCHMARK(BM_TowerHeadlessByHeight)
    ->Arg(7)
    ->Arg(31)
    ->Arg(121)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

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

// The steady stretch of the drawn bench, drawn into a real window through the renderer the game
// window makes (its hints and its choice of renderer) and presented, as a player's frame is: the
// window's own image and SDL's present are in it. Under SDL_VIDEODRIVER=dummy the present copies
// nothing anywhere; under an X server it is the game's real path.
void BM_Tower31Window(benchmark::State& state) {
    if (TowerFile().empty()) return state.SkipWithError("cannot write the tower level");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
    constexpr int kFirstPlayFrames = 60, kSteadyFrames = 150;
    double drawn = 0, presenting = 0;
    uint64_t runs = 0, mallocs = 0, gameMallocs = 0;
    for (auto _ : state) {
        SDL_Window* window =
            SDL_CreateWindow("Street Level", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(engine::kCanvasWidth), static_cast<int>(engine::kCanvasHeight),
                             SDL_WINDOW_ALLOW_HIGHDPI);
        SDL_Renderer* target = engine::CreateWindowRenderer(window);
        if (!target) {
            if (window) SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return state.SkipWithError("no window renderer");
        }
        {
            auto e = TowerEngine();
            if (!e) return state.SkipWithError("the level builder refused the tower (see the level checker)");
            engine::Renderer drawing(*e, target);
            double presented = 0;
            auto frames = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    e->RunFrame(kFrame);
                    drawing.Draw();
                    const auto p0 = Clock::now();
                    SDL_RenderPresent(target);
                    presented += Seconds(Clock::now() - p0);
                }
            };
            frames(kWarmFrames + kFirstPlayFrames);
            presented = 0;
            bench_support::ArmMallocTrace();
            const uint64_t before = bench_support::MallocCount();
            const uint64_t gameBefore = bench_support::GameThreadMallocCount();
            const auto t0 = Clock::now();
            frames(kSteadyFrames);
            drawn += Seconds(Clock::now() - t0);
            mallocs += bench_support::MallocCount() - before;
            gameMallocs += bench_support::GameThreadMallocCount() - gameBefore;
            presenting += presented;
            bench_support::DisarmMallocTrace("Tower31 in a window, steady");
        }
        SDL_DestroyRenderer(target);
        SDL_DestroyWindow(window);
        ++runs;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const double frames = static_cast<double>(runs) * kSteadyFrames;
    state.counters["us_per_frame"] = drawn / frames * 1e6;
    state.counters["us_presenting_per_frame"] = presenting / frames * 1e6;
    state.counters["mallocs_per_frame"] = static_cast<double>(mallocs) / frames;
    state.counters["game_thread_mallocs_per_frame"] = static_cast<double>(gameMallocs) / frames;
    if (mallocs != 0) state.SetLabel("STEADY WINDOW FRAMES ALLOCATE");
}
BENCHMARK(BM_Tower31Window)->Unit(benchmark::kMillisecond)->Iterations(2);

// The yardstick for BM_Tower31Window: the same window and renderer, each frame only cleared and
// presented, as a bare SDL program would.
void BM_BareWindowPresent(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("Street Level", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(engine::kCanvasWidth),
                                          static_cast<int>(engine::kCanvasHeight), SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* target = engine::CreateWindowRenderer(window);
    if (!target) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return state.SkipWithError("no window renderer");
    }
    auto present = [&] {
        SDL_SetRenderDrawColor(target, 20, 24, 48, 255);
        SDL_RenderClear(target);
        SDL_RenderPresent(target);
    };
    for (int i = 0; i < kWarmFrames; ++i) present();
    uint64_t frames = 0;
    const uint64_t before = bench_support::MallocCount();
    for (auto _ : state) {
        present();
        ++frames;
    }
    state.counters["mallocs_per_frame"] =
        static_cast<double>(bench_support::MallocCount() - before) / static_cast<double>(frames);
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BareWindowPresent)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
