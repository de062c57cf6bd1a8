#pragma once
/// Plays a recording back into an engine: the engine must have been made with the recording's
/// seed and have its scenes registered; Start fills its store with the recorded keys (whatever it
/// held is deleted first) and asks for the start scene, and from then on the recording is the
/// only input. The owner runs the frames:
///
///     replay::Replayer player(engine, std::move(recording));
///     if (!player.Start(error)) ...;
///     double dt;
///     while (player.NextFrame(dt)) engine.RunFrame(dt);
///
/// The engine must outlive the player, which takes its feed over until destroyed. Playing does
/// not allocate: the recording is read whole beforehand.

#include <cstddef>
#include <sstream>
#include <string>

#include "engine/input/input_feed.h"
#include "engine/replay/replay_format.h"
#include "engine/script/script_driver.h"

namespace engine {

class Engine;

namespace replay {

class Replayer : public InputPlayback, public CommandRunner {
public:
    Replayer(Engine& engine, Recording recording);
    ~Replayer() override;
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    /// False with a message when this build cannot start the recording (an unknown scene).
    bool Start(std::string& error);
    /// Hands in the inputs that came before the next frame and gives its frame time; false when
    /// no frame is left (the inputs after the last one have been handed in then).
    bool NextFrame(double& dt);

    const Recording& Played() const { return m_recording; }
    uint64_t FramesPlayed() const { return m_framesPlayed; }

    void FeedFrameInput(InputFeed& feed) override;
    void RunCommand(std::string_view line) override;

    /// Empty when the replay showed the recorded run: the recording was closed, every frame of it
    /// was played and the game ended in `hash`, the recorded state. Otherwise why it did not, as a
    /// line for the player; a replay that cannot show the run it stands for fails, even when it
    /// played every frame it held (a recording cut off or crashed has no state to check against).
    std::string Mismatch(uint64_t hash) const;

private:
    Engine& m_engine;
    bool m_holding = false;  // outside effects are held back from Start on
    Recording m_recording;
    size_t m_step = 0;
    uint64_t m_leftInStep = 0;      // frames of the current run still to play
    const Step* m_frame = nullptr;  // the frame whose input phase comes next
    uint64_t m_framesPlayed = 0;
    std::ostringstream m_discard;  // the script driver's output, which nobody reads
    ScriptDriver m_commands;
};

}  // namespace replay
}  // namespace engine
