// The clip library renders samples only for a backend that plays them, off the game thread, and
// the samples it makes there are the synthesizer's own.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/audio/synth.h"

namespace {

const std::filesystem::path kAudio = std::filesystem::path(SL_DATA_DIR) / "audio";

/// Records like the test backend but asks for samples, as a real device does.
struct SampleWantingBackend final : engine::RecordingBackend {
    bool WantsSamples() const override { return true; }
};

TEST(AudioLibraryTest, NothingIsRenderedWhenTheBackendPlaysNothingYetLengthsAreKnown) {
    for (bool recording : {false, true}) {
        std::unique_ptr<engine::AudioBackend> backend;
        if (recording)
            backend = std::make_unique<engine::RecordingBackend>();
        else
            backend = std::make_unique<engine::SilentBackend>();
        engine::AudioSystem audio(std::move(backend));
        ASSERT_EQ(audio.LoadLibrary(kAudio), 0);
        const engine::AudioClip* music = audio.Clip("music_game");
        const engine::AudioClip* shot = audio.Clip("shot");
        ASSERT_NE(music, nullptr);
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(music->samples.empty());
        EXPECT_TRUE(shot->samples.empty());
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(music->channels, 2);
        EXPECT_NEAR(shot->LengthSeconds(), 0.25, 1e-3);
        EXPECT_GE(music->LengthSeconds(), 15.0);
    }
}

TEST(AudioLibraryTest, ABackendThatPlaysGetsTheSynthesizersSamplesAndNoEarlyPrepare) {
    auto backend = std::make_unique<SampleWantingBackend>();
    SampleWantingBackend* rec = backend.get();
    engine::AudioSystem audio(std::move(backend));
    ASSERT_EQ(audio.LoadLibrary(kAudio), 0);
    // Preparing would make the game thread wait for the workers.
    for (const auto& event : rec->Events()) EXPECT_NE(event.call, engine::RecordingBackend::Call::Prepare);
    audio.WaitForSamples();
    for (const char* name : {"shot", "music_menu"}) {
        engine::SynthResult direct = engine::SynthesizeFile(kAudio / (std::string(name) + ".json"));
        ASSERT_TRUE(direct) << direct.error;
        const engine::AudioClip* clip = audio.Clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Frames(), direct.clip->Frames()) << name;
        EXPECT_TRUE(clip->samples == direct.clip->samples) << name;
    }
}

}  // namespace
