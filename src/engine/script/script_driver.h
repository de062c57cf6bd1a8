#pragma once
/// Runs a headless session from a small command language (see docs/scripting.md), so that behaviour
/// can be checked from outside the code: load a scene, step frames, read and write saved keys, press
/// controls, move the joystick, list the scene, read and write published fields, wait for a
/// read-out to change, read the log.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SdlInput;
class SettingsStore;

class ScriptDriver {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    /// Exit codes of Run.
    static constexpr int kOk = 0;
    static constexpr int kBadLine = 2;
    /// Longest message about a bad line, in bytes.
    static constexpr size_t kMaxErrorLength = 300;
    /// The longest line read; no command comes near it, and a source without line ends (a device,
    /// a file of zeros) is stopped here instead of being held in memory whole.
    static constexpr size_t kMaxLineLength = 65536;

    /// Writes results to `out` and the message about a bad line to `err`.
    ScriptDriver(Engine& engine, std::ostream& out, std::ostream& err);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    /// Draws the current frame into a PNG; returns false with a message on failure. Without a
    /// handler, `screenshot` is a bad line.
    using ScreenshotHandler = std::function<bool(const std::string& file, std::string& error)>;
    void SetScreenshotHandler(ScreenshotHandler handler) { m_screenshot = std::move(handler); }

    /// Runs every line; stops at `quit`, at the end, or at the first bad line.
    int Run(std::istream& in, std::string_view sourceName);

    /// The first `log` also prints the lines kept from `index` on (0: from the engine's start, so a
    /// script sees what happened before it began, such as a save file moved aside).
    void IncludeLogFrom(uint64_t index) { m_logMark = index; }

    /// Runs `frames` frames of the fixed length (fewer once the frame budget is spent).
    void Step(int64_t frames);
    /// At most `frames` frames for the rest of the run, whatever the script asks; negative is no
    /// limit (the default). Lets a machine-written script run without hanging its caller.
    void SetFrameBudget(int64_t frames) { m_framesLeft = frames; }

    /// Runs one command line, as Run would, without `quit` ending anything; false with a message for
    /// a bad line. A replay runs the recorded commands this way, with a frame budget of 0.
    bool RunLine(std::string_view line, std::string& error);
    /// Whether a command changes the game's state other than through the inputs (saved keys, fields,
    /// the seed, the advert service): the commands a recording of a scripted run keeps.
    static bool IsStateCommand(std::string_view line);

    /// True when all of `s` is one finite decimal number; the script's reading of numbers. `v` is
    /// changed only then.
    static bool ParseReal(std::string_view s, double& v);

private:
    struct Token {
        std::string text;
        size_t start;  // offset in the raw line
        bool quoted;
    };
    enum class Outcome { Next, Quit, Bad };

    /// What `until` and `when` wait for: WHAT = VALUE.
    struct Condition {
        std::string kind;     // "", "active", "getint", "getstr" or "haskey"
        std::string operand;  // the field, path or key
        std::string name;     // WHAT as written, for messages
        std::string wanted;   // VALUE
    };
    enum class Reading { Found, NotYet, Bad };
    /// A reaction kept between frames: `when WHAT = VALUE do COMMAND` or `every N COMMAND`.
    struct Watch {
        bool periodic = false;
        Condition condition;  // when
        bool met = false;     // when: what the condition read at the last check
        int64_t every = 0;    // every: the period in frames, and the frames since it last ran
        int64_t count = 0;
        std::string raw;  // the command line it runs
        std::vector<Token> tokens;
    };

    static bool ChangesState(const std::vector<Token>& tokens);
    /// Index of the `=` of a condition whose WHAT starts at token `first`.
    static size_t ConditionEquals(const std::vector<Token>& tokens, size_t first);
    /// WHAT = VALUE from token `first` to token `end` (exclusive); false with a message if malformed.
    static bool ParseCondition(const std::string& raw, const std::vector<Token>& tokens, size_t first,
                               size_t end, Condition& c, std::string& error);
    Reading Read(const Condition& c, std::string& value, std::string& why);
    static bool Met(const Condition& c, const std::string& value);
    /// `when ...` and `every ...` (script_watch.cpp).
    Outcome When(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    Outcome Every(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    /// Runs the reactions that are due before the next frame; false once one of them failed
    /// (the message is in m_watchError).
    bool RunWatches();
    /// Splits the COMMAND of a reaction off the line, checking it is one that runs between frames.
    static bool ReactionCommand(const std::string& raw, const std::vector<Token>& tokens, size_t first,
                                Watch& w, std::string& error);
    Outcome Execute(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    /// `type TEXT` and `typekey KEY`: the focused text field (else the first one, focused first) as
    /// the keyboard would edit it.
    Outcome Type(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    /// `key NAME` and `pad BUTTON`: a press and release made as SDL events and handed to the device
    /// layer, as a keyboard or a gamepad would (script_devices.cpp).
    Outcome Device(const std::vector<Token>& tokens, std::string& error);
    /// `advert ...`: the simulated advertising service's test controls and read-out.
    Outcome Advert(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    /// `get`, `active`, `list`, `set` and `until`: published fields and objects by name
    /// (script_fields.cpp).
    Outcome Fields(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    /// `until WHAT = VALUE [SECONDS]`: frames one at a time until the read-out matches.
    Outcome Until(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    /// A value that may hold spaces: one quoted word as it reads inside its quotes, otherwise the
    /// line as typed from the third token on (less trailing blanks, the comment already cut off).
    static std::string TextFromThirdToken(const std::string& raw, const std::vector<Token>& tokens);
    /// The same from token `first` on.
    static std::string TextFromToken(const std::string& raw, const std::vector<Token>& tokens, size_t first);
    static bool Tokenize(const std::string& line, std::vector<Token>& tokens, size_t& commentAt,
                         std::string& error);

    Engine& m_engine;
    std::ostream& m_out;
    std::ostream& m_err;
    ScreenshotHandler m_screenshot;
    uint64_t m_logMark = 0;
    int64_t m_framesLeft = -1;
    std::vector<Watch> m_watches;
    std::unique_ptr<SdlInput> m_devices;  // made at the first `key` or `pad`
    bool m_inWatch = false;
    std::string m_watchError;  // why a reaction could not run; ends the script at the current line
    std::string m_notSaved;    // a write the save refused: printed after its line, which goes on
    void NotSaved(std::string_view key, const SettingsStore& store);
};

}  // namespace engine
