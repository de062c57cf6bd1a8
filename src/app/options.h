#pragma once
/// The command line of street-level.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool profile = false;
    bool verbose = false;
    /// --diagnostics: the agent's diagnostic read-out is drawn over the play field for this run.
    bool diagnostics = false;
    /// --no-feedback: no hit flashes, shakes or score texts (they are drawn only, so play is the same).
    bool noFeedback = false;
    /// --no-hints: no first-time hints show and none is marked seen (saves compared across runs
    /// then hold only what play wrote).
    bool noHints = false;
    std::optional<int64_t> frames;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string scene;
    /// A level file to build and start in, instead of a scene of the build.
    std::string level;
    std::string script;
    /// Where to write the last frame as a PNG at exit; empty for none.
    std::string screenshot;
    /// The screenshot's size as a share of 1920x1080.
    double screenshotScale = 1.0;
    std::string writeSound, writeSoundFile;
    std::string playSound;
    /// A level file to check against the game's tables instead of playing.
    std::string checkLevel;
    /// --record FILE: every input of the run, to play back with --replay FILE.
    std::string record;
    std::string replay;
    /// --autoplay: the bot plays, from the opening to the car of level 5; --autoplay-level N: a
    /// new game at level N, played to its car.
    bool autoplay = false;
    int autoplayLevel = 0;
    /// --autoplay-to N: the bot's run ends at the car of level N (default 5, or the one level).
    int autoplayTo = 0;
    /// The recording was chosen for the bot, not asked for: it goes when the bot gets through.
    bool botRecording = false;
};

/// Parses argv; on a bad option returns false with a message for the player.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const kUsage;

/// Largest --frames: about 48 years of play at 60 frames a second, far below overflow anywhere.
constexpr int64_t kMaxFrames = 100'000'000'000;

}  // namespace app
