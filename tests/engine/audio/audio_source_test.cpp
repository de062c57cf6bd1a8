// AudioSource through the recording backend: what plays, at what volume, layering, loops and stops.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/data/field_io.h"
#include "engine/engine.h"
#include "support/fixture.h"

namespace {

using Call = engine::RecordingBackend::Call;

// Mono and all zeros: these tests depend on a clip's length, not its sound. The sample count is
// the seconds times the sample rate, rounded down.
engine::AudioClip Silence(std::string name, double seconds) {
    return {std::move(name), 1, false,
            std::vector<int16_t>(size_t(seconds * engine::AudioClip::kSampleRate))};
}

// Members are initialised before the constructor body runs, so source already exists when the
// audio system is attached. A source therefore has to work with a system set after its creation.
struct AudioSourceTest : ::testing::Test {
    AudioSourceTest() {
        auto backend = std::make_unique<engine::RecordingBackend>();
        // Ownership moves to the audio system on the next line; this pointer stays usable only
        // while audio lives.
        rec = backend.get();
        audio = std::make_unique<engine::AudioSystem>(std::move(backend));
        e.SetAudio(audio.get());
        // The address is kept across the next AddClip, so clips must not move as the library
        // grows.
        shot = &audio->AddClip(Silence("shot", 0.25));
        music = &audio->AddClip(Silence("music", 20));
    }
    /// A source on an object of its own, the way scenes place them.
    engine::AudioSource& Speaker(const engine::AudioClip* clip, float volume, bool loop = false) {
        return e.GetWorld().CreateObject("Speaker").AddComponent<engine::AudioSource>(clip, volume, loop);
    }

