/*
 * Turns the command line into an Options value and writes the texts that describe it. A constant
 * table ties an option's name, value words and help to a small function that stores the value; the
 * parser looks words up there, while the help text and the manual page walk the same entries in
 * table order. Parsing has two stages: words are applied from left to right, then the finished
 * Options is checked for combinations that contradict each other. Failures travel as false plus a
 * message in the caller's string. Nothing is kept between calls.
 */
#include "app/options.h"

#include "version.inc"  // SL_COMMIT, written at build time

#include <algorithm>
#include <charconv>
#include <string_view>

namespace app {

namespace {

// Whole numbers say which of the three ways they went wrong: not a number, below zero, too big.
template <typename T>
bool ParseCount(std::string_view option, std::string_view s, T max, T& v, std::string& error) {
    const std::string shown = std::string(option) + " needs a whole number from 0 to " + std::to_string(max);
    // The sign has to be caught before from_chars: for a signed T, "-5" would parse and then pass
    // the test against max. "-0" is refused here too. The comma expression assigns the message
    // first and then returns false.
    if (!s.empty() && s.front() == '-') return error = shown + ", not \"" + std::string(s) + "\"", false;
    // from_chars skips no spaces, takes no plus sign and ignores the locale. It may already have
    // written v when a later test fails ("12x" leaves 12), so callers pass a local and copy it on
    // success.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Too big comes in two forms: the digits overflow T, or they fit but exceed max. For a level,
    // "9" fits an int but is above 5, so the message says "is at most 5".
    if (r.ec == std::errc::result_out_of_range ||
        (r.ec == std::errc() && r.ptr == s.data() + s.size() && v > max))
        return error = std::string(option) + " is at most " + std::to_string(max) + ", not \"" +
                       std::string(s) + "\"",
               false;
    // Empty text ends here as an invalid argument, and "12x" because parsing stopped before the
    // end.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return error = shown + ", not \"" + std::string(s) + "\"", false;
    return true;
}

// Counts words by their spaces: "N" gives 1 and "NAME FILE" gives 2. The table must therefore put
// exactly one space between value names, as this count decides how many arguments ParseOptions
// consumes.
int ValueCount(std::string_view values) {
    if (values.empty()) return 0;
    return 1 + static_cast<int>(std::count(values.begin(), values.end(), ' '));
}

// A value that must not be empty: an empty folder or file name would quietly mean the current one.
bool Named(std::string& out, const char* value, const char* option, const char* what, std::string& error) {
    out = value;
    if (out.empty()) return error = std::string(option) + " needs " + what, false;
    return true;
}

// ParseCount accepts 0, so the lower bound is checked here. out is written only on success, which
// lets 0 in autoplayLevel and autoplayTo go on meaning "not given".
bool Level(const char* option, const char* value, int& out, std::string& error) {
    int n = 0;
    if (!ParseCount(option, value, 5, n, error)) return false;
    if (n < 1)
        return error = std::string(option) + " needs a level from 1 to 5, not \"" + value + "\"", false;
    out = n;
    return true;
}

using V = const char* const*;

// The order here is the order shown in the help and the manual. The lambdas capture nothing, which
// is what lets them convert to the plain function pointer in OptionSpec. For a flag, the
// assignment itself yields the true that reports success.
const OptionSpec kOptions[] = {
    {"--headless", nullptr, "", nullptr,
     "run without a window or sound (needs --frames, --script, --replay or --autoplay)",
     [](Options& o, V, std::string&) { return o.headless = true; }},
    {"--frames", nullptr, "N", "a number of frames", "run N frames, then exit",
     [](Options& o, V v, std::string& e) {
         // The local must have the same type as kMaxFrames, because ParseCount deduces T from
         // both. The optional stays unset if parsing fails.
         int64_t n = 0;
         if (!ParseCount("--frames", v[0], kMaxFrames, n, e)) return false;
         o.frames = n;
         return true;
     }},
    {"--seed", nullptr, "N", "a whole number", "seed the random source (headless runs default to 1)",
     [](Options& o, V v, std::string& e) {
         uint64_t n = 0;
         // With the largest uint64_t as the limit, only overflow in from_chars can make a seed too
         // big. Seed 0 is valid and differs from an unset seed.
         if (!ParseCount("--seed", v[0], UINT64_MAX, n, e)) return false;
         o.seed = n;
         return true;
     }},
    {"--data-dir", nullptr, "DIR", "a folder",
     "keep saved settings (and the log of a windowed run) in DIR; without it only windowed play uses "
     "the player's save, other runs keep theirs in memory",
     [](Options& o, V v, std::string& e) { return Named(o.dataDir, v[0], "--data-dir", "a folder", e); }},
    {"--scene", nullptr, "NAME", "a scene name (see --help)",
     "start in scene NAME instead of the opening scene",
     [](Options& o, V v, std::string&) { return o.scene = v[0], true; }},
    {"--level", nullptr, "FILE", "a level file",
     "build the level file FILE and start in it (see docs/level-format.md)",
     [](Options& o, V v, std::string&) { return o.level = v[0], true; }},
    {"--script", nullptr, "FILE", "a file (- reads standard input)",
     "run a headless script (- reads standard input); see docs/scripting.md",
     [](Options& o, V v, std::string&) { return o.script = v[0], true; }},
    {"--screenshot", nullptr, "FILE", "a file name", "write the last frame as a PNG at exit, also headless",
     [](Options& o, V v, std::string& e) {
         return Named(o.screenshot, v[0], "--screenshot", "a file name", e);
     }},
    {"--screenshot-scale", nullptr, "F", "a number from 0.1 to 1",
     "draw that screenshot at F times 1920x1080 (0.1 to 1; default 1)",
     [](Options& o, V v, std::string& e) {
         const std::string_view s = v[0];
         double f = 0;
         auto r = std::from_chars(s.data(), s.data() + s.size(), f);
         // The range test is written as a negation because from_chars also reads "nan", which
         // fails both comparisons; testing f < 0.1 || f > 1.0 instead would let it through.
         if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !(f >= 0.1 && f <= 1.0))
             return e = "--screenshot-scale needs a number from 0.1 to 1, not \"" + std::string(s) + "\"",
                    false;
         o.screenshotScale = f;
         return true;
     }},
    {"--record", nullptr, "FILE", "a file name",
     "record the run's seed, saved keys and every input into FILE",
     [](Options& o, V v, std::string& e) { return Named(o.record, v[0], "--record", "a file name", e); }},
    {"--replay", nullptr, "FILE", "a file name",
     "play a recording back (headless or in the window) and print the state hash",
     [](Options& o, V v, std::string& e) { return Named(o.replay, v[0], "--replay", "a file name", e); }},
    {"--autoplay", nullptr, "", nullptr, "the bot plays the whole game (headless: until the car of level 5)",
     [](Options& o, V, std::string&) { return o.autoplay = true; }},
    {"--autoplay-level", nullptr, "N", "a level from 1 to 5",
     "the bot plays a new game at level N (1 to 5) to its car",
     [](Options& o, V v, std::string& e) {
         // Naming a level also switches autoplay on, so --autoplay need not be given as well. A
         // bad level stops at the && and leaves autoplay as it was.
         return Level("--autoplay-level", v[0], o.autoplayLevel, e) && (o.autoplay = true);
     }},
    {"--autoplay-to", nullptr, "N", "a level from 1 to 5",
     "the bot's run ends at the car of level N (1 to 5; default 5)",
     [](Options& o, V v, std::string& e) {
         return Level("--autoplay-to", v[0], o.autoplayTo, e) && (o.autoplay = true);
     }},
    {"--profile", nullptr, "", nullptr, "print the time spent in each phase of the frame at exit",
     [](Options& o, V, std::string&) { return o.profile = true; }},
    {"--verbose", nullptr, "", nullptr,
     "also print the game's running commentary (advert events and the like)",
     [](Options& o, V, std::string&) { return o.verbose = true; }},
    {"--diagnostics", nullptr, "", nullptr, "draw the agent's diagnostic read-out over the play field",
     [](Options& o, V, std::string&) { return o.diagnostics = true; }},
    {"--no-feedback", nullptr, "", nullptr, "draw no hit flashes, shakes or score texts",
     [](Options& o, V, std::string&) { return o.noFeedback = true; }},
    {"--no-hints", nullptr, "", nullptr, "show no first-time hints and remember none",
     [](Options& o, V, std::string&) { return o.noHints = true; }},
    {"--play-sound", nullptr, "NAME", "a sound name (see --help)",
     "play one of the game's sounds once and exit",
     [](Options& o, V v, std::string&) { return o.playSound = v[0], true; }},
    {"--write-sound", nullptr, "NAME FILE", "a sound name and a file",
     "render one of the game's sounds to a WAV file",
     [](Options& o, V v, std::string&) {
         // Both words exist by now: ParseOptions counts two names in "NAME FILE" and refuses the
         // option if either is missing.
         o.writeSound = v[0];
         o.writeSoundFile = v[1];
         return true;
     }},
    {"--check-level", nullptr, "FILE", "a level file (data/levels/NAME.json)",
     "check a level file against the game's tables; lists every problem",
     [](Options& o, V v, std::string&) { return o.checkLevel = v[0], true; }},
    {"--version", nullptr, "", nullptr, "show the version and the commit it was built from",
     [](Options& o, V, std::string&) { return o.version = true; }},
    {"--help", "-h", "", nullptr, "show this text, the scenes and the sounds",
     [](Options& o, V, std::string&) { return o.help = true; }},
    {"--man", nullptr, "", nullptr, "print the manual page in troff",
     [](Options& o, V, std::string&) { return o.man = true; }, true},
};

const ExitCode kExitCodes[] = {
    {kExitOk, "the run went as asked (for --check-level: every rule holds)"},
    {kExitFailed,
     "the run could not go ahead or did not end well: a data, level, script or recording file missing or "
     "broken, no display, a level with problems, a replay that ended elsewhere, a bot that did not get "
     "through, a screenshot not written"},
    {kExitUsage,
     "the command line is wrong (an unknown option, a bad value, an unknown scene or sound, "
     "options that contradict each other), or a line of a script cannot be run"},
};

const char* const kSynopsis[] = {
    "street-level [options]",
    "street-level --play-sound NAME",
    "street-level --write-sound NAME FILE",
    "street-level --check-level FILE",
};

// Words wrapped to `width` columns, every line after the first indented by `indent`.
std::string Wrapped(std::string_view text, size_t indent, size_t width) {
    // line collects the current line without its indent; out holds the finished ones. The first
    // line gets no indent because the caller has already filled those columns.
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the space before the word. With indent 21 and width 100, a line of 70
        // characters still takes a word of 8 (21 + 70 + 1 + 8 = 100), but one of 9 wraps. A word
        // too long for any line is placed whole on its own line, since an empty line is not
        // broken.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        // After the last word this lands one past the end of the text, which ends the loop.
        at = end + 1;
    }
    return out + line;
}

