// The SDL_mixer backend on the dummy driver: it opens, plays, loops and stops without a real device.

#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL_mixer.h>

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
    mixer.PlayOneShot(1, mono, 0.5f, engine::AudioBus::Effects);
    mixer.PlayOneShot(1, mono, 0.5f, engine::AudioBus::Effects);
    mixer.Play(2, stereo, 1.0f, true, engine::AudioBus::Music);
    EXPECT_TRUE(mixer.IsPlaying(1));
    EXPECT_TRUE(mixer.IsPlaying(2));
    mixer.SetVolume(2, 0.3f);
    mixer.SetMasterVolume(0.8f);
    mixer.Stop(1);
    EXPECT_FALSE(mixer.IsPlaying(1));
    EXPECT_TRUE(mixer.IsPlaying(2));

    // More sounds than channels: the extra ones are dropped, never a crash.
    for (int i = 0; i < engine::MixerBackend::kChannels + 4; ++i)
        mixer.PlayOneShot(3, mono, 0.1f, engine::AudioBus::Effects);
    EXPECT_EQ(mixer.Dropped(), 5);
    mixer.Stop(2);
    mixer.Stop(3);
    EXPECT_FALSE(mixer.IsPlaying(2) || mixer.IsPlaying(3));
}

// A bus's volume scales the sounds playing on it at once, and those started later; the other bus
// keeps its own. SDL_mixer reads a channel's volume back when asked with -1.
TEST(AudioMixerTest, ABusVolumeScalesItsOwnSoundsOnly) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log log;
    log.SetEcho(false);
    engine::MixerBackend mixer(&log);
    if (!mixer.IsOpen()) GTEST_SKIP() << "SDL refused the dummy driver: " << log.All().front();

    engine::AudioClip tune{"tune", 1, true, std::vector<int16_t>(44100, 0)};
    mixer.Play(1, tune, 0.5f, true, engine::AudioBus::Music);
    mixer.Play(2, tune, 1.0f, true, engine::AudioBus::Effects);
    // The channels are taken from the first free one, in order.
    ASSERT_EQ(Mix_Volume(0, -1), 64);
    ASSERT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);

    mixer.SetBusVolume(engine::AudioBus::Music, 0.3f);
    EXPECT_EQ(Mix_Volume(0, -1), 19) << "0.5 x 0.3 of full";
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME) << "effects keep theirs";
    mixer.SetVolume(1, 1.0f);
    EXPECT_EQ(Mix_Volume(0, -1), 38) << "the source's own volume stays under the bus";
    mixer.PlayOneShot(3, tune, 1.0f, engine::AudioBus::Music);
    EXPECT_EQ(Mix_Volume(2, -1), 38) << "a sound started later is scaled too";
    mixer.SetBusVolume(engine::AudioBus::Music, 0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    mixer.Stop(1);
    mixer.Stop(2);
    mixer.Stop(3);
}

}  // namespace
