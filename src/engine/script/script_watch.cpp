// Reactions of the script language: `when WHAT = VALUE do COMMAND` and `every N COMMAND`. A script
// that plays a level cannot know ahead when a gunman steps out or a life is lost; a reaction runs
// its command between frames whenever that happens, while the script's own lines go on waiting for
// what they wait for.

#include <charconv>

#include "engine/engine.h"
#include "engine/input/input_feed.h"
#include "engine/script/script_driver.h"

namespace engine {

bool ScriptDriver::ReactionCommand(const std::string& raw, const std::vector<Token>& tokens, size_t first,
                                   Watch& w, std::string& error) {
    const std::string& cmd = tokens[0].text;
    if (first >= tokens.size()) {
        error = cmd + ": expected a command to run";
        return false;
    }
    // Only commands that take no time: a reaction runs between two frames and must not run any.
    static constexpr std::string_view kTakeTime[] = {"frames", "seconds", "until", "scene",
                                                     "when",   "every",   "quit"};
    const std::string& inner = tokens[first].text;
    for (std::string_view t : kTakeTime)
        if (inner == t) {
            error = cmd + ": " + Quoted(inner) + " cannot run between frames";
            return false;
        }
    w.raw = raw.substr(tokens[first].start);
    size_t commentAt = 0;
    return Tokenize(w.raw, w.tokens, commentAt, error);
}

ScriptDriver::Outcome ScriptDriver::When(const std::string& raw, const std::vector<Token>& tokens,
                                         std::string& error) {
    if (tokens.size() == 2 && tokens[1].text == "off") {
        std::erase_if(m_watches, [](const Watch& w) { return !w.periodic; });
        return Outcome::Next;
    }
    size_t doAt = 1;
    while (doAt < tokens.size() && (tokens[doAt].text != "do" || tokens[doAt].quoted)) ++doAt;
    Watch w;
    if (doAt == tokens.size() || !ParseCondition(raw, tokens, 1, doAt, w.condition, error)) {
        error = "when: expected WHAT = VALUE do COMMAND, or off";
        return Outcome::Bad;
    }
    if (!ReactionCommand(raw, tokens, doAt + 1, w, error)) return Outcome::Bad;
    // A WHAT that cannot ever be read is a bad line now rather than at some later frame.
    std::string value, why;
    if (Read(w.condition, value, why) == Reading::Bad) {
        error = "when: " + why;
        return Outcome::Bad;
    }
    m_watches.push_back(std::move(w));
    return Outcome::Next;
}

ScriptDriver::Outcome ScriptDriver::Every(const std::string& raw, const std::vector<Token>& tokens,
                                          std::string& error) {
    if (tokens.size() == 2 && tokens[1].text == "off") {
        std::erase_if(m_watches, [](const Watch& w) { return w.periodic; });
        return Outcome::Next;
    }
    Watch w;
    w.periodic = true;
    const std::string& n = tokens.size() > 1 ? tokens[1].text : std::string();
    auto res = std::from_chars(n.data(), n.data() + n.size(), w.every);
    if (res.ec != std::errc() || res.ptr != n.data() + n.size() || w.every < 1 || w.every > 1'000'000) {
        error = "every: expected a number of frames from 1 to 1000000 and a command, or off";
        return Outcome::Bad;
    }
    if (!ReactionCommand(raw, tokens, 2, w, error)) return Outcome::Bad;
    m_watches.push_back(std::move(w));
    return Outcome::Next;
}

bool ScriptDriver::RunWatches() {
    if (m_watches.empty() || m_inWatch) return m_watchError.empty();
    m_inWatch = true;
    // By index: a reaction's command may not add or drop reactions, but the list is read fresh.
    for (size_t i = 0; i < m_watches.size() && m_watchError.empty(); ++i) {
        Watch& w = m_watches[i];
        bool due = false;
        if (w.periodic) {
            due = ++w.count >= w.every;
            if (due) w.count = 0;
        } else {
            std::string value, why;
            const Reading r = Read(w.condition, value, why);
            if (r == Reading::Bad) {
                m_watchError = "when " + w.condition.name + ": " + why;
                break;
            }
            const bool met = r == Reading::Found && Met(w.condition, value);
            due = met && !w.met;
            w.met = met;
        }
        if (!due) continue;
        std::string error;
        const std::vector<Token> tokens = w.tokens;
        const std::string raw = w.raw;
        if (Execute(raw, tokens, error) == Outcome::Bad) {
            m_watchError = (w.periodic ? "every: " : "when: ") + error;
            break;
        }
        if (ChangesState(tokens)) m_engine.Feed().NoteCommand(raw);
    }
    m_inWatch = false;
    return m_watchError.empty();
}

}  // namespace engine
