#pragma once
/// The runtime the game is written against: owns the scene objects, the clock, the sequences, the
/// saved settings, the log and the random source, and runs one frame at a time in a fixed order.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/frame_profile.h"
#include "engine/input/input_state.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/time/game_time.h"
#include "engine/time/scheduler.h"

namespace engine {

class AdService;
class AudioSystem;
class InputFeed;
class PhysicsWorld2D;
class PrefabLibrary;
class SkeletonLibrary;
class Screen;
class SettingsStore;
class UiSystem;

struct EngineConfig {
    uint64_t seed = 1;
    bool echoLog = true;
    /// Folder of the saved-settings file; empty keeps the settings in memory (tests, benchmarks).
    std::filesystem::path dataDir;
};

class Engine {
public:
    /// Longest frame the clock accepts; a longer stall (a debugger, a dragged window) is cut to this
    /// so the physics does not try to catch up in one burst.
    static constexpr double kMaxFrameTime = 0.1;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// One frame of `dt` real seconds. The whole frame order lives here.
    void RunFrame(double dt);

    World& GetWorld() { return m_world; }
    Scheduler& GetScheduler() { return m_scheduler; }
    SceneManager& Scenes() { return m_scenes; }
    Log& GetLog() { return m_log; }
    Random& Rand() { return m_random; }
    SettingsStore& Store() { return *m_store; }
    InputState& Input() { return m_input; }
    /// Where devices and scripts hand in what the player does, so it can be recorded and replayed.
    InputFeed& Feed() { return *m_feed; }
    PhysicsWorld2D& Physics() { return *m_physics; }
    UiSystem& Ui() { return *m_ui; }
    AdService& Ads() { return *m_ads; }
    /// Component classes data files can name; the engine's own are there from the start.
    ComponentRegistry& Components() { return m_components; }
    /// Prefabs by name, each read once.
    PrefabLibrary& Prefabs() { return *m_prefabs; }
    /// Skeleton files by path, each read once.
    SkeletonLibrary& Skeletons() { return *m_skeletons; }
    const GameTime& Time() const { return m_time; }
    const FrameProfile& Profile() const { return m_profile; }
    FrameProfile& Profile() { return m_profile; }

    void SetTimeScale(float scale) { m_time.SetTimeScale(scale); }

    /// Reasons the platform holds the game without touching its own time scale: while any is set,
    /// no scaled time passes (no physics step, no wait ends), and the game's pause state is kept.
    enum class Hold : unsigned { FocusLost = 1, AdvertInFront = 2 };
    void SetHold(Hold reason, bool on) {
        m_holds = on ? (m_holds | static_cast<unsigned>(reason)) : (m_holds & ~static_cast<unsigned>(reason));
    }
    bool IsHeld() const { return m_holds != 0; }
    /// Defers the load to the next frame; an unknown name is logged and ignored.
    void LoadScene(std::string_view name);

    /// Services the application sets up around the engine and owns: the sound library and the
    /// screen. Components reach them through engine(); each is null until set (tools, most tests),
    /// so callers check. The owner sets the slot back to null before the service goes, so objects
    /// destroyed later (the engine's own teardown included) find nothing rather than a dead one.
    void SetAudio(AudioSystem* audio) { m_audio = audio; }
    AudioSystem* Audio() const { return m_audio; }
    void SetScreen(Screen* screen) { m_screen = screen; }
    Screen* GetScreen() const { return m_screen; }

    /// Platform pieces outside the engine core plug in here: reading the devices at the input phase,
    /// drawing at the render phase. Either may be empty (headless runs draw nothing).
    void SetInputHook(std::function<void(Engine&)> hook) { m_inputHook = std::move(hook); }
    void SetRenderHook(std::function<void(Engine&)> hook) { m_renderHook = std::move(hook); }
    /// An automatic player: called in the input phase after the devices, so what it hands to the
    /// feed is recorded like a player's input. Empty for none.
    void SetBotHook(std::function<void(Engine&)> hook) { m_botHook = std::move(hook); }

    void RequestQuit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }

private:
    void LoadPendingScene();
    void ReadInput(double dt);
    void PhysicsStep();

    Log m_log;
    Random m_random;
    GameTime m_time;
    InputState m_input;
    FrameProfile m_profile;
    std::unique_ptr<SettingsStore> m_store;
    Scheduler m_scheduler;
    SceneManager m_scenes;
    std::unique_ptr<PhysicsWorld2D> m_physics;
    std::unique_ptr<InputFeed> m_feed;
    std::unique_ptr<UiSystem> m_ui;
    std::unique_ptr<AdService> m_ads;
    AudioSystem* m_audio = nullptr;
    Screen* m_screen = nullptr;
    ComponentRegistry m_components;
    World m_world;  // its objects' hooks use everything above while they are destroyed
    std::unique_ptr<PrefabLibrary> m_prefabs;
    std::unique_ptr<SkeletonLibrary> m_skeletons;
    std::function<void(Engine&)> m_inputHook;
    std::function<void(Engine&)> m_renderHook;
    std::function<void(Engine&)> m_botHook;
    double m_accumulator = 0;
    unsigned m_holds = 0;
    bool m_quit = false;
};

}  // namespace engine
