/*
 * Plays a text script against the engine, one command to a line. Run reads and numbers the lines,
 * Tokenize splits them, and Execute picks the command by its first word, then acts on the settings
 * store, input feed, adverts or log, or advances the game through Step. An Outcome comes back:
 * Next goes on, Quit ends the run as a success, and Bad ends it with a message naming the line. A
 * well-formed command that finds nothing to act on, such as a press with no control bound to it,
 * generally prints a note and lets the script continue.
 */
#include "engine/script/script_driver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "engine/ads/ad_service.h"
#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/input/input_feed.h"
#include "engine/input/sdl_input.h"
#include "engine/scene/component.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The whole text must be used up: "12x" is refused because parsing stops at the x, and empty or
// overflowing text is refused as well. The value may have been written even so ("12x" leaves 12),
// so callers must look at the result first.
bool ParseInt(std::string_view s, int64_t& v) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Both bounds are included. An out-of-range number is still written to v, so v is meaningful only
// when the result is true. Execute and Advert share this, each passing its own name for the start
// of the message.
bool RealArg(std::string_view command, std::string_view text, double lo, double hi, double& v,
             std::string& error) {
    if (ScriptDriver::ParseReal(text, v) && v >= lo && v <= hi) return true;
    error = std::string(command) + ": " + Quoted(text) + " is not a number from " + FormatValue(lo) + " to " +
            FormatValue(hi);
    return false;
}

}  // namespace

// The mark starts at the log's present end, so the first `log` command leaves out what was written
// before the driver existed.
ScriptDriver::ScriptDriver(Engine& engine, std::ostream& out, std::ostream& err)
    : m_engine(engine), m_out(out), m_err(err), m_logMark(engine.GetLog().NextIndex()) {}

// Defined here, where sdl_input.h is included, because deleting the SdlInput that m_devices owns
// needs its full type.
ScriptDriver::~ScriptDriver() = default;

bool ScriptDriver::ParseReal(std::string_view s, double& v) {
    // Parsed aside: a caller keeps its default when the text is refused, and a NaN or an infinity
    // left behind would turn a wait into one that never ends.
    double parsed = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // from_chars accepts "inf" and "nan" as numbers, so the finite test is needed besides the two
    // for bad text and for leftovers such as the s in "1.5s".
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(parsed)) return false;
    v = parsed;
    return true;
}

// Tells Run which commands to note in the recording after they succeed. The tokens must not be
// empty.
bool ScriptDriver::ChangesState(const std::vector<Token>& tokens) {
    // `scene` notes itself before its frame; inputs reach a recording through the feed.
    static constexpr std::string_view kWriters[] = {"seed",      "setint", "setstr",
                                                    "deleteall", "set",    "setactive"};
    const std::string& cmd = tokens[0].text;
    // Of the advert subcommands, `state` only prints. A bare `advert` is a bad line and changes
    // nothing.
    if (cmd == "advert") return tokens.size() > 1 && tokens[1].text != "state";
    for (std::string_view w : kWriters)
        if (cmd == w) return true;
    return false;
}

// Judges a line without running it. Blank lines, comments and lines that cannot be split count as
// no state command; `scene` is added here because ChangesState leaves it out.
bool ScriptDriver::IsStateCommand(std::string_view line) {
    std::vector<Token> tokens;
    size_t commentAt = 0;
    std::string error;
    if (!Tokenize(std::string(line), tokens, commentAt, error) || tokens.empty()) return false;
    return tokens[0].text == "scene" || ChangesState(tokens);
}

// Runs a single line outside a script. A blank or comment line succeeds, and so does `quit`, since
// only Bad counts as failure. Unlike Run, it notes nothing in the recording.
bool ScriptDriver::RunLine(std::string_view line, std::string& error) {
    std::vector<Token> tokens;
    size_t commentAt = 0;
    const std::string text(line);
    if (!Tokenize(text, tokens, commentAt, error)) return false;
    if (tokens.empty()) return true;
    return Execute(text.substr(0, commentAt), tokens, error) != Outcome::Bad;
}

void ScriptDriver::Step(int64_t frames) {
    // A negative m_framesLeft means no limit and 0 means the allowance is spent: with 3 left,
    // Step(10) runs 3 frames and returns. Callers cannot assume that the full number was run.
    for (int64_t i = 0; i < frames && !m_engine.QuitRequested() && m_framesLeft != 0; ++i) {
        // Watches run before each frame, and a false result ends the step without running that
        // frame.
        if (!RunWatches()) return;
        m_engine.RunFrame(kFrameTime);
        if (m_framesLeft > 0) --m_framesLeft;
    }
}

