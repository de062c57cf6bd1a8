// The SDL_mixer backend on the dummy driver: it opens, plays, loops and stops without a real device.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/mixer_backend.h"
#include "engine/log.h"

namespace {

TEST(AudioMixerTest, PlaysAndStopsOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log log;
    log.SetEcho(false);
    engine::MixerBackend mixer(&log);
    if (!mixer.IsOpen()) GTEST_SKIP() << "SDL refused the dummy driver: " << log.All().front();
    EXPECT_TRUE(mixer.Limits());

    engine::AudioClip mono{"tone", 1, false, std::vector<int16_t>(44100, 0)};
    engine::AudioClip stereo{"loop", 2, true, std::vector<int16_t>(2 * 4410, 0)};
    for (size_t i = 0; i < mono.samples.size(); ++i) mono.samples[i] = int16_t((i % 100) * 100 - 5000);
    mixer.Prepare(stereo);
    mixer.PlayOneShot(1, mono, 0.5f);
    mixer.PlayOneShot(1, mono, 0.5f);
    mixer.Play(2, stereo, 1.0f, true);
    EXPECT_TRUE(mixer.IsPlaying(1));
    EXPECT_TRUE(mixer.IsPlaying(2));
    mixer.SetVolume(2, 0.3f);
    mixer.SetMasterVolume(0.8f);
    mixer.Stop(1);
    EXPECT_FALSE(mixer.IsPlaying(1));
    EXPECT_TRUE(mixer.IsPlaying(2));

    // More sounds than channels: the extra ones are dropped, never a crash.
    for (int i = 0; i < engine::MixerBackend::kChannels + 4; ++i) mixer.PlayOneShot(3, mono, 0.1f);
    EXPECT_EQ(mixer.Dropped(), 5);
    mixer.Stop(2);
    mixer.Stop(3);
    EXPECT_FALSE(mixer.IsPlaying(2) || mixer.IsPlaying(3));
}

}  // namespace
