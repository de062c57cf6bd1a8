// street-level: the game's executable. Reads the command line, sets up the engine with the game's
// scenes and runs the frame loop in a window, headless for a number of frames, or from a script.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/options.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_backend.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/platform/game_window.h"
#include "engine/platform/platform_services.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/script_driver.h"
#include "engine/settings_store.h"
#include "game/scenes/scene_catalog.h"

namespace {

std::filesystem::path AudioDir() {
    return std::filesystem::path(SL_DATA_DIR) / "audio";
}

std::string StartScene(const app::Options& o, engine::Engine& e) {
    if (o.scene.empty()) return e.Scenes().BuildList().front();
    return o.scene;
}

// Screenshots are drawn by the software renderer into a 1920x1080 surface, made on the first
// request, so headless runs that take none stay as fast as before and need no display.
class Screenshots {
public:
    explicit Screenshots(engine::Engine& e) : m_engine(e) {}
    bool Take(const std::string& file, std::string& error) {
        if (!m_offscreen) m_offscreen = std::make_unique<engine::OffscreenRenderer>(m_engine);
        if (!m_offscreen->Ok()) return error = m_offscreen->Error(), false;
        return m_offscreen->SaveScreenshot(file, error);
    }
    // The --screenshot file at exit; false (reported) when it could not be written.
    bool AtExit(const app::Options& o) {
        if (o.screenshot.empty()) return true;
        std::string error;
        if (Take(o.screenshot, error)) return true;
        std::fprintf(stderr, "street-level: %s\n", error.c_str());
        return false;
    }

private:
    engine::Engine& m_engine;
    std::unique_ptr<engine::OffscreenRenderer> m_offscreen;
};

int RunHeadless(const app::Options& o, engine::Engine& e) {
    Screenshots shots(e);
    engine::ScriptDriver driver(e, std::cout, std::cerr);
    driver.IncludeLogFrom(0);  // what the store said on opening (a save moved aside) is news too
    driver.SetScreenshotHandler(
        [&shots](const std::string& file, std::string& error) { return shots.Take(file, error); });
    int code = 0;
    if (!o.script.empty()) {
        driver.Step(1);  // a script begins with the start scene already loaded
        if (o.script == "-") {
            code = driver.Run(std::cin, "stdin");
        } else {
            std::ifstream in(o.script);
            if (!in) {
                std::fprintf(stderr, "street-level: cannot open script %s\n", o.script.c_str());
                return 2;
            }
            code = driver.Run(in, o.script);
        }
    } else {
        driver.Step(*o.frames);
    }
    if (!shots.AtExit(o) && code == 0) code = 1;
    return code;
}

// The window pumps its events and draws from the engine's hooks; this loop only feeds the clock.
int RunWindow(const app::Options& o, engine::Engine& e) {
    auto last = std::chrono::steady_clock::now();
    for (int64_t frame = 0; !e.QuitRequested() && (!o.frames || frame < *o.frames); ++frame) {
        auto now = std::chrono::steady_clock::now();
        e.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    Screenshots shots(e);
    return shots.AtExit(o) ? 0 : 1;
}

// Renders one sound recipe to a WAV file, so a sound can be auditioned outside the game.
int WriteSound(const app::Options& o) {
    auto recipe = AudioDir() / (o.writeSound + ".json");
    engine::SynthResult result = engine::SynthesizeFile(recipe);
    if (!result.clip) {
        std::fprintf(stderr, "street-level: %s\n", result.error.c_str());
        return 2;
    }
    if (!engine::WriteWav(*result.clip, o.writeSoundFile)) {
        std::fprintf(stderr, "street-level: cannot write %s\n", o.writeSoundFile.c_str());
        return 1;
    }
    return 0;
}

// Plays one sound recipe through the sound device and waits for it to end (music: one pass).
int PlaySound(const app::Options& o) {
    auto recipe = AudioDir() / (o.playSound + ".json");
    engine::SynthResult result = engine::SynthesizeFile(recipe);
    if (!result.clip) {
        std::fprintf(stderr, "street-level: %s\n", result.error.c_str());
        return 2;
    }
    engine::Log log;
    engine::MixerBackend mixer(&log);
    mixer.Play(1, *result.clip, 1.0f, false);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<int64_t>(result.clip->LengthSeconds() * 1000.0) + 100));
    return log.All().empty() ? 0 : 1;  // the backend logs only when no sound could be played
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "street-level: %s\n\n%s", error.c_str(), app::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(app::kUsage, stdout);
        return 0;
    }
    if (!options.writeSound.empty()) return WriteSound(options);
    if (!options.playSound.empty()) return PlaySound(options);

    engine::EngineConfig config;
    config.seed = options.seed.value_or(
        options.headless
            ? 1
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    config.dataDir = options.dataDir.empty() ? engine::SettingsStore::DefaultDirectory()
                                             : std::filesystem::path(options.dataDir);
    // A script's own output goes to stdout; the log reaches it through the `log` command.
    config.echoLog = options.script.empty();
    engine::Engine e(config);
    game::RegisterScenes(e);
    std::string scene = StartScene(options, e);
    if (!e.Scenes().LoadScene(scene)) {
        std::fprintf(stderr, "street-level: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }

    // The window goes last: the screen set up below refers to it.
    std::unique_ptr<engine::GameWindow> window;
    if (!options.headless) {
        engine::WindowFailure failure;
        window = engine::GameWindow::Open(e, {.title = "Street Level"}, failure);
        if (!window) {
            std::fprintf(stderr, "street-level: %s\n", failure.message.c_str());
            if (failure.noDisplay)
                std::fputs("Run it on a desktop session, or use --headless for runs without a display.\n",
                           stderr);
            return 1;
        }
    }
    engine::PlatformServices services(e, window ? window->Native() : nullptr, AudioDir());
    int code = options.headless ? RunHeadless(options, e) : RunWindow(options, e);
    if (options.profile) e.Profile().Print(stderr);
    return code;
}
