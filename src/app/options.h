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
    std::optional<int64_t> frames;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string scene;
    std::string script;
    /// Where to write the last frame as a PNG at exit; empty for none.
    std::string screenshot;
    std::string writeSound, writeSoundFile;
    std::string playSound;
};

/// Parses argv; on a bad option returns false with a message for the player.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const kUsage;

}  // namespace app