bool ScriptDriver::Tokenize(const std::string& line, std::vector<Token>& tokens, size_t& commentAt,
                            std::string& error) {
    tokens.clear();
    // Without a comment this stays at the line's length, so a caller's substr(0, commentAt) keeps
    // the whole line.
    commentAt = line.size();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        // A # opens a comment only where a token would begin: `a #b` has one, while `a#b` is a
        // single token.
        if (line[i] == '#') {
            commentAt = i;
            break;
        }
        // The start is the offset of the token in the line, at its opening quote if it has one;
        // TextFromToken cuts the raw line there.
        Token t{"", i, false};
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                t.text += line[i++];
        }
        // An empty pair of quotes also arrives here and counts as an argument. Text directly after
        // a closing quote starts a token of its own, so "a"b gives two.
        tokens.push_back(std::move(t));
    }
    return true;
}

std::string ScriptDriver::TextFromThirdToken(const std::string& raw, const std::vector<Token>& tokens) {
    return TextFromToken(raw, tokens, 2);
}

// Takes the rest of the line as typed, so `setstr k a  b` yields both inner spaces. A lone quoted
// token gives its unescaped contents instead, which is how a text can keep spaces at its ends.
// With more tokens after it, the quotes stay in the text.
std::string ScriptDriver::TextFromToken(const std::string& raw, const std::vector<Token>& tokens,
                                        size_t first) {
    // A missing token gives an empty text, which `setstr` stores and `advert failload` refuses.
    if (tokens.size() <= first) return {};
    if (tokens.size() == first + 1 && tokens[first].quoted) return tokens[first].text;
    std::string text = raw.substr(tokens[first].start);
    // Besides blanks before a comment, this removes the carriage return of a line that ended in CR
    // LF.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
    return text;
}

namespace {

/// std::getline with a bound: false at the end of the input, or, with `tooLong`, at a line longer
/// than `limit`.
bool ReadLine(std::istream& in, std::string& line, size_t limit, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading straight from the buffer does not touch the stream's state, so the end is
            // recorded by hand.
            in.setstate(std::ios::eofbit);
            // A last line without a newline is still handed over; the next call finds nothing and
            // ends the loop.
            return !line.empty();
        }
        if (c == '\n') return true;
        // A line of exactly the limit passes if a newline or the end follows; one more character
        // sets the flag and returns false.
        if (line.size() == limit) return tooLong = true, false;
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

int ScriptDriver::Run(std::istream& in, std::string_view sourceName) {
    std::string line;
    std::vector<Token> tokens;
    int number = 0;
    bool tooLong = false;
    // ReadLine returns false for an overlong line too, so the flag keeps the loop going long
    // enough to report it.
    while (ReadLine(in, line, kMaxLineLength, tooLong) || tooLong) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++number;
        if (tooLong) {
            m_err << sourceName << ":" << number << ": a line longer than " << kMaxLineLength
                  << " characters\n";
            return kBadLine;
        }
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        std::string error;
        size_t commentAt = 0;
        Outcome outcome = Outcome::Bad;
        if (Tokenize(line, tokens, commentAt, error)) {
            if (tokens.empty()) continue;
            const std::string raw = line.substr(0, commentAt);
            outcome = Execute(raw, tokens, error);
            // A watch can fail during the frames a command runs. Its message replaces the
            // command's own result, so the script stops at the line that was running.
            if (!m_watchError.empty()) {
                outcome = Outcome::Bad;
                error = std::move(m_watchError);
                m_watchError.clear();
            }
            // A recording keeps what the script changed besides the inputs, to change it again.
            if (outcome == Outcome::Next && ChangesState(tokens)) m_engine.Feed().NoteCommand(raw);
        }
        // Flushed before anything goes to m_err, so the command's output comes ahead of the
        // messages about it.
        m_out.flush();
        // A failed save is reported with its line number but does not end the script.
        if (!m_notSaved.empty()) {
            m_err << sourceName << ":" << number << ": " << m_notSaved << "\n";
            m_notSaved.clear();
        }
        if (outcome == Outcome::Quit) return kOk;
        if (outcome == Outcome::Bad) {
            // A bad line can be a whole file's worth of bytes; the start of it says enough.
            if (error.size() > kMaxErrorLength) error = error.substr(0, kMaxErrorLength) + "...";
            m_err << sourceName << ":" << number << ": " << error << "\n";
            return kBadLine;
        }
    }
    return kOk;
}

