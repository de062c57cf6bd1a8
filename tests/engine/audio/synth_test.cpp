// The synthesizer: every shipped recipe renders to a usable sound, loops join cleanly, and broken
// recipes are reported by file and field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/audio/synth_recipe.h"

namespace {

using nlohmann::json;
const std::filesystem::path kAudioDir = std::filesystem::path(SL_DATA_DIR) / "audio";

// Loudness over all channels together, as a fraction of full scale: a constant 3277 gives about
// 0.1. The lower bound of 1 on the divisor makes an empty clip give 0 instead of dividing by zero.
double Rms(const engine::AudioClip& c) {
    double sum = 0;
    for (int16_t s : c.samples) sum += double(s) * s;
    return std::sqrt(sum / std::max<size_t>(1, c.samples.size())) / 32768.0;
}

// Decibels relative to 32767: a peak of 16384 gives about -6. Samples are widened to int before
// abs, so -32768 has a positive counterpart. A silent clip gives minus infinity, which no
// closeness check accepts.
double PeakDb(const engine::AudioClip& c) {
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(int(s)));
    return 20 * std::log10(peak / 32767.0);
}

json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// Loops must not click at the wrap: across the seam the wave goes on as it does everywhere else. The
// jump from the last frame to the first, and its bend (how far the first frame lands from a straight
// line through the last two), are no bigger than the ordinary ones inside the clip; the clip carries
// no DC offset that a step could hide in.
void ExpectSeamless(const engine::AudioClip& clip) {
    // The clip needs at least three frames, or the lists below stay empty and the percentile reads
    // past their end.
    const size_t frames = clip.Frames(), ch = clip.channels;
    // Takes its own copy because nth_element reorders the values, and each list is passed straight
    // from the caller. With 1000 values it picks index 990, so a few sharp attacks inside the clip
    // do not raise the limit as the maximum would.
    auto percentile99 = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() * 99 / 100, v.end());
        return v[v.size() * 99 / 100];
    };
    for (size_t c = 0; c < ch; ++c) {
        // Samples are interleaved, so frame f of channel c sits at f * ch + c. The index wraps,
        // which makes at(frames) the first frame and lets the seam be measured with the same
        // formulas as the inside.
        auto at = [&](size_t f) { return double(clip.samples[(f % frames) * ch + c]); };
        std::vector<double> steps, bends;
        double mean = 0;
        // Starts at 2 because the bend needs two earlier frames.
        for (size_t f = 2; f < frames; ++f) {
            steps.push_back(std::abs(at(f) - at(f - 1)));
            // Zero on a straight line: 10, 20, 30 gives 0, while 10, 20, 25 gives 5.
            bends.push_back(std::abs(at(f) - 2 * at(f - 1) + at(f - 2)));
            mean += at(f) / frames;
        }
        // The extra 2 sample units leave room for integer rounding, which matters when a clip is
        // nearly still.
        EXPECT_LE(std::abs(at(frames) - at(frames - 1)), percentile99(steps) + 2)
            << clip.name << " channel " << c;
        // Catches a seam whose jump is ordinary but whose direction flips: 10, 20, 10 steps by
        // only 10 yet bends by 20.
        EXPECT_LE(std::abs(at(frames) - 2 * at(frames - 1) + at(frames - 2)), percentile99(bends) + 2)
            << clip.name << " channel " << c;
        EXPECT_LT(std::abs(mean), 0.005 * 32768) << clip.name << " channel " << c;
    }
}

