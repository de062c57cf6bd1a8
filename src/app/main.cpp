// street-level: the game's executable. Reads the command line, sets up the engine with the game's
// scenes and runs the frame loop in a window, headless for a number of frames, or from a script.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/autoplay_run.h"
#include "app/options.h"
#include "app/replay_session.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_backend.h"
#include "engine/audio/synth.h"
#include "engine/data/data_directory.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/platform/game_window.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/web_main_loop.h"
#include "engine/platform/web_page.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/script/script_driver.h"
#include "game/control/sc_hints.h"
#include "game/rules/diagnostics.h"
#include "game/rules/player_settings.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_checker.h"
#include "game/scenes/scene_catalog.h"
#include "game/services/hit_feedback.h"

namespace {

namespace fs = std::filesystem;

fs::path AudioDir() {
    return engine::DataDirectory() / "audio";
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(AudioDir(), ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HasName(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

int Fail(const std::string& message, int code = app::kExitUsage) {
    std::fprintf(stderr, "street-level: %s\n", message.c_str());
    return code;
}

// Found next to the program, installed or in a build folder; without it every sprite would be a
// placeholder box, so the run stops here instead.
bool FindData(const char* argv0) {
    const fs::path programDir = engine::ProgramDirectory(argv0);
    if (auto dir = engine::FindDataDirectory(programDir)) {
        engine::SetDataDirectory(*dir);
        return true;
    }
    std::string looked;
    for (const fs::path& dir : engine::DataDirectoryCandidates(programDir))
        looked += (looked.empty() ? "" : ", ") + dir.string();
    Fail("cannot find the game's data (looked in " + looked +
         "). Reinstall the game, or run the street-level built in this checkout.");
    return false;
}

// A screenshot that could not be written is found out before the run, not after every frame of it.
bool ScreenshotTargetOk(const std::string& file, std::string& error) {
    fs::path folder = fs::path(file).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return error = "cannot write the screenshot " + file + ": no folder " + folder.string(), false;
    if (::access(folder.c_str(), W_OK) != 0)
        return error = "cannot write the screenshot " + file + ": the folder " + folder.string() +
                       " is not writable",
               false;
    if (fs::is_directory(file, ec))
        return error = "cannot write the screenshot " + file + ": it is a folder", false;
    return true;
}

// A windowed run keeps the whole log of its last run under the XDG state folder (or --data-dir),
// so the terminal can stay down to the lines a player should read.
fs::path LogFile(const app::Options& o) {
    if (!o.dataDir.empty()) return fs::path(o.dataDir) / "street-level.log";
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "street-level" / "street-level.log";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "state" / "street-level" / "street-level.log";
    return {};
}

// Only a player at the window plays on his own save by default. A headless, scripted or bot run
// without --data-dir keeps its saves in memory: it neither spoils the player's game nor starts from
// it, so two such runs with the same seed end alike.
fs::path SaveFolder(const app::Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (o.headless || o.autoplay) return {};
    return engine::SettingsStore::DefaultDirectory();
}

std::FILE* OpenLogFile(const fs::path& file) {
    if (file.empty()) return nullptr;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return std::fopen(file.c_str(), "w");
}

void PrintHelp() {
    std::fputs(app::UsageText().c_str(), stdout);
    std::printf("\nScenes: %s\n", Joined(game::SceneNames()).c_str());
    std::printf("  (no --scene starts at the opening scene, %s)\n", game::BuildList().front().c_str());
    std::printf("Sounds: %s\n", Joined(SoundNames()).c_str());
}

// A data file that is missing or broken leaves a scene that cannot be played as made (an empty
// menu, a level without its agent): the run ends there, and the program with code 1.
bool Broken(engine::Engine& e) {
    return !e.GetLog().FirstFault().empty();
}

// Screenshots are drawn by the software renderer into a 1920x1080 surface, made on the first
// request, so headless runs that take none stay as fast as before and need no display.
class Screenshots {
public:
    Screenshots(engine::Engine& e, double scale) : m_engine(e), m_scale(scale) {}
    bool Take(const std::string& file, std::string& error) {
        if (!m_offscreen)
            m_offscreen = std::make_unique<engine::OffscreenRenderer>(
                m_engine, engine::RendererOptions{}, static_cast<int>(engine::kCanvasWidth * m_scale + 0.5),
                static_cast<int>(engine::kCanvasHeight * m_scale + 0.5));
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
    double m_scale;
    std::unique_ptr<engine::OffscreenRenderer> m_offscreen;
};

int RunHeadless(const app::Options& o, engine::Engine& e, engine::replay::Replayer* player,
                app::AutoplayRun* bot) {
    Screenshots shots(e, o.screenshotScale);
    engine::ScriptDriver driver(e, std::cout, std::cerr);
    driver.IncludeLogFrom(0);  // what the store said on opening (a save moved aside) is news too
    driver.SetScreenshotHandler(
        [&shots](const std::string& file, std::string& error) { return shots.Take(file, error); });
    int code = 0;
    double dt = 0;
    if (player) {
        while (player->NextFrame(dt)) e.RunFrame(dt);
    } else if (bot) {
        for (int64_t frame = 0; !bot->Finished() && !e.QuitRequested() && (!o.frames || frame < *o.frames);
             ++frame) {
            e.RunFrame(engine::ScriptDriver::kFrameTime);
            if (Broken(e)) break;
            bot->AfterFrame();
        }
    } else if (!o.script.empty()) {
        driver.Step(1);  // a script begins with the start scene already loaded
        if (o.script == "-") {
            code = driver.Run(std::cin, "stdin");
        } else {
            std::ifstream in(o.script);
            if (!in) {
                std::fprintf(stderr, "street-level: cannot open script %s\n", o.script.c_str());
                return app::kExitFailed;
            }
            code = driver.Run(in, o.script);
        }
    } else {
        for (int64_t frame = 0; frame < *o.frames && !Broken(e); ++frame) driver.Step(1);
    }
    if (!shots.AtExit(o) && code == 0) code = 1;
    return code;
}

// The window pumps its events and draws from the engine's hooks; this loop only feeds the clock.
int RunWindow(const app::Options& o, engine::Engine& e, engine::replay::Replayer* player,
              app::AutoplayRun* bot) {
    auto last = std::chrono::steady_clock::now();
    // A replay keeps its recorded frame times and waits for the clock to catch up with them.
    double dt = 0;
    for (auto due = last; player && !e.QuitRequested() && player->NextFrame(dt);) {
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(dt));
        std::this_thread::sleep_until(due);
        e.RunFrame(dt);
    }
    for (int64_t frame = 0; !player && !e.QuitRequested() && (!o.frames || frame < *o.frames); ++frame) {
        auto now = std::chrono::steady_clock::now();
        e.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
        // A part the scene can do without (a pool's prefab) was said on the terminal; the player
        // plays on past it, and only a scene that cannot be played at all closes the window.
        if (e.GetLog().StopsPlay()) break;
        if (bot) {
            bot->AfterFrame();
            if (bot->Finished()) break;
        }
    }
    Screenshots shots(e, o.screenshotScale);
    return shots.AtExit(o) ? 0 : 1;
}

// In the browser the page calls each frame from its animation frames, and this call never returns:
// a replay or the bot ending shows in the page's state, and the game goes on.
void RunInBrowser(engine::Engine& e, app::ReplaySession& replay, app::AutoplayRun* bot) {
    engine::web::ExposeToPage(e);
    const int burst = bot ? engine::web::BotFramesPerDisplayFrame() : 1;
    engine::web::RunFramesInBrowser([&e, &replay, bot, burst, ended = false](double dt) mutable {
        engine::replay::Replayer* player = ended ? nullptr : replay.Player();
        if (player) {
            if (player->NextFrame(dt)) {
                e.RunFrame(dt);
            } else {
                ended = true;
                engine::web::RunEnded(replay.End(0));
            }
        } else {
            for (int i = 0; i < burst; ++i) {
                e.RunFrame(burst > 1 ? engine::ScriptDriver::kFrameTime : dt);
                if (!bot || ended) continue;
                bot->AfterFrame();
                if (bot->Finished()) {
                    ended = true;
                    engine::web::RunEnded(bot->End(replay.End(0)));
                }
            }
        }
        if (e.Audio()) e.Audio()->RenderAhead();
    });
}

// Renders one sound recipe to a WAV file, so a sound can be auditioned outside the game.
int WriteSound(const app::Options& o) {
    engine::SynthResult result = engine::SynthesizeFile(AudioDir() / (o.writeSound + ".json"));
    if (!result.clip) return Fail(result.error, app::kExitFailed);
    if (!engine::WriteWav(*result.clip, o.writeSoundFile)) {
        std::fprintf(stderr, "street-level: cannot write %s\n", o.writeSoundFile.c_str());
        return 1;
    }
    return 0;
}

// Lists every problem of a level file, one line each; 0 only when every rule holds.
int CheckLevel(const std::string& file) {
    const std::vector<std::string> problems = game::CheckLevelFile(file, engine::DataDirectory());
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) std::printf("%s: every rule holds\n", file.c_str());
    return problems.empty() ? 0 : 1;
}

// Plays one sound recipe through the sound device and waits for it to end (music: one pass).
int PlaySound(const app::Options& o) {
    engine::SynthResult result = engine::SynthesizeFile(AudioDir() / (o.playSound + ".json"));
    if (!result.clip) return Fail(result.error, app::kExitFailed);
    engine::Log log;
    log.SetEcho(false);
    engine::MixerBackend mixer(&log);
    if (!mixer.IsOpen()) {
        return Fail("cannot play " + o.playSound + ": " + mixer.Failure() + "; --write-sound " + o.playSound +
                        " FILE renders it to a WAV file instead",
                    1);
    }
    mixer.Play(1, *result.clip, 1.0f, false, engine::AudioBus::Effects);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<int64_t>(result.clip->LengthSeconds() * 1000.0) + 100));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::ParseOptions(argc, argv, options, error))
        return Fail(error + "\nRun street-level --help for the options, scenes and sounds.");
    if (options.version) {
        std::printf("%s\n", app::VersionLine().c_str());
        return 0;
    }
    if (options.man) {
        std::fputs(app::ManPage(app::VersionNumber()).c_str(), stdout);
        return 0;
    }
    if (!FindData(argc > 0 ? argv[0] : nullptr)) return app::kExitFailed;
    if (options.help) {
        PrintHelp();
        return 0;
    }
    for (const std::string* sound : {&options.writeSound, &options.playSound})
        if (!sound->empty() && !HasName(SoundNames(), *sound))
            return Fail("no sound named \"" + *sound + "\"; the sounds are: " + Joined(SoundNames()));
    if (!options.checkLevel.empty()) return CheckLevel(options.checkLevel);
    if (!options.writeSound.empty()) return WriteSound(options);
    if (!options.playSound.empty()) return PlaySound(options);