// troff takes a line that starts with a dot or a quote as a request, and a backslash as an escape.
std::string Troff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // \& prints nothing but keeps the dot or quote from being first on the line. Just the start of
    // the text is guarded, so the text must not contain line breaks of its own.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const OptionSpec> OptionTable() {
    return kOptions;
}

std::span<const ExitCode> ExitCodes() {
    return kExitCodes;
}

std::string UsageText() {
    std::string out;
    // Seven spaces match the width of "Usage: " and line the later forms up under the first.
    for (const char* line : kSynopsis) out += std::string(out.empty() ? "Usage: " : "       ") + line + "\n";
    out += "\n";
    constexpr size_t kColumn = 21;
    for (const OptionSpec& s : kOptions) {
        if (s.hidden) continue;
        // The first character of values decides whether there is a value to show, so an option
        // without one needs an empty string here, not null.
        std::string left = "  " + std::string(s.name) + (*s.values ? std::string(" ") + s.values : "");
        // Pads to the help column: "  --frames N" is 12 characters and gets 9 spaces. A longer
        // left part such as "  --write-sound NAME FILE" gets two spaces instead, which also keeps
        // the subtraction from wrapping below zero.
        left += left.size() < kColumn ? std::string(kColumn - left.size(), ' ') : std::string("  ");
        out += left + Wrapped(s.help, kColumn, 100) + "\n";
    }
    out += "\nExit codes:\n";
    // The indent of 5 is two spaces, one digit and two spaces, so it fits codes of a single digit.
    for (const ExitCode& c : kExitCodes)
        out += "  " + std::to_string(c.code) + "  " + Wrapped(c.meaning, 5, 100) + "\n";
    return out;
}