TEST(AudioSynthTest, EveryShippedRecipeRendersAudiblyToItsLengthAndPeak) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
        if (entry.path().extension() != ".json") continue;
        const json recipe = ReadJson(entry.path());
        const engine::SynthResult r = engine::SynthesizeFile(entry.path());
        ASSERT_TRUE(r) << r.error;
        const engine::AudioClip& clip = *r.clip;
        names.push_back(clip.name);
        const bool music = recipe["kind"] == "music";
        const double length = music ? recipe["bars"].get<double>() * recipe.value("beats_per_bar", 4.0) *
                                          60.0 / recipe["tempo"].get<double>()
                                    : recipe["length"].get<double>();
        EXPECT_NEAR(clip.LengthSeconds(), length, 1.0 / engine::AudioClip::kSampleRate) << clip.name;
        EXPECT_EQ(clip.loop, music) << clip.name;
        EXPECT_GT(Rms(clip), 0.03) << clip.name;
        const double target = recipe.value("normalize_db", music ? -6.0 : -3.0);
        EXPECT_NEAR(PeakDb(clip), target, 0.1) << clip.name;
        if (music) {
            EXPECT_GE(clip.LengthSeconds(), 15.0) << clip.name;
            EXPECT_LE(clip.LengthSeconds(), 30.0) << clip.name;
            ExpectSeamless(clip);
        } else {
            EXPECT_EQ(clip.samples.back(), 0) << clip.name << " ends on a cut";
        }
    }
    for (const char* wanted : {"click",         "shot",     "light",         "lose",      "enemy_death",
                               "money",         "bonus500", "dynamite_beep", "explosion", "music_menu",
                               "music_game",    "hit",      "enemy_shot",    "boss_shot", "elevator_start",
                               "elevator_stop", "door",     "jump",          "level_won", "game_over"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
}

// The sounds of the fight and of the building can all land in one moment (a shot, the hit it makes,
// the boss answering, a door, the cabin stopping, the level's end): each keeps a decibel under full
// scale alone, and so does their sum started on the same sample, so the mixer never has to clip.
TEST(AudioSynthTest, FightAndBuildingEffectsKeepHeadroomAloneAndAllTogether) {
    constexpr double kCeilingDb = -1.0;
    std::vector<int32_t> mix;
    for (const char* name : {"hit", "enemy_shot", "boss_shot", "elevator_start", "elevator_stop", "door",
                             "jump", "level_won", "game_over"}) {
        SCOPED_TRACE(name);
        const engine::SynthResult r = engine::SynthesizeFile(kAudioDir / (std::string(name) + ".json"));
        ASSERT_TRUE(r) << r.error;
        const engine::AudioClip& clip = *r.clip;
        ASSERT_EQ(clip.channels, 1);
        EXPECT_GT(Rms(clip), 0.03) << "heard at all";
        EXPECT_LE(PeakDb(clip), kCeilingDb);
        if (mix.size() < clip.samples.size()) mix.resize(clip.samples.size());
        for (size_t i = 0; i < clip.samples.size(); ++i) mix[i] += clip.samples[i];
    }
    int32_t peak = 0;
    for (int32_t s : mix) peak = std::max(peak, std::abs(s));
    EXPECT_LE(20 * std::log10(peak / 32767.0), kCeilingDb);
}

// A pad held to the very end of the bar with a long release: only folding the tail back over the
// start keeps the loop from jumping at the seam.
TEST(AudioSynthTest, HeldNoteAcrossTheLoopPointIsWrappedAround) {
    // One bar at tempo 120 is 2 s and the gate of 1.0 holds the note for all of it, so the 1.5 s
    // release lies wholly past the end and has to be added over the start.
    const json recipe = json::parse(R"({"kind":"music","tempo":120,"bars":1,"lowpass":20000,
        "tracks":[{"instrument":{"wave":"saw","env":{"a":0.01,"d":0,"s":1,"r":1.5},
                                 "filter":{"type":"lowpass","cutoff":800}},
                   "gate":1.0, "events":[["C3",4]]}]})");
    const engine::SynthResult r = engine::SynthesizeClip(recipe, "pad.json", "pad");
    ASSERT_TRUE(r) << r.error;
    ExpectSeamless(*r.clip);
    // The wrapped release is audible at the start, before the new attack has risen.
    EXPECT_GT(std::abs(r.clip->samples[2 * 10]), 1000);
}

TEST(AudioSynthTest, RenderingIsDeterministic) {
    const engine::SynthResult a = engine::SynthesizeFile(kAudioDir / "explosion.json");
    const engine::SynthResult b = engine::SynthesizeFile(kAudioDir / "explosion.json");
    ASSERT_TRUE(a && b);
    // Sample for sample, so any noise in a recipe has to start from the same state on every
    // render.
    EXPECT_EQ(a.clip->samples, b.clip->samples);
}