    if (!options.scene.empty()) {
        const std::vector<std::string> scenes = game::SceneNames();
        if (!HasName(scenes, options.scene))
            return Fail("no scene named \"" + options.scene + "\"; the scenes are: " + Joined(scenes));
    }
    // Only a regular file is opened: opening a FIFO would wait for a writer that may never come.
    std::error_code levelError;
    if (!options.level.empty() &&
        (!std::filesystem::is_regular_file(options.level, levelError) || !std::ifstream(options.level)))
        return Fail("cannot read the level file " + options.level, app::kExitFailed);
    // One verdict for a tower: what the level checker refuses is not played either.
    if (!options.level.empty()) {
        const std::vector<std::string> refusals =
            game::RefusalsBeforePlay(options.level, engine::DataDirectory());
        for (const std::string& line : refusals) std::fprintf(stderr, "%s\n", line.c_str());
        if (!refusals.empty())
            return Fail(
                "the level file " + options.level +
                    " breaks the rules above (street-level --check-level lists them); it is not played",
                1);
    }
    if (!options.screenshot.empty() && !ScreenshotTargetOk(options.screenshot, error))
        return Fail(error, app::kExitFailed);
    if (!options.headless) {
        engine::WindowFailure failure;
        if (!engine::GameWindow::DisplayAvailable(failure)) {
            Fail(failure.message);
            std::fputs("Run it on a desktop session, or use --headless for runs without a display.\n",
                       stderr);
            return 1;
        }
    }

