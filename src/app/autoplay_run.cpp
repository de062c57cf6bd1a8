/*
 * Wraps one bot run around the engine. Prepare settles the start scene and the recording's path in
 * the options, WriteStartKeys then fills the store, and the constructed object ticks the bot from
 * the engine's hook. AfterFrame prints results not yet reported, and End turns the bot's outcome
 * into the exit code and decides whether the recording stays.
 */
#include "app/autoplay_run.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/data/settings_store.h"

namespace app {

namespace {

// Levels 1 to 3 have scenes of their own; any other number, such as 4 or 5, starts SceneGame.
const char* LevelScene(int level) {
    return level == 1 ? "Level1" : level == 2 ? "Level2" : level == 3 ? "Level3" : "SceneGame";
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

bool AutoplayRun::Prepare(Options& o, uint64_t seed, std::string& error) {
    if (o.autoplayLevel > 0) o.scene = LevelScene(o.autoplayLevel);
    // A file the user named leaves botRecording untouched here, since that flag lets End delete
    // the recording after a win.
    if (!o.record.empty()) return true;
    // Every bot run records itself, so a run that goes wrong can be played again under a debugger.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = ".";
    // Seed 1 at level 2 gives street-level-autoplay-1-2.slrec, so repeating a run reuses the same
    // path.
    o.record = (folder / ("street-level-autoplay-" + std::to_string(seed) + "-" +
                          std::to_string(o.autoplayLevel) + ".slrec"))
                   .string();
    o.botRecording = true;
    (void)error;
    return true;
}

void AutoplayRun::WriteStartKeys(const Options& o, engine::Engine& e) {
    if (o.autoplayLevel <= 0) return;
    // What the menu's new game writes, at the chosen level: a player who has got that far.
    engine::SettingsStore& store = e.Store();
    store.SetInt("Moeny", 0);
    store.SetInt("Score", 0);
    store.SetInt("Video", 2);
    store.SetInt("Health", 2);
    store.SetInt("Level", o.autoplayLevel);
    if (store.GetString("Name").empty()) store.SetString("Name", "Bot");
}

// The last level is autoplayTo if set, else the single chosen level, else 5. Options are held by
// reference and must outlive this object.
AutoplayRun::AutoplayRun(engine::Engine& e, const Options& o)
    : m_engine(e),
      m_options(o),
      m_bot(e, game::autoplay::Settings{.lastLevel = o.autoplayTo > 0      ? o.autoplayTo
                                                     : o.autoplayLevel > 0 ? o.autoplayLevel
                                                                           : 5}),
      m_levelWall(std::chrono::steady_clock::now()),
      m_runWall(m_levelWall) {
    e.SetBotHook([this](engine::Engine&) { m_bot.Tick(); });
}

AutoplayRun::~AutoplayRun() {
    // The hook captures this, so it must be cleared before the bot goes away.
    m_engine.SetBotHook({});
}

void AutoplayRun::AfterFrame() {
    const auto& results = m_bot.Results();
    // Returning before the clock is touched lets m_levelWall keep spanning the frames of the level
    // in progress.
    if (results.size() == m_reported) return;
    const auto now = std::chrono::steady_clock::now();
    for (; m_reported < results.size(); ++m_reported) {
        const game::autoplay::LevelResult& r = results[m_reported];
        const double wall = Seconds(now - m_levelWall);
        std::printf(
            "autoplay: level %d %s in %.1f s of game time (%llu frames), %.2f s wall (%.0fx), deaths %d, "
            "continues %d\n",
            r.level, r.won ? "won" : "lost", r.gameSeconds, static_cast<unsigned long long>(r.frames), wall,
            wall > 0 ? r.gameSeconds / wall : 0.0, r.deaths, r.continues);
    }
    std::fflush(stdout);
    m_levelWall = now;
}

int AutoplayRun::End(int code) {
    // The frame loop can break before its own AfterFrame call, so results still pending are
    // printed first.
    AfterFrame();
    const std::string& file = m_options.record;
    if (m_bot.Won()) {
        std::printf("autoplay: won, %.1f s wall\n", Seconds(std::chrono::steady_clock::now() - m_runWall));
        if (m_options.botRecording) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
        return code;
    }
    std::string why = m_bot.Failure();
    if (why.empty()) why = m_bot.Finished() ? "stopped" : "stopped before the end";
    std::fprintf(stderr,
                 "street-level: the bot did not get through (%s, level %d); its recording is kept in %s "
                 "(street-level --replay %s)\n",
                 why.c_str(), m_bot.CurrentLevel() ? m_bot.CurrentLevel() : m_engine.Store().GetInt("Level"),
                 file.c_str(), file.c_str());
    // A failed bot turns 0 into 1, while an earlier non-zero code passes through.
    return code == 0 ? 1 : code;
}

}  // namespace app