// Harsh top end tires the ear over a long session; the recipes keep most energy below 6 kHz.
TEST(AudioSynthTest, ShippedSoundsKeepTheirEnergyLow) {
    for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        const engine::SynthResult r = engine::SynthesizeFile(entry.path());
        ASSERT_TRUE(r) << r.error;
        // A first difference roughly weighs the spectrum by frequency: its RMS against the signal's
        // stays small unless much of the energy sits up high (white noise scores about 1.4, a 3 kHz
        // sine 0.42).
        const auto& s = r.clip->samples;
        const size_t ch = r.clip->channels;
        double sig = 0, diff = 0;
        // Starts one frame in and looks back by ch, so each sample is compared with the previous
        // one of its own channel and not with its stereo neighbour.
        for (size_t i = ch; i < s.size(); ++i) {
            sig += double(s[i]) * s[i];
            diff += std::pow(double(s[i]) - s[i - ch], 2);
        }
        // A pure sine reaches 0.4 at about 2.8 kHz. A silent clip gives 0 / 0, which is not a
        // number and fails the comparison too.
        EXPECT_LT(std::sqrt(diff / sig), 0.4) << name;
    }
}

TEST(AudioSynthTest, NoteNames) {
    // Twelve semitones per octave with C4 at 60, so Bb2 is 36 + 10 = 46. The range runs from C-1
    // at 0 to G9 at 127; C10 would be 132 and is refused. -1 also marks an unknown letter, a
    // missing octave and empty text.
    const std::pair<const char*, int> cases[] = {{"C4", 60},  {"A4", 69},  {"F#4", 66}, {"Bb2", 46},
                                                 {"C-1", 0},  {"G9", 127}, {"H2", -1},  {"C", -1},
                                                 {"C10", -1}, {"", -1}};
    for (auto [name, midi] : cases) EXPECT_EQ(engine::synth::ParseNoteName(name), midi) << name;
}

TEST(AudioSynthTest, BrokenRecipesNameTheFileAndTheField) {
    // Paths count from 0 and go down into nested lists: events[0][0][1] is the second note of the
    // chord in the first event. Some faults belong to a whole track: 3 + 2 beats exceed the 4 of a
    // single bar.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"kind":"effect","length":0.2,"layers":[{"length":0.1},{"wave":"sqare","length":0.1}]})",
         R"(data/audio/shot.json: layers[1].wave: unknown wave "sqare")"},
        {R"({"kind":"effect","layers":[{"length":0.1}]})", "data/audio/shot.json: length: missing"},
        {R"({"kind":"effect","length":0.2,"layers":[{"length":0.1,"gian":1}]})",
         "data/audio/shot.json: layers[0].gian: unknown field"},
        {R"({"kind":"effect","length":0.2,"layers":[{"length":0.1,"env":{"s":1.5}}]})",
         "data/audio/shot.json: layers[0].env.s: must be between 0 and 1, is 1.5"},
        {R"({"kind":"effect","length":0.2,"layers":[{"length":"long"}]})",
         "data/audio/shot.json: layers[0].length: expected a number"},
        {R"({"kind":"effect","length":0.2,"layers":[{"wave":"square","length":0.1,"fm":{"index":1}}]})",
         R"(data/audio/shot.json: layers[0].fm: frequency modulation needs wave "sine")"},
        {R"({"kind":"effect","length":0.2,"layers":[{"length":0.1,"filter":{"type":"comb","cutoff":100}}]})",
         R"(data/audio/shot.json: layers[0].filter.type: unknown filter "comb")"},
        {R"({"length":0.2,"layers":[]})", "data/audio/shot.json: kind: missing"},
        {R"({"kind":"song","length":0.2})",
         R"(data/audio/shot.json: kind: expected one of "effect", "music")"},
        {R"([1])", "data/audio/shot.json: (top): expected an object"},
        {R"({"kind":"effect","length":0.2,"layers":[]})",
         "data/audio/shot.json: layers: expected at least one entry"},
        {R"({"kind":"effect","length":0.2,"layers":[{"length":0.1,"filter":{"type":3,"cutoff":100}}]})",
         "data/audio/shot.json: layers[0].filter.type: expected text"},
        {R"({"kind":"effect","length":0.2,"echo":{"delay":0.1,"wet":1},"layers":[{"length":0.1}]})",
         "data/audio/shot.json: echo.wet: unknown field"},
        {R"({"kind":"music","tempo":90,"bars":1,"tracks":[{"instrument":{"wav":"saw"},"events":[["C3",1]]}]})",
         "data/audio/shot.json: tracks[0].instrument.wav: unknown field"},
        {R"({"kind":"music","tempo":90,"bars":1,"tracks":[{"instrument":{},"events":[[["C3","H4"],1]]}]})",
         R"(data/audio/shot.json: tracks[0].events[0][0][1]: unknown note "H4")"},
        {R"({"kind":"music","tempo":90,"bars":1,"tracks":[{"instrument":{},"events":[["C3",1,"loud"]]}]})",
         "data/audio/shot.json: tracks[0].events[0][2]: expected a number"},
        {R"({"kind":"music","tempo":90,"bars":1,"tracks":[{"instrument":{},"events":[["C3",1],["H4",1]]}]})",
         R"(data/audio/shot.json: tracks[0].events[1]: unknown note "H4")"},
        {R"({"kind":"music","tempo":90,"bars":1,"tracks":[{"instrument":"bas","events":[["C3",1]]}]})",
         R"(data/audio/shot.json: tracks[0].instrument: unknown instrument "bas")"},
        {R"({"kind":"music","tempo":90,"bars":1,"tracks":[{"instrument":{},"events":[["C3",3],["D3",2]]}]})",
         "data/audio/shot.json: tracks[0]: runs 5 beats, longer than the loop's 4"},
        {R"({"kind":"music","tempo":90,"bars":1,"tracks":[{"instrument":{},"pattern":"x.q.","step":1}]})",
         "data/audio/shot.json: tracks[0].pattern: unknown step 'q' (use X x o . -)"},
        {R"({"kind":"music","tempo":90,"bars":1,"instruments":{"k":{"wave":"sine","env":{"a":-1}}},
             "tracks":[{"instrument":"k","pattern":"x","step":1}]})",
         "data/audio/shot.json: instruments.k.env.a: must be between 0 and 10, is -1"},
    };
    for (auto [text, message] : cases) {
        // Each text has to be valid JSON, or json::parse throws before the synthesizer sees it.
        // The path is only a label for the messages; no such file is opened.
        const engine::SynthResult r =
            engine::SynthesizeClip(json::parse(text), "data/audio/shot.json", "shot");
        EXPECT_FALSE(r.clip.has_value()) << text;
        EXPECT_EQ(r.error, message) << text;
    }
}