    engine::EngineConfig config;
    config.seed = options.seed.value_or(
        options.headless
            ? 1
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    config.dataDir = SaveFolder(options);
    // A script's own output goes to stdout; the log reaches it through the `log` command.
    config.echoLog = options.script.empty();
    if (options.autoplay && !app::AutoplayRun::Prepare(options, config.seed, error)) return Fail(error);
    engine::replay::Recording recording;
    if (!app::ReadReplay(options, config, recording, error)) return Fail(error, 1);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile(
        options.headless ? nullptr : OpenLogFile(LogFile(options)), &std::fclose);
    engine::Engine e(config);
    e.GetLog().SetVerbose(options.verbose);
    game::ShowDiagnosticsThisRun(options.diagnostics);
    game::feedback::SetEnabled(!options.noFeedback);
    game::hints::SetEnabled(!options.noHints);
    e.GetLog().SetFile(logFile.get());
    game::RegisterScenes(e);
    // A level file becomes a scene of its own, named after the file; its problems are logged as
    // it is built, and the run then ends with an error.
    bool levelBroken = false;
    app::Options run = options;
    if (!options.level.empty()) {
        std::string start = std::filesystem::path(options.level).stem().string();
        while (e.Scenes().Has(start)) start += " (file)";
        const std::filesystem::path file = options.level;
        e.Scenes().Register(start, [file, start, &levelBroken](engine::Engine& eng) {
            if (!game::BuildLevelScene(eng, file, start)) levelBroken = true;
        });
        run.scene = start;
    }
    if (options.autoplay) app::AutoplayRun::WriteStartKeys(options, e);
    app::ReplaySession replay(e);
    if (!replay.Begin(run, std::move(recording), config.seed, error)) return Fail(error, 1);
    // After a replay has put its saves in place: the keys are the ones the recorded run started with.
    game::LoadKeyBindings(e.Store(), e.Input().Keys(), e.GetLog());

    // The window goes last: the screen set up below refers to it.
    std::unique_ptr<engine::GameWindow> window;
    if (!options.headless) {
        engine::WindowFailure failure;
        window = engine::GameWindow::Open(e, {.title = "Street Level"}, failure);
        if (!window) {
            Fail(failure.message, 1);
            if (failure.noDisplay)
                std::fputs("Run it on a desktop session, or use --headless for runs without a display.\n",
                           stderr);
            return 1;
        }
    }
    engine::PlatformServices services(e, window ? window->Native() : nullptr, AudioDir());
    // F11 and Alt+Enter are the player's choice as much as the Settings switch is: kept for next time.
    if (window)
        services.GetScreen().SetToggleHook([&e](bool full) { game::SaveFullScreen(e.Store(), full); });
    if (options.profile) e.Profile().SetEnabled(true);  // every frame timed, not one in 64
    std::unique_ptr<app::AutoplayRun> bot;
    if (options.autoplay) bot = std::make_unique<app::AutoplayRun>(e, options);
    if (engine::web::InBrowser() && !options.headless) RunInBrowser(e, replay, bot.get());
    int code = options.headless ? RunHeadless(options, e, replay.Player(), bot.get())
                                : RunWindow(options, e, replay.Player(), bot.get());
    code = replay.End(code);
    if (bot) code = bot->End(code);
    if (Broken(e) && !levelBroken) {
        // A script's log is not echoed; the player must still learn why the run failed.
        if (!config.echoLog) std::fprintf(stderr, "street-level: %s\n", e.GetLog().FirstFault().c_str());
        if (code == 0) code = app::kExitFailed;
    }
    if (levelBroken) {
        std::fprintf(
            stderr, "street-level: the level file %s could not be built whole; its problems are in the log\n",
            options.level.c_str());
        if (code == 0) code = 1;
    }
    if (options.profile) e.Profile().Print(stderr);
    e.GetLog().SetFile(nullptr);
    return code;
}