    engine::RecordingBackend* rec = nullptr;
    // The audio system outlives the engine, whose sources stop through it as they go.
    std::unique_ptr<engine::AudioSystem> audio;
    const engine::AudioClip* shot = nullptr;
    const engine::AudioClip* music = nullptr;
    engine::Engine e{testing_support::QuietConfig()};
    // Speaker creates the object in e's world, so this member has to stay declared after e.
    engine::AudioSource& source = Speaker(nullptr, 0.5f);
};

TEST_F(AudioSourceTest, OneShotsLayerOverTheLoopAndStopCutsEverything) {
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(*shot, 0.8f);
    source.PlayOneShot(*shot);
    // The indexes below rely on the list being in starting order, with the loop first.
    const auto playing = rec->Playing(source.Id());
    ASSERT_EQ(playing.size(), 3u);
    EXPECT_EQ(playing[0].clip, "music");
    EXPECT_TRUE(playing[0].loop);
    EXPECT_FLOAT_EQ(playing[1].volume, 0.4f);  // the source's 0.5 times the shot's 0.8
    EXPECT_FLOAT_EQ(playing[2].volume, 0.5f);

    rec->Advance(1.0);  // the shots have run out, the loop goes on
    EXPECT_EQ(rec->Playing(source.Id()).size(), 1u);
    // A fresh shot is layered on so that Stop has both a loop and a one-shot to cut.
    source.PlayOneShot(*shot);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(rec->Playing().empty());
    EXPECT_EQ(rec->Events().back().call, Call::Stop);
}

TEST_F(AudioSourceTest, PlayRestartsTheMainSoundButKeepsTheOneShots) {
    source.SetClip(shot);
    source.Play();
    source.PlayOneShot(*shot);
    source.SetClip(music);
    source.Play();
    const auto playing = rec->Playing(source.Id());
    ASSERT_EQ(playing.size(), 2u);
    // Both the first main sound and the one-shot were "shot"; the single one left is the one-shot,
    // since the second Play replaced the main sound.
    EXPECT_EQ(playing[0].clip, "shot");
    EXPECT_EQ(playing[1].clip, "music");
    EXPECT_FALSE(playing[1].loop);
    rec->Advance(25);  // a main sound without the loop flag ends too
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeFollowsWhilePlayingAndSourcesStayApart) {
    engine::AudioSource& other = Speaker(shot, 1.0f);
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    other.PlayOneShot(*shot);
    source.SetVolume(2.0f);  // clamped
    // The sound already playing changes from 0.5 to 1 without another Play.
    EXPECT_FLOAT_EQ(rec->Playing(source.Id())[0].volume, 1.0f);
    source.Stop();
    EXPECT_TRUE(other.IsPlaying());
    audio->SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(rec->MasterVolume(), 0.25f);
}

// A source plays on the bus it names, so the player's music volume reaches the music only, and a
// bus volume applies to what is already playing as well as to what starts later.
TEST_F(AudioSourceTest, EachSourcePlaysOnItsBusAndTheBusScalesIt) {
    engine::AudioSource& tune = Speaker(music, 0.6f, true);
    tune.SetBus(engine::AudioBus::Music);
    tune.Play();
    source.PlayOneShot(*shot);
    audio->SetBusVolume(engine::AudioBus::Music, 0.3f);
    audio->SetBusVolume(engine::AudioBus::Effects, 1.5f);  // clamped
    EXPECT_FLOAT_EQ(audio->BusVolume(engine::AudioBus::Music), 0.3f);
    EXPECT_FLOAT_EQ(rec->BusVolume(engine::AudioBus::Effects), 1.0f);

    const auto music = rec->Playing(tune.Id());
    const auto effects = rec->Playing(source.Id());
    ASSERT_EQ(music.size(), 1u);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(music[0].bus, engine::AudioBus::Music);
    EXPECT_EQ(effects[0].bus, engine::AudioBus::Effects);
    EXPECT_FLOAT_EQ(rec->Loudness(music[0]), 0.6f * 0.3f);
    EXPECT_FLOAT_EQ(rec->Loudness(effects[0]), 0.5f);

    // The bus is a published field, so a prefab names it.
    std::string error;
    EXPECT_TRUE(engine::WriteField(source, "bus", "Music", error)) << error;
    EXPECT_EQ(source.Bus(), engine::AudioBus::Music);
}

TEST_F(AudioSourceTest, ObjectLifecycleStartsAndStopsTheSource) {
    engine::AudioSource* radio = nullptr;
    engine::GameObject* object = nullptr;
    const engine::AudioClip* clip = music;
    e.Scenes().Register("T", [&](engine::Engine& eng) {
        object = &eng.GetWorld().CreateObject("Radio", nullptr);
        radio = &object->AddComponent<engine::AudioSource>(clip, 0.7f, true);
        // Nothing calls Play in this test: the flag alone starts the source once the scene is
        // loaded and a frame has run.
        radio->SetPlayOnAwake(true);
    });
    e.Scenes().LoadScene("T");
    e.RunFrame(1.0 / 60);
    ASSERT_TRUE(radio && radio->IsPlaying());
    EXPECT_FLOAT_EQ(rec->Playing(radio->Id())[0].volume, 0.7f);
    object->SetActive(false);
    // Checked without running a frame, so deactivation has to stop the sound at once.
    EXPECT_FALSE(radio->IsPlaying());

    object->SetActive(true);
    radio->PlayOneShot(*shot);
    // The id is copied because radio must not be used once the object is destroyed.
    const engine::AudioSourceId id = radio->Id();
    e.GetWorld().Destroy(*object);
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(rec->IsPlaying(id));
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemSourcesAreSilent) {
    // The same source before and after the engine loses its audio: nothing reaches the old system.
    source.SetClip(music);
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    // Forgets the events so far, so that any call reaching the old system afterwards shows up in
    // the final check.
    rec->Clear();
    e.SetAudio(nullptr);
    source.SetVolume(0.2f);
    source.Play();
    source.PlayOneShot(*shot);
    EXPECT_FALSE(source.IsPlaying());
    source.Stop();
    EXPECT_TRUE(rec->Events().empty());
}

TEST_F(AudioSourceTest, LibraryLoadsEveryRecipeAndReportsBrokenOnes) {
    engine::Log log;
    log.SetEcho(false);
    EXPECT_EQ(audio->LoadLibrary(std::filesystem::path(SL_DATA_DIR) / "audio", &log), 0) << log.All().front();
    ASSERT_NE(audio->Clip("shot"), nullptr);
    EXPECT_NEAR(audio->Clip("shot")->LengthSeconds(), 0.25, 1e-3);  // the recipe replaced the fixture's
    EXPECT_NE(audio->Clip("music_game"), nullptr);
    EXPECT_EQ(audio->Clip("nope"), nullptr);

    const auto dir = std::filesystem::temp_directory_path() / "sl_audio_library_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"kind":"effect","length":0.1,"layers":[{"length":0.05}]})";
    std::ofstream(dir / "broken.json")
        << R"({"kind":"effect","length":0.1,"layers":[{"wave":"sqare","length":1}]})";
    EXPECT_EQ(audio->LoadLibrary(dir, &log), 1);
    EXPECT_NE(audio->Clip("good"), nullptr);
    EXPECT_TRUE(log.Contains("audio: " + (dir / "broken.json").string() +
                             R"(: layers[0].wave: unknown wave "sqare")"));
    // Remembered as the run's fault: a headless run must not end well on a broken recipe.
    EXPECT_EQ(log.FirstFault(),
              "audio: " + (dir / "broken.json").string() + R"(: layers[0].wave: unknown wave "sqare")");
    std::filesystem::remove_all(dir);
}

// A sound named in data that the library never had is a slip in that file: without a word the
// source would play nothing. A broken recipe was reported when it was read and is not said again,
// and a run with no library read (tools, tests) knows of no sound to miss.
TEST_F(AudioSourceTest, ASoundNamedInDataMustBeInTheLibrary) {
    const auto read = [&](const char* clip) {
        engine::DataReader reader("prefabs/speaker.json");
        engine::ReferenceResolver refs;
        engine::ReadFields(source, {{"clip", clip}}, "components[0]", reader, refs, nullptr);
        return reader.Error();
    };
    EXPECT_EQ(read("nope"), "");  // no library yet

    const auto dir = std::filesystem::temp_directory_path() / "sl_audio_unknown_clip_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"kind":"effect","length":0.1,"layers":[{"length":0.05}]})";
    std::ofstream(dir / "broken.json") << R"({"kind":"effect","length":0.1)";
    engine::Log log;
    log.SetEcho(false);
    EXPECT_EQ(audio->LoadLibrary(dir, &log), 1);
    std::filesystem::remove_all(dir);
    const struct {
        const char* clip;
        const char* error;
    } cases[] = {
        {"good", ""},
        {"shot", ""},    // added by hand before the library
        {"broken", ""},  // already said by the library
        {"god", "prefabs/speaker.json: components[0].clip: no sound is called \"god\""},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.clip), c.error) << c.clip;
}

}  // namespace