// Only stores the message; Run prints it once the line is done, with the source name and line
// number. An empty key selects the wording for `deleteall`.
void ScriptDriver::NotSaved(std::string_view key, const SettingsStore& store) {
    // The line goes on: the game plays with the value, as it would after a player's change.
    m_notSaved = (key.empty() ? std::string("deleteall: the keys were not cleared from the save")
                              : std::string(key) + " was not saved") +
                 // A store that plays without saving said why when it started; once is enough.
                 (!store.Saving()                ? std::string(" (settings are not saved this run)")
                  : store.WriteProblem().empty() ? std::string()
                                                 : " (" + store.WriteProblem() + ")");
}

// Expects at least one token, and raw with its comment already cut off, since some commands take
// their text from raw. The helpers below fill in the error, so a failed check only has to return
// Bad.
ScriptDriver::Outcome ScriptDriver::Execute(const std::string& raw, const std::vector<Token>& tokens,
                                            std::string& error) {
    const std::string& cmd = tokens[0].text;
    const size_t args = tokens.size() - 1;
    auto want = [&](size_t n, const char* usage) {
        if (args == n) return true;
        error = cmd + ": expected " + usage;
        return false;
    };
    // The index counts tokens, so 1 is the first argument. The callers test want first and rely on
    // || stopping there, because this reads tokens[i] without checking that it exists.
    auto intArg = [&](size_t i, int64_t lo, int64_t hi, int64_t& v) {
        if (ParseInt(tokens[i].text, v) && v >= lo && v <= hi) return true;
        error = cmd + ": " + Quoted(tokens[i].text) + " is not a whole number from " + std::to_string(lo) +
                " to " + std::to_string(hi);
        return false;
    };
    auto realArg = [&](size_t i, double lo, double hi, double& v) {
        return RealArg(cmd, tokens[i].text, lo, hi, v, error);
    };
    SettingsStore& store = m_engine.Store();

    if (cmd == "quit") {
        if (!want(0, "no arguments")) return Outcome::Bad;
        return Outcome::Quit;
    }
    if (cmd == "scene") {
        if (!want(1, "a scene name")) return Outcome::Bad;
        if (!m_engine.Scenes().LoadScene(tokens[1].text)) {
            error = "scene: no scene named " + Quoted(tokens[1].text);
            return Outcome::Bad;
        }
        m_engine.Feed().NoteCommand(raw);  // before the frame that loads it, as it happened
        Step(1);                           // the load happens at the start of the next frame
        return Outcome::Next;
    }
    if (cmd == "seed") {
        int64_t v;
        // The bounds keep the seed at zero or above, so the cast to unsigned below does not alter
        // it.
        if (!want(1, "a seed") || !intArg(1, 0, INT64_MAX, v)) return Outcome::Bad;
        m_engine.Rand().Seed(static_cast<uint64_t>(v));
        return Outcome::Next;
    }
    if (cmd == "frames") {
        int64_t v;
        if (!want(1, "a number of frames") || !intArg(1, 0, 100'000'000, v)) return Outcome::Bad;
        Step(v);
        return Outcome::Next;
    }
    if (cmd == "seconds") {
        double v;
        if (!want(1, "a number of seconds") || !realArg(1, 0, 1'000'000, v)) return Outcome::Bad;
        // Rounded to the nearest frame, because the division can land just under a whole number
        // and cutting it off would lose a frame. If a frame lasted 0.25 seconds, 1.1 seconds would
        // be 4.4 and run 4 frames.
        Step(static_cast<int64_t>(std::llround(v / kFrameTime)));
        return Outcome::Next;
    }
    if (cmd == "setint") {
        int64_t v;
        // The range is that of a 32-bit integer, so the narrowing below loses nothing.
        if (!want(2, "a key and a whole number") || !intArg(2, INT32_MIN, INT32_MAX, v)) return Outcome::Bad;
        if (!store.SetInt(tokens[1].text, static_cast<int>(v))) NotSaved(tokens[1].text, store);
        return Outcome::Next;
    }
    if (cmd == "setstr") {
        // Only the key is required: `setstr k` stores an empty text.
        if (args < 1) {
            error = "setstr: expected a key and a text";
            return Outcome::Bad;
        }
        if (!store.SetString(tokens[1].text, TextFromThirdToken(raw, tokens)))
            NotSaved(tokens[1].text, store);
        return Outcome::Next;
    }
    if (cmd == "getint" || cmd == "getstr" || cmd == "haskey") {
        if (!want(1, "a key")) return Outcome::Bad;
        const std::string& key = tokens[1].text;
        std::string value = cmd == "getint"   ? std::to_string(store.GetInt(key))
                            : cmd == "getstr" ? store.GetString(key)
                                              : FormatValue(store.HasKey(key));
        // What the game holds, but marked when the file does not hold it: a read-back is how a
        // script confirms a write.
        m_out << key << " = " << value << (cmd != "haskey" && !store.IsSaved(key) ? " (not saved)" : "")
              << "\n";
        return Outcome::Next;
    }
    if (cmd == "deleteall") {
        if (!want(0, "no arguments")) return Outcome::Bad;
        if (!store.DeleteAll()) NotSaved({}, store);
        return Outcome::Next;
    }
    if (cmd == "press") {
        if (!want(1, "an operation name")) return Outcome::Bad;
        // An operation with nothing bound to it gets a note in the output and the script goes on,
        // so only a wrong number of arguments makes this line bad.
        if (m_engine.Feed().PressOperation(tokens[1].text)) return Outcome::Next;
        m_out << "press " << tokens[1].text << ": no active control is bound to it\n";
        return Outcome::Next;
    }
    if (cmd == "joystick") {
        double x, y;
        if (!want(2, "two numbers from -1 to 1") || !realArg(1, -1, 1, x) || !realArg(2, -1, 1, y))
            return Outcome::Bad;
        m_engine.Feed().SetJoystick(static_cast<float>(x), static_cast<float>(y));
        return Outcome::Next;
    }
    if (cmd == "type" || cmd == "typekey") return Type(raw, tokens, error);
    if (cmd == "key" || cmd == "pad") return Device(tokens, error);
    if (cmd == "get" || cmd == "active" || cmd == "setactive" || cmd == "list" || cmd == "set")
        return Fields(raw, tokens, error);
    if (cmd == "until") return Until(raw, tokens, error);
    if (cmd == "when") return When(raw, tokens, error);
    if (cmd == "every") return Every(raw, tokens, error);
    if (cmd == "log") {
        if (!want(0, "no arguments")) return Outcome::Bad;
        Log& log = m_engine.GetLog();
        for (const std::string& l : log.Since(m_logMark)) m_out << l << "\n";
        // Moving the mark makes each `log` print only what has been written since the one before.
        m_logMark = log.NextIndex();
        return Outcome::Next;
    }
    if (cmd == "screenshot") {
        if (!want(1, "a file name")) return Outcome::Bad;
        // The drawing function is optional, and calling an empty std::function would throw.
        if (!m_screenshot) {
            error = "screenshot: this build has no renderer to draw with";
            return Outcome::Bad;
        }
        if (!m_screenshot(tokens[1].text, error)) {
            error = "screenshot: " + error;
            return Outcome::Bad;
        }
        return Outcome::Next;
    }
    if (cmd == "advert") return Advert(raw, tokens, error);
    error = "unknown command " + Quoted(cmd);
    return Outcome::Bad;
}

