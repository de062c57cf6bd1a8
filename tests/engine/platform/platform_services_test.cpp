// The services a run sets up around the engine: a headless run gets the whole sound library and a
// recording screen through the engine, and nothing is left in the engine once they go.

#include "engine/platform/platform_services.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "support/fixture.h"

namespace engine {
namespace {

TEST(PlatformServicesTest, HeadlessServicesServeTheEngineWhileTheyLive) {
    testing_support::EngineFixture f;
    AudioSource* speaker = nullptr;
    {
        PlatformServices services(f.e, nullptr, std::filesystem::path(SL_DATA_DIR) / "audio");
        ASSERT_EQ(f.e.Audio(), &services.Audio());
        ASSERT_EQ(f.e.GetScreen(), &services.GetScreen());
        EXPECT_NE(f.e.Audio()->Clip("shot"), nullptr) << "the same clips as the window builds";
        EXPECT_TRUE(f.e.GetScreen()->Headless());
        EXPECT_FALSE(f.e.GetScreen()->KeepAwake()) << "a headless run leaves the display alone";

        f.Load([&](World& w) {
            speaker =
                &w.CreateObject("Radio").AddComponent<AudioSource>(f.e.Audio()->Clip("music_menu"), 1, true);
        });
    }
    EXPECT_EQ(f.e.Audio(), nullptr);
    EXPECT_EQ(f.e.GetScreen(), nullptr);
    speaker->Stop();  // finds no audio system rather than a destroyed one (the sanitizer build checks)
}

}  // namespace
}  // namespace engine
