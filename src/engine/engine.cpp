#include "engine/engine.h"

#include <algorithm>
#include <string>

#include "engine/ads/ad_service.h"
#include "engine/data/settings_store.h"
#include "engine/input/input_feed.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/prefab.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// A frame runs at most this many physics steps; past it the rest of the backlog is dropped.
constexpr int kMaxStepsPerFrame = 8;
constexpr double kStepSlack = 1e-9;
}  // namespace

Engine::Engine(EngineConfig config)
    : m_random(config.seed),
      m_physics(std::make_unique<PhysicsWorld2D>()),
      m_feed(std::make_unique<InputFeed>(*this)),
      m_ui(std::make_unique<UiSystem>(*this)),
      m_ads(std::make_unique<AdService>(*this)),
      m_world(*this),
      m_prefabs(std::make_unique<PrefabLibrary>(m_world)),
      m_skeletons(std::make_unique<SkeletonLibrary>()) {
    m_log.SetEcho(config.echoLog);
    RegisterEngineComponents(m_components);
    if (config.dataDir.empty())
        m_store = SettingsStore::OpenInMemory(m_log);
    else
        m_store = SettingsStore::OpenFile(config.dataDir / SettingsStore::kFileName, m_log);
}

Engine::~Engine() {
    // Objects go first: their hooks may still reach the physics world and the UI.
    m_world.DestroyAll();
}

void Engine::LoadScene(std::string_view name) {
    if (!m_scenes.LoadScene(name)) m_log.Write("Scene \"" + std::string(name) + "\" is not in this build");
}

void Engine::LoadPendingScene() {
    std::string name;
    if (!m_scenes.TakePending(name)) return;
    m_world.UnloadScene();
    m_scenes.SetActive(name);
    m_world.BeginBatch();
    if (const SceneManager::Builder* build = m_scenes.BuilderFor(name)) (*build)(*this);
    m_world.EndBatch();  // Awake for every active object of the new scene
}

void Engine::ReadInput(double dt) {
    // A recording notes what the devices hand in; a replay hands in its own instead.
    m_feed->BeginFrameInput(dt);
    if (m_inputHook) m_inputHook(*this);
    if (m_botHook && !m_feed->PlayingBack()) m_botHook(*this);
    m_feed->EndFrameInput();
}

void Engine::PhysicsStep() {
    m_time.m_inFixedStep = true;
    m_world.RunPendingStarts();
    m_world.RunFixedUpdates();
    // Moved transforms go into the physics world, it steps, dynamic bodies come back, and the
    // trigger contacts that began are delivered — all inside Step.
    m_physics->Step(GameTime::kFixedStep);
    m_scheduler.ResumeAfterPhysicsStep();
    m_time.m_inFixedStep = false;
}

void Engine::RunFrame(double dt) {
    dt = std::clamp(dt, 0.0, kMaxFrameTime);
    m_time.m_unscaledDeltaTime = static_cast<float>(dt);
    m_time.m_realtime += dt;
    ++m_time.m_frameCount;
    m_scheduler.BeginFrame();
    const bool timed = m_profile.BeginFrame();

    // 1. A scene load asked for last frame: the old scene goes (persistent objects stay), the new one
    //    is built and its active objects wake.
    {
        PhaseTimer t(m_profile, FramePhase::SceneLoad, timed);
        LoadPendingScene();
    }
    // 2. Input: devices (or a replay) and on-screen controls; a pressed control calls its operation now.
    {
        PhaseTimer t(m_profile, FramePhase::Input, timed);
        ReadInput(dt);
        m_ads->Tick(dt);  // advert events arrive here, on the frame loop
    }
    // The clock moves after input, so a pause pressed this frame already holds this frame.
    const double scale = IsHeld() ? 0.0 : m_time.m_timeScale;
    m_time.m_deltaTime = static_cast<float>(dt * scale);
    m_time.m_time += dt * scale;
    m_scheduler.SetTime(m_time.m_time);

    // 3. Physics steps, as many as the scaled time allows.
    {
        PhaseTimer t(m_profile, FramePhase::Physics, timed);
        m_accumulator += dt * scale;
        int steps = 0;
        while (m_accumulator + kStepSlack >= GameTime::kFixedStep && steps < kMaxStepsPerFrame) {
            m_accumulator -= GameTime::kFixedStep;
            ++steps;
            PhysicsStep();
        }
        if (steps == kMaxStepsPerFrame) m_accumulator = std::min(m_accumulator, double{GameTime::kFixedStep});
        if (m_accumulator < 0) m_accumulator = 0;
    }
    // 4. Lazy starts, then every Update.
    {
        PhaseTimer t(m_profile, FramePhase::Update, timed);
        m_world.RunPendingStarts();
        m_world.RunUpdates();
    }
    // 5. Sequences whose wait is over.
    {
        PhaseTimer t(m_profile, FramePhase::Sequences, timed);
        m_scheduler.ResumeDue();
    }
    // 6. Skeleton and keyframe animators advance in scaled time and report starts and ends.
    {
        PhaseTimer t(m_profile, FramePhase::Animation, timed);
        m_world.RunAnimators(m_time.m_deltaTime);
    }
    // 7. Drawing: world by depth, then UI, then the advert overlay.
    {
        PhaseTimer t(m_profile, FramePhase::Render, timed);
        if (m_renderHook) m_renderHook(*this);
    }
    // 8. End of frame: destroys take effect.
    {
        PhaseTimer t(m_profile, FramePhase::EndOfFrame, timed);
        m_world.ApplyDestroys(m_time.m_time);
    }
}

}  // namespace engine