ScriptDriver::Outcome ScriptDriver::Type(const std::string& raw, const std::vector<Token>& tokens,
                                         std::string& error) {
    const std::string& cmd = tokens[0].text;
    if (tokens.size() < 2) {
        error = cmd == "type" ? "type: expected a text" : "typekey: expected a key name";
        return Outcome::Bad;
    }
    // Typing starts where a player's would: in the field that has the keyboard, else the first one
    // on screen, tapped first.
    InputFeed& feed = m_engine.Feed();
    TextField* field = feed.FocusTypingField();
    // Without a focused field the text is dropped with a note, and the script goes on.
    if (!field || !field->Focused()) {
        m_out << cmd << ": no text field to type into\n";
        return Outcome::Next;
    }
    if (cmd == "type") {
        // Takes everything after the command, so `type Jo  Ann` needs no quotes to keep its two
        // spaces.
        feed.FieldInsert(TextFromToken(raw, tokens, 1));
        return Outcome::Next;
    }
    const std::string& key = tokens[1].text;
    if (tokens.size() != 2) {
        error = "typekey: expected one key name";
        return Outcome::Bad;
    }
    // Names are matched exactly and in lower case, so "Left" ends up in the error below.
    if (key == "backspace")
        feed.FieldEdit(FieldKey::Backspace);
    else if (key == "delete")
        feed.FieldEdit(FieldKey::Delete);
    else if (key == "left" || key == "right")
        feed.FieldEdit(key == "left" ? FieldKey::Left : FieldKey::Right);
    else if (key == "home")
        feed.FieldEdit(FieldKey::Home);
    else if (key == "end")
        feed.FieldEdit(FieldKey::End);
    else if (key == "enter")
        feed.FieldEdit(FieldKey::Enter);
    else {
        error = "typekey: " + Quoted(key) + " is not one of backspace, delete, left, right, home, end, enter";
        return Outcome::Bad;
    }
    return Outcome::Next;
}

