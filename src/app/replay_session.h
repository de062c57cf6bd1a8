#pragma once
// --record and --replay around one run of the game: reads the recording before the engine is made
// (its seed and store decide how), starts the recorder or the player once the scenes are
// registered, and at the end prints the state hash and closes the recording.

#include <cstdint>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/engine.h"
#include "engine/replay/recorder.h"
#include "engine/replay/replayer.h"

namespace app {

/// Before the engine: a replay reads its recording, checks the build and sets the seed; a replay
/// without --data-dir keeps the settings in memory, so the player's saves stay as they are. False
/// with a message.
bool ReadReplay(const Options& o, engine::EngineConfig& config, engine::replay::Recording& recording,
                std::string& error);

/// Made after the engine (and so gone before it).
class ReplaySession {
public:
    explicit ReplaySession(engine::Engine& e) : m_engine(e) {}
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    /// After the scenes are registered, in place of loading the start scene: starts the player
    /// on `recording` (read by ReadReplay) or the recorder. False with a message.
    bool Begin(const Options& o, engine::replay::Recording recording, uint64_t seed, std::string& error);

    /// The player when replaying, else null.
    engine::replay::Replayer* Player() { return m_player.get(); }
    /// After the run: prints the state hash, closes the recording, checks the replay came out where
    /// the recording did. Returns the exit code, `code` unless this found a fault.
    int End(int code);

private:
    engine::Engine& m_engine;
    std::string m_file;
    std::unique_ptr<engine::replay::Recorder> m_recorder;
    std::unique_ptr<engine::replay::Replayer> m_player;
};

}  // namespace app