TEST(AudioSynthTest, UnreadableFilesAreReportedNotThrown) {
    const auto dir = std::filesystem::temp_directory_path() / "sl_audio_synth_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.json") << "{\"kind\": \"effect\", ";
    const engine::SynthResult bad = engine::SynthesizeFile(dir / "bad.json");
    EXPECT_FALSE(bad);
    // rfind with position 0 tests for a prefix, so the JSON library's own wording after it may
    // vary.
    EXPECT_EQ(bad.error.rfind((dir / "bad.json").string() + ": invalid JSON: ", 0), 0u) << bad.error;
    const engine::SynthResult missing = engine::SynthesizeFile(dir / "missing.json");
    EXPECT_EQ(missing.error, (dir / "missing.json").generic_string() + ": cannot open file");
    std::filesystem::remove_all(dir);
}

TEST(AudioSynthTest, WavFileHoldsTheClip) {
    // Holds both ends of the 16-bit range and small negative values, where a wrong sign or byte
    // order would show.
    engine::AudioClip clip{"t", 2, false, {1, -1, 300, -300, 32767, -32768}};
    const auto path = std::filesystem::temp_directory_path() / "sl_audio_wav_test.wav";
    ASSERT_TRUE(engine::WriteWav(clip, path));
    // Binary mode keeps bytes from being translated, which the size check depends on.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // A 44-byte header, then six samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[22], 2);                                // channels
    // Low byte first. 44100 fits in 16 bits, so these two bytes hold the whole rate.
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 44100 & 0xffff);  // sample rate, low half
    EXPECT_EQ(int16_t(bytes[44 + 8] | bytes[45 + 8] << 8), 32767);
    // The sixth sample, 10 bytes into the data. The two bytes combine to 32768 as an int, and the
    // cast to int16_t brings the sign back.
    EXPECT_EQ(int16_t(bytes[44 + 10] | bytes[45 + 10] << 8), -32768);
    std::filesystem::remove(path);
}

}  // namespace
