// street-level: the game's executable. Reads the command line, sets up the engine with the game's
// scenes and runs the frame loop in a window, headless for a number of frames, or from a script.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/options.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_backend.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/input/sdl_input.h"
#include "engine/script_driver.h"
#include "engine/settings_store.h"
#include "game/scenes/scene_catalog.h"

namespace {

std::string StartScene(const app::Options& o, engine::Engine& e) {
    if (o.scene.empty()) return e.Scenes().BuildList().front();
    return o.scene;
}

int RunHeadless(const app::Options& o, engine::Engine& e) {
    if (!o.script.empty()) {
        engine::ScriptDriver driver(e, std::cout, std::cerr);
        driver.Step(1);  // a script begins with the start scene already loaded
        if (o.script == "-") return driver.Run(std::cin, "stdin");
        std::ifstream in(o.script);
        if (!in) {
            std::fprintf(stderr, "street-level: cannot open script %s\n", o.script.c_str());
            return 2;
        }
        return driver.Run(in, o.script);
    }
    engine::ScriptDriver driver(e, std::cout, std::cerr);
    driver.Step(*o.frames);
    return 0;
}

int RunWindow(const app::Options& o, engine::Engine& e) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr,
                     "street-level: no display to open the game window on (%s).\n"
                     "Run it on a desktop session, or use --headless for runs without a display.\n",
                     SDL_GetError());
        return 1;
    }
    // With no display SDL falls back to an invisible off-screen driver; a window nobody can see is
    // not what the player asked for, unless a driver was chosen on purpose.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "street-level: no display to open the game window on.\n"
                     "Run it on a desktop session, or use --headless for runs without a display.\n");
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Street Level", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!window || !renderer) {
        std::fprintf(stderr, "street-level: could not open the game window (%s)\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    engine::SdlInput input(e, width, height);
    e.SetInputHook([&input](engine::Engine& eng) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) eng.RequestQuit();
            input.Handle(ev);
        }
    });
    // Sound is best effort: without a device the game plays on in silence (the backend logs why).
    engine::AudioSystem audio(std::make_unique<engine::MixerBackend>(&e.GetLog()));
    audio.LoadLibrary(std::filesystem::path(SL_DATA_DIR) / "audio", &e.GetLog());
    audio.MakeCurrent();
    e.SetRenderHook([renderer](engine::Engine&) {
        SDL_SetRenderDrawColor(renderer, 16, 22, 48, 255);  // night-blue sky
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    });
    auto last = std::chrono::steady_clock::now();
    for (int64_t frame = 0; !e.QuitRequested() && (!o.frames || frame < *o.frames); ++frame) {
        auto now = std::chrono::steady_clock::now();
        e.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    e.SetInputHook({});
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Renders one sound recipe to a WAV file, so a sound can be auditioned outside the game.
int WriteSound(const app::Options& o) {
    auto recipe = std::filesystem::path(SL_DATA_DIR) / "audio" / (o.writeSound + ".json");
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
    game::RegisterScenes(e.Scenes());
    std::string scene = StartScene(options, e);
    if (!e.Scenes().LoadScene(scene)) {
        std::fprintf(stderr, "street-level: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }

    int code = options.headless ? RunHeadless(options, e) : RunWindow(options, e);
    if (options.profile) e.Profile().Print(stderr);
    return code;
}
