// The limiter on the finished mix: every effect of the game started at once stays under -1 dBFS,
// a mix that never reaches the ceiling passes untouched, and the level comes back after a burst.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/peak_limiter.h"
#include "engine/audio/synth.h"

namespace {

const std::filesystem::path kAudioDir = std::filesystem::path(SL_DATA_DIR) / "audio";
constexpr int kRate = engine::AudioClip::kSampleRate;

/// A clip as the mixer hands it on: stereo float, a mono clip on both sides.
std::vector<float> StereoFloat(const engine::AudioClip& clip) {
    std::vector<float> out(clip.Frames() * 2);
    for (size_t f = 0; f < clip.Frames(); ++f)
        for (int c = 0; c < 2; ++c)
            out[f * 2 + c] = clip.samples[f * clip.channels + std::min(c, clip.channels - 1)] / 32768.0f;
    return out;
}

/// Every effect recipe, each at full volume, all started on the same frame.
std::vector<std::vector<float>> EveryEffect() {
    std::vector<std::vector<float>> effects;
    for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
        if (entry.path().extension() != ".json" || entry.path().stem().string().starts_with("music"))
            continue;
        engine::SynthResult result = engine::SynthesizeFile(entry.path());
        EXPECT_TRUE(result) << result.error;
        if (result) effects.push_back(StereoFloat(*result.clip));
    }
    return effects;
}

std::vector<float> Sum(const std::vector<std::vector<float>>& parts) {
    size_t length = 0;
    for (const auto& p : parts) length = std::max(length, p.size());
    std::vector<float> sum(length, 0.0f);
    for (const auto& p : parts)
        for (size_t i = 0; i < p.size(); ++i) sum[i] += p[i];
    return sum;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
    float peak = 0;
    for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

/// Runs the buffer through a fresh limiter in the blocks the device asks for.
std::vector<float> Limited(std::vector<float> s) {
    engine::PeakLimiter limiter(kRate, 2);
    for (size_t at = 0; at < s.size(); at += 2048)
        limiter.Process(s.data() + at, std::min<size_t>(1024, (s.size() - at) / 2));
    return s;
}

TEST(PeakLimiterTest, EveryEffectAtOnceStaysUnderTheCeilingAndEachAloneIsUntouched) {
    const auto effects = EveryEffect();
    ASSERT_GE(effects.size(), 18u);
    for (const auto& effect : effects) {
        ASSERT_LE(Peak(effect), engine::PeakLimiter::kCeiling);
        EXPECT_TRUE(Limited(effect) == effect);
    }
    const std::vector<float> all = Sum(effects);
    ASSERT_GT(Peak(all), 2.0f) << "the sum must really clip without the limiter";
    const std::vector<float> limited = Limited(all);
    EXPECT_LE(Peak(limited), engine::PeakLimiter::kCeiling);
    std::printf("every effect at once: %.2f dBFS raw, %.2f dBFS limited\n", 20 * std::log10(Peak(all)),
                20 * std::log10(Peak(limited)));
    // Turned down, not silenced: the loudest moment still reaches the ceiling.
    EXPECT_GT(Peak(limited), 0.99f * engine::PeakLimiter::kCeiling);
}

TEST(PeakLimiterTest, TheGainIsBackToOneWithinTheReleaseTimeAfterABurst) {
    engine::PeakLimiter limiter(kRate, 2);
    const int release = limiter.ReleaseFrames();
    EXPECT_NEAR(release, kRate * 0.08, 1);
    // A burst at eight times full scale on one side only, then a quiet tone just under the ceiling.
    std::vector<float> s(2 * (100 + 2 * release));
    for (size_t f = 0; f < s.size() / 2; ++f) {
        const float tone = 0.85f * std::sin(f * 0.05f);
        s[2 * f] = f < 100 ? 8.0f : tone;
        s[2 * f + 1] = f < 100 ? 0.0f : tone;
    }
    const std::vector<float> in = s;
    limiter.Process(s.data(), 100);
    EXPECT_FLOAT_EQ(limiter.Gain(), engine::PeakLimiter::kCeiling / 8.0f);
    EXPECT_LE(Peak(std::vector<float>(s.begin(), s.begin() + 200)), engine::PeakLimiter::kCeiling);
    limiter.Process(s.data() + 200, s.size() / 2 - 100);
    // Both sides were turned down alike while the gain climbed back...
    for (size_t f = 100; f < 100 + static_cast<size_t>(release) / 2; ++f) {
        EXPECT_LT(std::fabs(s[2 * f]), std::fabs(in[2 * f]) + 1e-9f);
        EXPECT_FLOAT_EQ(s[2 * f], s[2 * f + 1]);
    }
    // ...and from the release time on the tone is its own again, sample for sample.
    EXPECT_EQ(limiter.Gain(), 1.0f);
    const size_t back = 2 * (100 + static_cast<size_t>(release));
    EXPECT_TRUE(std::equal(s.begin() + back, s.end(), in.begin() + back));
}

}  // namespace
