#pragma once
// --autoplay around one run: the start it needs (a new game at a chosen level, or the opening),
// the recording every bot run leaves, the bot hooked into the input phase, a line per level played
// with its game time against the wall clock, and what is said when the bot does not get through.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/engine.h"
#include "game/autoplay/autoplay.h"

namespace app {

class AutoplayRun {
public:
    /// Before the recording starts: picks the recording's file when none was asked for, and for a
    /// single level writes the keys a new game there begins with and makes its scene the start.
    /// False with a message.
    static bool Prepare(Options& o, uint64_t seed, std::string& error);
    /// After Prepare, before the recorder opens: the new game's keys for --autoplay-level.
    static void WriteStartKeys(const Options& o, engine::Engine& e);

    AutoplayRun(engine::Engine& e, const Options& o);
    ~AutoplayRun();
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    bool Finished() const { return m_bot.Finished(); }
    /// After each frame: reports the levels finished since the last call.
    void AfterFrame();
    /// At the end of the run, after the recording is closed: the summary, the recording kept or
    /// removed. Returns the exit code, 1 when the bot did not get through.
    int End(int code);

private:
    engine::Engine& m_engine;
    const Options& m_options;
    game::autoplay::Autoplay m_bot;
    size_t m_reported = 0;
    std::chrono::steady_clock::time_point m_levelWall;
    std::chrono::steady_clock::time_point m_runWall;
};

}  // namespace app
