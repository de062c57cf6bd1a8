#pragma once
// The synthesizer's recipe, parsed and checked, in the form the renderer walks. Every sound is a list
// of layers, each one instrument playing a list of notes; effects and music differ only in how the
// notes were written down and in how the end of the clip is treated.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::synth {

inline constexpr int kRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, White, Pink, Brown };
enum class FilterType { None, LowPass, HighPass, BandPass };

struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 1.0f;
    float release = 0.05f;
};

struct Filter {
    FilterType type = FilterType::None;
    float cutoff = 20000;
    float cutoffEnd = 20000;
    float sweep = 0;  // seconds of the exponential cutoff glide; 0 = the note's gate
    float q = 0.707f;
};

struct Fm {
    float ratio = 1;
    float index = 0;  // 0 = no modulation
    float indexEnd = 0;
    float decay = 0.3f;  // seconds the index takes to reach indexEnd
};

struct Instrument {
    Wave wave = Wave::Sine;
    float gain = 1;
    Envelope env;
    Filter filter;
    Fm fm;
    float drive = 0;
    float freq = 440;
    float pitchRatio = 1;  // end frequency over start frequency of the glide
    float glide = 0;       // seconds of the exponential pitch glide; 0 = the note's gate
    int voices = 1;
    float detuneCents = 0;
    float pan = 0;  // -1 left .. 1 right, music only
};

struct Note {
    double start = 0;  // seconds
    double gate = 0;   // seconds held before the release
    float freq = 440;
    float velocity = 1;
    uint32_t seed = 1;
};

struct Layer {
    Instrument inst;
    std::vector<Note> notes;
};

struct Echo {
    float delay = 0;  // 0 = off
    float feedback = 0.3f;
    float mix = 0.25f;
    float lowpass = 3000;
};

struct Reverb {
    float mix = 0;  // 0 = off
    float size = 0.75f;
    float damp = 0.4f;
};

struct Recipe {
    bool music = false;
    bool stereo = false;
    double length = 0;  // seconds; the loop length for music
    float normalizeDb = -3;
    uint32_t seed = 1;
    float lowpass = 9000;
    float highpass = 25;
    float drive = 0;
    Echo echo;
    Reverb reverb;
    std::vector<Layer> layers;
};

/// Checks and converts a recipe; on failure returns false with `error` set to
/// "<source>: <field path>: <what is wrong>".
bool ParseRecipe(const nlohmann::json& json, std::string_view source, Recipe& out, std::string& error);

/// Float samples of the finished sound, interleaved when stereo, normalized to the recipe's peak.
/// `cancel`, when given and set (from any thread), stops the rendering between notes; what it gives
/// back then is unfinished and meant to be thrown away.
std::vector<float> Render(const Recipe& recipe, const std::atomic<bool>* cancel = nullptr);

/// MIDI number of a note name such as "C3", "F#4" or "Bb2"; -1 when it is not one.
int ParseNoteName(std::string_view name);

}  // namespace engine::synth
