// What our physics layer costs on top of Box2D: the same scene — 200 boxes falling onto 50 ground
// blocks while 100 triggers that code moves sweep through them — stepped once through the engine and
// once through a bare Box2D world, in the same run. Also proves a steady step takes nothing from the
// heap.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "support/alloc_counter.h"

namespace {

constexpr int kGround = 50;
constexpr int kBoxes = 200;
constexpr int kTriggers = 100;
constexpr int kTimedSteps = 300;   // falling, landing, settling
constexpr int kSteadySteps = 200;  // settled boxes, triggers still sweeping
constexpr float kDt = 0.02f;

// Centres lie one unit apart, x from -25 to 24, so blocks one unit wide join into a floor without
// gaps.
engine::Vector2 GroundAt(int i) {
    return {-25.0f + static_cast<float>(i), 0.0f};
}
// Fills rows of 50, the integer division choosing the row: box 73 is at x = -24.6 + 23 = -1.6, y =
// 2 + 1 = 3.
engine::Vector2 BoxAt(int i) {
    return {-24.6f + static_cast<float>(i % 50), 2.0f + static_cast<float>(i / 50)};
}
// Where trigger k is at step n: sweeping sideways through the boxes' landing zone.
engine::Vector2 TriggerAt(int k, int n) {
    // Each trigger swings two units either side of its own x0, with k as the phase so that
    // neighbours are not in step. Heights repeat every four triggers: 0.8, 1.2, 1.6, 2.0. The
    // result depends on k and n alone, which gives both worlds the same path.
    float x0 = -25.0f + 0.5f * static_cast<float>(k);
    float y = 0.8f + 0.4f * static_cast<float>(k % 4);
    return {x0 + 2.0f * std::sin(2.0f * kDt * static_cast<float>(n) + static_cast<float>(k)), y};
}

/// Puts its object where TriggerAt says, each physics step: game code moving a collider.
class Sweeper final : public engine::Component {
public:
    explicit Sweeper(int k) : m_k(k) {}
    void FixedUpdate() override {
        // Counts up before use: BuildOurs() placed the object at step 0, so the first update moves
        // it to step 1, as Bare::Step() does.
        engine::Vector2 p = TriggerAt(m_k, ++m_step);
        transform().SetPosition({p.x, p.y, 0});
    }

private:
    int m_k;
    int m_step = 0;
};

/// Something for trigger contacts to be delivered to, as the game's behaviours are.
class TouchCounter final : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D&) override { ++touches; }
    int touches = 0;
};

// Builds the engine's half of the comparison. Counts, positions and box sizes must stay equal to
// those in Bare, or the ratio compares two different scenes.
void BuildOurs(engine::Engine& e) {
    engine::World& w = e.GetWorld();
    for (int i = 0; i < kGround; ++i) {
        engine::GameObject& g = w.CreateObject("Ground");
        g.SetLayer(engine::Layer::Ground);
        g.transform().SetPosition({GroundAt(i).x, GroundAt(i).y, 0});
        g.AddComponent<engine::BoxCollider2D>(engine::Vector2{1, 1});
    }
    for (int i = 0; i < kBoxes; ++i) {
        engine::GameObject& b = w.CreateObject("Box");
        b.SetLayer(engine::Layer::Enemy);
        b.transform().SetPosition({BoxAt(i).x, BoxAt(i).y, 0});
        b.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.8f});
        b.AddComponent<engine::Rigidbody2D>();
        b.AddComponent<TouchCounter>();
    }
    for (int k = 0; k < kTriggers; ++k) {
        engine::GameObject& t = w.CreateObject("Trigger");
        t.SetLayer(engine::Layer::Light);
        engine::Vector2 p = TriggerAt(k, 0);
        t.transform().SetPosition({p.x, p.y, 0});
        t.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.5f, 0.5f}, engine::Vector2{}, true);
        t.AddComponent<Sweeper>(k);
    }
    // Done as part of the build, so its cost stays out of the timed steps.
    w.RunPendingStarts();
}

// Fixed updates go first, so the sweepers have set their new positions before physics steps, just
// as Bare::Step() sets velocities before stepping its world.
void StepOurs(engine::Engine& e) {
    e.GetWorld().RunFixedUpdates();
    e.Physics().Step(kDt);
}

// The bare world's counterpart of TouchCounter. Box2D reports solid contacts here as well, so only
// those with a sensor on either side are counted.
struct BareListener final : b2ContactListener {
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++touches;
    }
    int touches = 0;
};

