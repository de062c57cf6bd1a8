#pragma once
/// Builds clips from JSON sound recipes (the format is described in docs/sound-recipes.md).
///
/// Rendering is deterministic: noise is seeded from the recipe, so the same recipe always gives the
/// same samples. Nothing here throws; a bad recipe comes back as an error line naming the file and the
/// field, e.g. `data/audio/shot.json: layers[1].wave: unknown wave "sqare"`.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace synth {
struct Recipe;
}  // namespace synth

struct SynthResult {
    std::optional<AudioClip> clip;
    std::string error;  // empty when clip is set

    explicit operator bool() const { return clip.has_value(); }
};

/// Renders one recipe. `source` names where it came from in error lines; `name` becomes the clip's.
SynthResult SynthesizeClip(const nlohmann::json& recipe, std::string_view source, std::string name);

/// Reads and renders a recipe file; the clip is named after the file's stem ("shot" for shot.json).
SynthResult SynthesizeFile(const std::filesystem::path& path);

/// A recipe file read and checked but not rendered: `clip` has its name, channels, loop flag and
/// length (lengthFrames) but no samples; RenderSamples(*recipe) makes them, on any thread.
struct RecipeFile {
    std::optional<AudioClip> clip;
    std::shared_ptr<const synth::Recipe> recipe;
    std::string error;  // empty when clip is set

    explicit operator bool() const { return clip.has_value(); }
};
RecipeFile ReadRecipeFile(const std::filesystem::path& path);

/// The recipe's sound as 16-bit samples, exactly as SynthesizeClip makes them. Touches nothing shared.
/// `cancel` as for synth::Render: set, the rendering stops early and gives back no samples.
std::vector<int16_t> RenderSamples(const synth::Recipe& recipe, const std::atomic<bool>* cancel = nullptr);

}  // namespace engine
