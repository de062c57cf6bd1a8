#include "fuzz/fuzz_targets.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/keyframe_animator.h"
#include "engine/audio/synth.h"
#include "engine/data/data_file.h"
#include "engine/engine.h"
#include "engine/replay/replay_format.h"
#include "engine/replay/replayer.h"
#include "engine/scene/prefab.h"
#include "engine/script/script_driver.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/scene_catalog.h"
#include "game/scenes/ui_builder.h"

namespace fuzzing {

namespace {

// One engine for the whole run: building one per input would measure SQLite and Box2D start-up
// instead of our readers. Every input gets a fresh, empty scene.
engine::Engine& Shared() {
    static engine::Engine* e = [] {
        engine::EngineConfig config;
        config.echoLog = false;
        auto* made = new engine::Engine(config);
        game::RegisterScenes(*made);
        made->Scenes().Register("FuzzEmpty", [](engine::Engine&) {});
        return made;
    }();
    return *e;
}

std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Loads a scene built by `build` and runs a few frames of it, then clears it again.
template <typename Build>
void InScene(Build&& build, int frames = 3) {
    engine::Engine& e = Shared();
    e.Scenes().Register("Fuzz", std::forward<Build>(build));
    e.Scenes().LoadScene("Fuzz");
    for (int i = 0; i < frames; ++i) e.RunFrame(1.0 / 60);
    e.Scenes().LoadScene("FuzzEmpty");
    e.RunFrame(1.0 / 60);
    e.GetLog().Clear();
}

}  // namespace

int FuzzLevel(const uint8_t* data, size_t size) {
    game::LevelData level;
    std::string error;
    if (!game::ReadLevelText(Text(data, size), "fuzz.json", level, error)) return 0;
    // Stepping the physics is where out-of-range geometry used to abort.
    InScene([&level](engine::Engine& e) {
        std::string buildError;
        game::BuildLevel(e, level, buildError);
    });
    return 0;
}

int FuzzPrefab(const uint8_t* data, size_t size) {
    const std::string text(Text(data, size));
    InScene([&text](engine::Engine& e) {
        std::string error;
        if (auto prefab = engine::Prefab::Parse(e.GetWorld(), text, "fuzz.json", error))
            prefab->Instantiate(e.GetWorld(), nullptr, error);
    });
    return 0;
}

int FuzzUi(const uint8_t* data, size_t size) {
    const std::string text(Text(data, size));
    InScene(
        [&text](engine::Engine& e) {
            game::UiBuilder ui(e.GetWorld());
            std::string error;
            ui.BuildText(text, "fuzz.json", error);
        },
        1);
    return 0;
}

int FuzzSkeleton(const uint8_t* data, size_t size) {
    engine::SkeletonLoadResult loaded = engine::ParseSkeletonData(Text(data, size), "fuzz.json");
    if (!loaded) return 0;
    auto data_ = loaded.data;
    InScene(
        [data_](engine::Engine& e) {
            auto& skeleton =
                e.GetWorld().CreateObject("Skeleton").AddComponent<engine::SkeletonAnimation>(data_);
            for (const engine::AnimationData& a : data_->animations) {
                skeleton.SetAnimation(0, a.name, true);
                skeleton.AdvanceAnimation(0.25f);
            }
        },
        2);
    return 0;
}

int FuzzClip(const uint8_t* data, size_t size) {
    engine::KeyframeClipResult loaded = engine::ParseKeyframeClip(Text(data, size), "fuzz.json");
    if (!loaded.clip) return 0;
    auto clip = loaded.clip;
    InScene(
        [clip](engine::Engine& e) {
            auto& animator = e.GetWorld().CreateObject("Clip").AddComponent<engine::KeyframeAnimator>(clip);
            animator.Play();
            for (int i = 0; i < 8; ++i) animator.AdvanceAnimation(0.2f);
        },
        1);
    return 0;
}

int FuzzRecipe(const uint8_t* data, size_t size) {
    nlohmann::json recipe;
    std::string error;
    if (!engine::ParseJson(Text(data, size), "fuzz.json", recipe, error)) return 0;
    engine::SynthesizeClip(recipe, "fuzz.json", "fuzz");
    return 0;
}

int FuzzScript(const uint8_t* data, size_t size) {
    // A script can quit the game or rewrite every saved key, so each one gets an engine of its own.
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    game::RegisterScenes(e);
    std::istringstream in{std::string(Text(data, size))};
    std::ostringstream out, err;
    engine::ScriptDriver driver(e, out, err);
    // A machine-written script may ask for years of frames; a few seconds show what it does.
    driver.SetFrameBudget(240);
    driver.Step(1);
    driver.Run(in, "fuzz.script");
    return 0;
}

int FuzzReplay(const uint8_t* data, size_t size) {
    namespace replay = engine::replay;
    replay::Recording recording;
    std::string error;
    replay::ParseRecording(data, size, std::nullopt, recording, error);
    // Random bytes almost never pass a checksum, so the records and the playback get the same bytes
    // with every whole block's checksum made right. Any build's recording: the build check is one
    // comparison.
    std::vector<uint8_t> bytes(data, data + size);
    for (size_t pos = replay::kPreludeSize; pos + 8 <= bytes.size();) {
        const size_t length =
            bytes[pos] | bytes[pos + 1] << 8 | bytes[pos + 2] << 16 | size_t{bytes[pos + 3]} << 24;
        if (length > bytes.size() - pos - 8) break;
        const uint32_t crc = replay::Crc32(bytes.data() + pos, 4 + length);
        for (int i = 0; i < 4; ++i)
            bytes[pos + 4 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
        pos += 8 + length;
    }
    if (!replay::ParseRecording(bytes.data(), bytes.size(), std::nullopt, recording, error)) return 0;
    // A replay rewrites the saved keys and loads scenes, so each one gets an engine of its own.
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    game::RegisterScenes(e);
    engine::replay::Replayer player(e, std::move(recording));
    if (!player.Start(error)) return 0;
    double dt = 0;
    for (int frames = 0; frames < 240 && player.NextFrame(dt); ++frames) e.RunFrame(dt);
    return 0;
}

Target TargetNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        Target target;
    };
    static constexpr Named kTargets[] = {
        {"level", FuzzLevel},       {"prefab", FuzzPrefab}, {"ui", FuzzUi},
        {"skeleton", FuzzSkeleton}, {"clip", FuzzClip},     {"recipe", FuzzRecipe},
        {"script", FuzzScript},     {"replay", FuzzReplay}, {"checker_vs_game", FuzzCheckerVsGame},
    };
    for (const Named& t : kTargets)
        if (t.name == name) return t.target;
    return nullptr;
}

}  // namespace fuzzing