// Text from the tables and the version go through Troff, while the fixed parts are escaped by
// hand. A request counts only at the start of a line, so each piece must end with a line break
// before the next one begins.
std::string ManPage(const std::string& version) {
    std::string out = ".TH STREET-LEVEL 6 \"\" \"street-level " + Troff(version) + "\" \"Games\"\n";
    out += ".SH NAME\nstreet\\-level \\- a side-view action game: down the tower to the waiting car\n";
    out += ".SH SYNOPSIS\n";
    for (const char* line : kSynopsis) out += ".B " + Troff(line) + "\n.br\n";
    out +=
        ".SH DESCRIPTION\n"
        "Without options the game opens its window and plays from the opening scene, on the player's own "
        "save. The options below run it headless, from a script, with the bot playing, or as a tool for "
        "its data.\n";
    out += ".SH OPTIONS\n";
    for (const OptionSpec& s : kOptions) {
        if (s.hidden) continue;
        // .TP takes the next line as the tag and what follows as its indented body. Name, alias
        // and values must therefore share one line, with the break just before the help.
        out += ".TP\n.B " + Troff(s.name);
        if (s.alias) out += ", " + Troff(s.alias);
        if (*s.values) out += " \\fI" + Troff(s.values) + "\\fR";
        out += "\n" + Troff(s.help) + "\n";
    }
    out += ".SH EXIT STATUS\n";
    for (const ExitCode& c : kExitCodes)
        out += ".TP\n.B " + std::to_string(c.code) + "\n" + Troff(c.meaning) + "\n";
    out +=
        ".SH FILES\n"
        ".TP\n.I $XDG_DATA_HOME/street\\-level/settings.db\n"
        "The player's save (by default under ~/.local/share); windowed play only, unless \\-\\-data\\-dir "
        "names another folder.\n"
        ".TP\n.I $XDG_STATE_HOME/street\\-level/street\\-level.log\n"
        "The whole log of the last windowed run (by default under ~/.local/state).\n";
    return out;
}

