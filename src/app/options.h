#pragma once
/// The command line of street-level. One table holds every option with its values and its line of
/// help; the parser, --help and the manual page (--man) are all made from it, so none can drift
/// from the others.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    /// --version: the version and the commit it was built from.
    bool version = false;
    /// --man: the manual page, in troff, made from the option table (not listed in --help).
    bool man = false;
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

/// One option of the table. `values` names what follows it ("N", "NAME FILE"; empty for none);
/// `apply` gets as many words as `values` has and stores them, or fails with a message.
struct OptionSpec {
    const char* name;
    const char* alias;  // a short form, or null
    const char* values;
    const char* needs;  // what a missing value is called in the message ("a folder"); null for none
    const char* help;
    bool (*apply)(Options& o, const char* const* values, std::string& error);
    bool hidden = false;  // works, but is not shown in --help or the manual
};

std::span<const OptionSpec> OptionTable();

/// The ways the program ends, as --help, the manual and the README list them.
struct ExitCode {
    int code;
    const char* meaning;
};
inline constexpr int kExitOk = 0;
/// The run could not go ahead or did not end well: a file missing or broken, no display, a failed
/// check.
inline constexpr int kExitFailed = 1;
/// The command line itself is wrong, or a line of a script cannot be run.
inline constexpr int kExitUsage = 2;
std::span<const ExitCode> ExitCodes();

/// Parses argv; on a bad option returns false with a message for the player.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

/// The synopsis, every option shown with its help line, and the exit codes.
std::string UsageText();
/// The manual page street-level(6) in troff; `version` (the number only, so the committed page
/// stays the same from commit to commit) goes into its footer.
std::string ManPage(const std::string& version);
/// "street-level 0.1.0 (commit 1234abcd)", or "(commit unknown)" when built without git.
std::string VersionLine();
/// The project's version, "0.1.0".
const char* VersionNumber();

/// Largest --frames: about 48 years of play at 60 frames a second, far below overflow anywhere.
constexpr int64_t kMaxFrames = 100'000'000'000;

}  // namespace app
