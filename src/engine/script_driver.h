#pragma once
/// Runs a headless session from a small command language (see docs/scripting.md), so that behaviour
/// can be checked from outside the code: load a scene, step frames, read and write saved keys, press
/// controls, move the joystick, list the scene, read and write published fields, wait for a
/// read-out to change, read the log.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class ScriptDriver {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    /// Exit codes of Run.
    static constexpr int kOk = 0;
    static constexpr int kBadLine = 2;

    /// Writes results to `out` and the message about a bad line to `err`.
    ScriptDriver(Engine& engine, std::ostream& out, std::ostream& err);

    /// Draws the current frame into a PNG; returns false with a message on failure. Without a
    /// handler, `screenshot` is a bad line.
    using ScreenshotHandler = std::function<bool(const std::string& file, std::string& error)>;
    void SetScreenshotHandler(ScreenshotHandler handler) { m_screenshot = std::move(handler); }

    /// Runs every line; stops at `quit`, at the end, or at the first bad line.
    int Run(std::istream& in, std::string_view sourceName);

    /// Runs `frames` frames of the fixed length.
    void Step(int64_t frames);

    /// True when all of `s` is one finite decimal number; the script's reading of numbers.
    static bool ParseReal(std::string_view s, double& v);

private:
    struct Token {
        std::string text;
        size_t start;  // offset in the raw line
        bool quoted;
    };
    enum class Outcome { Next, Quit, Bad };

    Outcome Execute(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
    /// `type TEXT` and `typekey KEY`: the focused text field (else the first one, focused first) as
    /// the keyboard would edit it.
    Outcome Type(const std::string& raw, const std::vector<Token>& tokens, std::string& error);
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
    bool Tokenize(const std::string& line, std::vector<Token>& tokens, size_t& commentAt, std::string& error);

    Engine& m_engine;
    std::ostream& m_out;
    std::ostream& m_err;
    ScreenshotHandler m_screenshot;
    uint64_t m_logMark = 0;
};

}  // namespace engine
