/*
 * Turns recipe JSON into clips, either in one go or in two stages. SynthesizeClip parses and
 * renders at once, while ReadRecipeFile stops after parsing and returns a clip with a length but
 * no samples, plus the recipe that RenderSamples needs later. SynthesizeFile chains both stages.
 * Failures come back as an error string with the clip unset.
 */
#include "engine/audio/synth.h"

#include <cmath>

#include "engine/audio/synth_recipe.h"
#include "engine/data/data_file.h"

namespace engine {

namespace {

AudioClip Describe(const synth::Recipe& recipe, std::string name) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.channels = recipe.stereo ? 2 : 1;
    clip.loop = recipe.music;
    return clip;
}

size_t LengthFrames(const synth::Recipe& recipe) {
    return static_cast<size_t>(std::lround(recipe.length * synth::kRate));
}

}  // namespace

std::vector<int16_t> RenderSamples(const synth::Recipe& recipe, const std::atomic<bool>* cancel) {
    const std::vector<float> pcm = synth::Render(recipe, cancel);
    std::vector<int16_t> samples(pcm.size());
    // Clamping first makes loud values saturate instead of overflowing 16 bits: 1.5 becomes 32767
    // and -1.5 becomes -32767.
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(pcm[i], -1.0f, 1.0f) * 32767.0f));
    return samples;
}

SynthResult SynthesizeClip(const nlohmann::json& json, std::string_view source, std::string name) {
    SynthResult result;
    synth::Recipe recipe;
    if (!synth::ParseRecipe(json, source, recipe, result.error)) return result;
    AudioClip clip = Describe(recipe, std::move(name));
    clip.samples = RenderSamples(recipe);
    result.clip = std::move(clip);
    return result;
}

RecipeFile ReadRecipeFile(const std::filesystem::path& path) {
    RecipeFile result;
    std::string text;
    nlohmann::json json;
    // A failed read skips the parse, so the error describes the first failure.
    if (!ReadTextFile(path, text, result.error) || !ParseJson(text, path.string(), json, result.error))
        return result;
    // The recipe checks cover what a recipe says; this guards the library against our own slips.
    try {
        // Shared ownership lets a render job keep the recipe after this result is gone.
        auto recipe = std::make_shared<synth::Recipe>();
        if (!synth::ParseRecipe(json, path.string(), *recipe, result.error)) return result;
        // Set only once the recipe has parsed, so a result that tests true also carries the recipe
        // SynthesizeFile dereferences.
        result.clip = Describe(*recipe, path.stem().string());
        result.clip->lengthFrames = LengthFrames(*recipe);
        result.recipe = std::move(recipe);
    } catch (const std::exception& e) {
        result.error = path.string() + ": " + e.what();
    }
    return result;
}

SynthResult SynthesizeFile(const std::filesystem::path& path) {
    RecipeFile file = ReadRecipeFile(path);
    if (!file) return {std::nullopt, file.error};
    // ReadRecipeFile's own handler does not cover rendering, so exceptions thrown here are turned
    // into an error line separately.
    try {
        file.clip->samples = RenderSamples(*file.recipe);
    } catch (const std::exception& e) {
        return {std::nullopt, path.string() + ": " + e.what()};
    }
    file.clip->lengthFrames = 0;  // the samples tell
    return {std::move(file.clip), {}};
}

}  // namespace engine