const char* VersionNumber() {
    return SL_VERSION;
}

std::string VersionLine() {
    return std::string("street-level ") + SL_VERSION + " (commit " + SL_COMMIT + ")";
}
// On failure the options may be partly filled, so the caller must not run with them. When an
// option is repeated, the later value replaces the earlier one. error is left untouched on
// success.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    const std::span<const OptionSpec> table = OptionTable();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Words must match in full: "--frames=10" and shortened names are unknown options, as is a
        // bare file name.
        const auto option = std::find_if(table.begin(), table.end(), [a](const OptionSpec& s) {
            return a == s.name || (s.alias && a == s.alias);
        });
        if (option == table.end()) return error = "unknown option \"" + std::string(a) + "\"", false;
        const int count = ValueCount(option->values);
        // For "street-level --write-sound NAME", argc is 3, i is 1 and count is 2, so 3 >= 3
        // reports the missing file. With count 0 the test cannot hold, which is why needs may be
        // null for flags. A following word is taken as the value even if it starts with dashes.
        if (i + count >= argc)
            return error = std::string(option->name) + " needs " + option->needs +
                           (count > 1 ? std::string(": ") + option->name + " " + option->values : ""),
                   false;
        if (!option->apply(o, argv + i + 1, error)) return false;
        // Skips the values just consumed; the loop's own step moves past the option name.
        i += count;
    }
    // The first conflict in list order is the one reported. --autoplay-level and --autoplay-to set
    // autoplay as well, so they are refused here under the name --autoplay.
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
    // Zero means not given, so the bounds are compared only when both are present. Equal levels
    // pass and play that one level; from 4 to 2 is refused.
    if (o.autoplayLevel > 0 && o.autoplayTo > 0 && o.autoplayTo < o.autoplayLevel)
        return error = "--autoplay-to " + std::to_string(o.autoplayTo) + " ends before --autoplay-level " +
                       std::to_string(o.autoplayLevel) + " begins",
               false;
    if (o.autoplayLevel > 0 && (!o.scene.empty() || !o.level.empty()))
        return error = "--autoplay-level starts in its own level; it takes no --scene or --level", false;
    // A script implies a headless run. Setting it after the loop makes the result independent of
    // where --script stood on the command line.
    if (!o.script.empty()) o.headless = true;
    if (!o.scene.empty() && !o.level.empty()) {
        error = "--scene and --level both name where to start; give one of them";
        return false;
    }
    // A headless run needs a frame count or something that drives it. frames is tested for
    // presence, so --frames 0 counts as given. Help, the sound options and the level check are
    // exempt because they do a task of their own.
    if (o.headless && !o.frames && !o.autoplay && o.script.empty() && o.replay.empty() && !o.help &&
        o.writeSound.empty() && o.playSound.empty() && o.checkLevel.empty()) {
        error = "--headless needs --frames N, --script FILE, --replay FILE or --autoplay";
        return false;
    }
    return true;
}

}  // namespace app
