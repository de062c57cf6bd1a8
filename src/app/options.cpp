#include "app/options.h"

#include <charconv>
#include <string_view>

namespace app {

const char* const kUsage =
    "Usage: street-level [options]\n"
    "       street-level --play-sound NAME\n"
    "       street-level --write-sound NAME FILE\n"
    "       street-level --check-level FILE\n"
    "\n"
    "  --headless         run without a window or sound (needs --frames or --script)\n"
    "  --frames N         run N frames, then exit\n"
    "  --seed N           seed the random source (headless runs default to 1)\n"
    "  --data-dir DIR     keep saved settings (and the log of a windowed run) in DIR\n"
    "  --scene NAME       start in scene NAME instead of the opening scene\n"
    "  --level FILE       build the level file FILE and start in it (see docs/level-format.md)\n"
    "  --script FILE      run a headless script (- reads standard input); see docs/scripting.md\n"
    "  --screenshot FILE  write the last frame as a PNG at exit, also headless\n"
    "  --screenshot-scale F  draw that screenshot at F times 1920x1080 (0.1 to 1; default 1)\n"
    "  --record FILE      record the run's seed, saved keys and every input into FILE\n"
    "  --replay FILE      play a recording back (headless or in the window) and print the state hash\n"
    "  --autoplay         the bot plays the whole game (headless: until the car of level 5)\n"
    "  --autoplay-level N the bot plays a new game at level N (1 to 5) to its car\n"
    "  --autoplay-to N    the bot's run ends at the car of level N (1 to 5; default 5)\n"
    "  --profile          print the time spent in each phase of the frame at exit\n"
    "  --verbose          also print the game's running commentary (advert events and the like)\n"
    "  --diagnostics      draw the agent's diagnostic read-out over the play field\n"
    "  --no-feedback      draw no hit flashes, shakes or score texts\n"
    "  --no-hints         show no first-time hints and remember none\n"
    "  --play-sound NAME  play one of the game's sounds once and exit\n"
    "  --write-sound NAME FILE  render one of the game's sounds to a WAV file\n"
    "  --check-level FILE check a level file against the game's tables; lists every problem\n"
    "  --help             show this text, the scenes and the sounds\n";

namespace {

// Whole numbers say which of the three ways they went wrong: not a number, below zero, too big.
template <typename T>
bool ParseCount(std::string_view option, std::string_view s, T max, T& v, std::string& error) {
    const std::string shown = std::string(option) + " needs a whole number from 0 to " + std::to_string(max);
    if (!s.empty() && s.front() == '-') return error = shown + ", not \"" + std::string(s) + "\"", false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range ||
        (r.ec == std::errc() && r.ptr == s.data() + s.size() && v > max))
        return error = std::string(option) + " is at most " + std::to_string(max) + ", not \"" +
                       std::string(s) + "\"",
               false;
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return error = shown + ", not \"" + std::string(s) + "\"", false;
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& out, const char* what) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs " + what;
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
        } else if (a == "--diagnostics") {
            o.diagnostics = true;
        } else if (a == "--no-feedback") {
            o.noFeedback = true;
        } else if (a == "--no-hints") {
            o.noHints = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v, "a number of frames") || !ParseCount(a, v, kMaxFrames, n, error)) return false;
            o.frames = n;
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v, "a whole number") || !ParseCount(a, v, UINT64_MAX, n, error)) return false;
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir, "a folder")) return false;
            if (o.dataDir.empty()) return error = "--data-dir needs a folder", false;
        } else if (a == "--scene") {
            if (!value(o.scene, "a scene name (see --help)")) return false;
        } else if (a == "--level") {
            if (!value(o.level, "a level file")) return false;
        } else if (a == "--play-sound") {
            if (!value(o.playSound, "a sound name (see --help)")) return false;
        } else if (a == "--write-sound") {
            if (i + 2 >= argc)
                return error = "--write-sound needs a sound name and a file: --write-sound NAME FILE", false;
            o.writeSound = argv[++i];
            o.writeSoundFile = argv[++i];
        } else if (a == "--screenshot") {
            if (!value(o.screenshot, "a file name")) return false;
            if (o.screenshot.empty()) return error = "--screenshot needs a file name", false;
        } else if (a == "--screenshot-scale") {
            if (!value(v, "a number from 0.1 to 1")) return false;
            double f = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), f);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(f >= 0.1 && f <= 1.0))
                return error = "--screenshot-scale needs a number from 0.1 to 1, not \"" + v + "\"", false;
            o.screenshotScale = f;
        } else if (a == "--check-level") {
            if (!value(o.checkLevel, "a level file (data/levels/NAME.json)")) return false;
        } else if (a == "--record" || a == "--replay") {
            std::string& file = a == "--record" ? o.record : o.replay;
            if (!value(file, "a file name") || file.empty())
                return error = std::string(a) + " needs a file name", false;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-level") {
            int n = 0;
            if (!value(v, "a level from 1 to 5") || !ParseCount(a, v, 5, n, error)) return false;
            if (n < 1) return error = "--autoplay-level needs a level from 1 to 5, not \"" + v + "\"", false;
            o.autoplay = true;
            o.autoplayLevel = n;
        } else if (a == "--autoplay-to") {
            int n = 0;
            if (!value(v, "a level from 1 to 5") || !ParseCount(a, v, 5, n, error)) return false;
            if (n < 1) return error = "--autoplay-to needs a level from 1 to 5, not \"" + v + "\"", false;
            o.autoplay = true;
            o.autoplayTo = n;
        } else if (a == "--script") {
            if (!value(o.script, "a file (- reads standard input)")) return false;
        } else {
            error = "unknown option \"" + std::string(a) + "\"";
            return false;
        }
    }
    if (!o.replay.empty()) {
        // The recording holds the start, the seed and every input; nothing else may steer the run.
        for (auto [given, name] : {std::pair{!o.record.empty(), "--record"},
                                   {!o.script.empty(), "--script"},
                                   {!o.scene.empty(), "--scene"},
                                   {!o.level.empty(), "--level"},
                                   {o.seed.has_value(), "--seed"},
                                   {o.frames.has_value(), "--frames"},
                                   {o.autoplay, "--autoplay"}})
            if (given)
                return error = std::string(
                                   "--replay plays the scene, seed and inputs of its recording, so it takes "
                                   "no ") +
                               name,
                       false;
    }
    if (o.autoplay && !o.script.empty())
        return error = "--autoplay and --script both say who plays; give one of them", false;
    if (o.autoplayLevel > 0 && o.autoplayTo > 0 && o.autoplayTo < o.autoplayLevel)
        return error = "--autoplay-to " + std::to_string(o.autoplayTo) + " ends before --autoplay-level " +
                       std::to_string(o.autoplayLevel) + " begins",
               false;
    if (o.autoplayLevel > 0 && (!o.scene.empty() || !o.level.empty()))
        return error = "--autoplay-level starts in its own level; it takes no --scene or --level", false;
    if (!o.script.empty()) o.headless = true;
    if (!o.scene.empty() && !o.level.empty()) {
        error = "--scene and --level both name where to start; give one of them";
        return false;
    }
    if (o.headless && !o.frames && !o.autoplay && o.script.empty() && o.replay.empty() && !o.help &&
        o.writeSound.empty() && o.playSound.empty() && o.checkLevel.empty()) {
        error = "--headless needs --frames N, --script FILE, --replay FILE or --autoplay";
        return false;
    }
    return true;
}

}  // namespace app
