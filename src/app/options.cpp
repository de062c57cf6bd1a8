#include "app/options.h"

#include <charconv>
#include <string_view>

namespace app {

const char* const kUsage =
    "Usage: street-level [options]\n"
    "\n"
    "  --headless         run without a window or sound (needs --frames or --script)\n"
    "  --frames N         run N frames, then exit\n"
    "  --seed N           seed the random source (headless runs default to 1)\n"
    "  --data-dir DIR     keep saved settings in DIR instead of the default folder\n"
    "  --scene NAME       start in scene NAME instead of the opening scene\n"
    "  --script FILE      run a headless script (- reads standard input); see docs/scripting.md\n"
    "  --screenshot FILE  write the last frame (1920x1080) as a PNG at exit, also headless\n"
    "  --profile          print the time spent in each phase of the frame at exit\n"
    "  --play-sound NAME  play the sound recipe data/audio/NAME.json once and exit\n"
    "  --write-sound NAME FILE  render the sound recipe data/audio/NAME.json to a WAV file\n"
    "  --help             show this text\n";

namespace {
template <typename T>
bool ParseNumber(std::string_view s, T& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--profile") {
            o.profile = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, n) || n < 0)
                return error = "--frames needs a whole number, not \"" + v + "\"", false;
            o.frames = n;
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, n)) return error = "--seed needs a whole number, not \"" + v + "\"", false;
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) return error = "--data-dir needs a folder", false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--play-sound") {
            if (!value(o.playSound)) return false;
        } else if (a == "--write-sound") {
            if (!value(o.writeSound) || !value(o.writeSoundFile)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
            if (o.screenshot.empty()) return error = "--screenshot needs a file name", false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else {
            error = "unknown option \"" + std::string(a) + "\"";
            return false;
        }
    }
    if (!o.script.empty()) o.headless = true;
    if (o.headless && !o.frames && o.script.empty() && !o.help && o.writeSound.empty() &&
        o.playSound.empty()) {
        error = "--headless needs --frames N or --script FILE";
        return false;
    }
    return true;
}

}  // namespace app