ScriptDriver::Outcome ScriptDriver::Advert(const std::string& raw, const std::vector<Token>& tokens,
                                           std::string& error) {
    AdService& ads = m_engine.Ads();
    if (tokens.size() < 2) {
        error =
            "advert: expected a subcommand (failload, failshow, close, finish, delay, countdown, "
            "autoclose, tap, state)";
        return Outcome::Bad;
    }
    const std::string& sub = tokens[1].text;
    const std::string name = "advert " + sub;
    // Counts what follows the subcommand: `advert tap 10 20` has four tokens and two arguments.
    // The helper below still takes token positions, so the first argument is at 2.
    const size_t args = tokens.size() - 2;
    auto want = [&](size_t n, const char* usage) {
        if (args == n) return true;
        error = name + ": expected " + usage;
        return false;
    };
    auto realArg = [&](size_t i, double lo, double hi, double& v) {
        return RealArg(name, tokens[i].text, lo, hi, v, error);
    };

    if (sub == "failload" || sub == "failshow") {
        // The message is the rest of the line, so it may contain spaces without quotes.
        std::string message = TextFromThirdToken(raw, tokens);
        if (message.empty()) {
            error = name + ": expected a message";
            return Outcome::Bad;
        }
        if (sub == "failload")
            ads.FailNextLoad(std::move(message));
        else
            ads.FailNextShow(std::move(message));
        return Outcome::Next;
    }
    if (sub == "close" || sub == "finish") {
        if (!want(0, "no arguments")) return Outcome::Bad;
        bool done = sub == "close" ? ads.CloseVideo() : ads.FinishVideo();
        // Having no video to act on is noted in the output and is not an error.
        if (!done)
            m_out << name << ": no video advert is " << (sub == "close" ? "in front" : "counting down")
                  << "\n";
        return Outcome::Next;
    }
    if (sub == "delay" || sub == "countdown") {
        double v;
        if (!want(1, "a number of seconds") || !realArg(2, 0, 3600, v)) return Outcome::Bad;
        if (sub == "delay")
            ads.SetLoadDelay(v);
        else
            ads.SetVideoLength(v);
        return Outcome::Next;
    }
    if (sub == "autoclose") {
        if (!want(1, "on or off")) return Outcome::Bad;
        if (tokens[2].text != "on" && tokens[2].text != "off") {
            error = name + ": expected on or off, got " + Quoted(tokens[2].text);
            return Outcome::Bad;
        }
        // Works on a copy and hands the whole set back, so the other options keep their values.
        AdOptions options = ads.Options();
        options.autoCloseVideo = tokens[2].text == "on";
        ads.SetOptions(std::move(options));
        return Outcome::Next;
    }
    if (sub == "tap") {
        double x, y;
        // Both edges of the canvas are accepted; a point outside it is a bad line, while a point
        // inside that meets no advert is only noted.
        if (!want(2, "canvas x and y") || !realArg(2, 0, kCanvasWidth, x) || !realArg(3, 0, kCanvasHeight, y))
            return Outcome::Bad;
        if (!ads.HandlePointer({static_cast<float>(x), static_cast<float>(y)}))
            m_out << name << ": no advert there\n";
        return Outcome::Next;
    }
    if (sub == "state") {
        if (!want(0, "no arguments")) return Outcome::Bad;
        m_out << "advert.banner = " << ads.BannerStatus() << "\n";
        m_out << "advert.video = " << ads.VideoStatus() << "\n";
        // Needs both: a video in front and the setting that pauses the game behind it. A video in
        // front without that setting prints false.
        const bool held = ads.VideoInFront() && ads.PausesWhileAdvertInFront();
        m_out << "advert.held = " << FormatValue(held) << "\n";
        return Outcome::Next;
    }
    error = "advert: unknown subcommand " + Quoted(sub);
    return Outcome::Bad;
}

}  // namespace engine
