#include "engine/audio/synth.h"

#include <cmath>

#include "engine/audio/synth_recipe.h"
#include "engine/data_file.h"

namespace engine {

SynthResult SynthesizeClip(const nlohmann::json& json, std::string_view source, std::string name) {
    SynthResult result;
    synth::Recipe recipe;
    if (!synth::ParseRecipe(json, source, recipe, result.error)) return result;
    const std::vector<float> pcm = synth::Render(recipe);
    AudioClip clip;
    clip.name = std::move(name);
    clip.channels = recipe.stereo ? 2 : 1;
    clip.loop = recipe.music;
    clip.samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(pcm[i], -1.0f, 1.0f) * 32767.0f));
    result.clip = std::move(clip);
    return result;
}

SynthResult SynthesizeFile(const std::filesystem::path& path) {
    std::string text, error;
    nlohmann::json json;
    if (!ReadTextFile(path, text, error) || !ParseJson(text, path.string(), json, error))
        return {std::nullopt, error};
    // The recipe checks cover what a recipe says; this guards the library against our own slips.
    try {
        return SynthesizeClip(json, path.string(), path.stem().string());
    } catch (const std::exception& e) {
        return {std::nullopt, path.string() + ": " + e.what()};
    }
}

}  // namespace engine