struct Bare {
    b2World world{b2Vec2(0.0f, -9.81f)};
    BareListener listener;
    b2Body* triggers[kTriggers] = {};
    int step = 0;

    Bare() {
        // Box2D keeps just the pointer, which is why the listener is a member beside the world and
        // not a local.
        world.SetContactListener(&listener);
        auto box = [&](b2BodyType type, engine::Vector2 p, float size, bool sensor) {
            b2BodyDef bd;
            bd.type = type;
            bd.position.Set(p.x, p.y);
            bd.fixedRotation = true;
            b2Body* body = world.CreateBody(&bd);
            b2PolygonShape shape;
            // SetAsBox takes half extents: a size of 0.8 passes 0.4.
            shape.SetAsBox(size * 0.5f, size * 0.5f);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1.0f;
            fd.friction = 0.2f;
            fd.isSensor = sensor;
            // CreateFixture copies the shape, so the local one may go out of scope afterwards.
            body->CreateFixture(&fd);
            return body;
        };
        for (int i = 0; i < kGround; ++i) box(b2_staticBody, GroundAt(i), 1.0f, false);
        for (int i = 0; i < kBoxes; ++i) box(b2_dynamicBody, BoxAt(i), 0.8f, false);
        // Kinematic bodies follow their velocity and ignore gravity and collisions. Their pointers
        // are kept because Step() steers them.
        for (int k = 0; k < kTriggers; ++k) triggers[k] = box(b2_kinematicBody, TriggerAt(k, 0), 0.5f, true);
    }
    void Step() {
        ++step;
        for (int k = 0; k < kTriggers; ++k) {
            engine::Vector2 p = TriggerAt(k, step);
            b2Vec2 at = triggers[k]->GetPosition();
            // The velocity that closes the gap in one step: 0.04 units over 0.02 s is 2 units per
            // second. Measuring from the body's real position keeps rounding errors from adding
            // up.
            triggers[k]->SetLinearVelocity(b2Vec2((p.x - at.x) / kDt, (p.y - at.y) / kDt));
        }
        // 8 velocity and 3 position iterations; changing them changes the cost the engine is
        // measured against.
        world.Step(kDt, 8, 3);
    }
};

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Each iteration builds both scenes afresh and steps them equally often, so the ratio comes from
// the same run on the same machine. Building stays outside the clock readings.
void BM_PhysicsLayerVsBareBox2D(benchmark::State& state) {
    double oursUs = 0, bareUs = 0;
    uint64_t steadyAllocations = 0, steadySteps = 0;
    for (auto _ : state) {
        {
            engine::EngineConfig config;
            config.echoLog = false;
            engine::Engine e(config);
            BuildOurs(e);
            auto start = Clock::now();
            for (int n = 0; n < kTimedSteps; ++n) StepOurs(e);
            auto mid = Clock::now();
            // The baseline is read only after the boxes have fallen and landed, so allocations
            // made while storage grows do not count against the steady steps.
            uint64_t before = testing_support::AllocationCount();
            for (int n = 0; n < kSteadySteps; ++n) StepOurs(e);
            steadyAllocations += testing_support::AllocationCount() - before;
            steadySteps += kSteadySteps;
            // Sums both spans, so the time covers all 500 steps although allocations are counted
            // over the last 200.
            oursUs += Micros(Clock::now() - mid) + Micros(mid - start);
        }
        {
            Bare bare;
            auto start = Clock::now();
            for (int n = 0; n < kTimedSteps + kSteadySteps; ++n) bare.Step();
            bareUs += Micros(Clock::now() - start);
            // Uses the touch count so that the optimiser cannot drop it as unused.
            benchmark::DoNotOptimize(bare.listener.touches);
        }
    }
    // Steps per side: 300 + 200 = 500 an iteration, so 4 iterations divide by 2000.
    const double steps = static_cast<double>(state.iterations()) * (kTimedSteps + kSteadySteps);
    state.counters["ours_us"] = oursUs / steps;  // per physics step
    state.counters["bare_us"] = bareUs / steps;
    state.counters["ratio"] = oursUs / bareUs;
    state.counters["allocs_per_step"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(steadySteps);
    if (steadyAllocations != 0) state.SkipWithError("a steady physics step allocated on the heap");
}
// The library's own time covers building and both worlds together; the comparison is in the
// counters.
BENCHMARK(BM_PhysicsLayerVsBareBox2D)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
