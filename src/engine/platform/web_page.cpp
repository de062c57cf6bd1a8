#include "engine/platform/web_page.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/script/script_driver.h"

namespace engine::web {

namespace {

constexpr uint64_t kTimesKept = 4096;

struct Page {
    float times[kTimesKept] = {};  // milliseconds of the last frames, by frame number
    Engine* engine = nullptr;
    uint64_t frames = 0;
    int ended = -1;     // the exit code of a run that ended, else -1
    std::string reply;  // what the last call returned; the page copies it out at once
};

Page& ThePage() {
    static Page page;
    return page;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
}

// The commands that read, and those that write saved keys (the player's own storage, which the page
// holds anyway): the page can look at the game and its saves but not play it for the player.
bool IsAnswered(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    const std::string_view word = line.substr(start, line.find_first_of(" \t", start) - start);
    for (std::string_view allowed :
         {"get", "getint", "getstr", "haskey", "active", "list", "setint", "setstr"})
        if (word == allowed) return true;
    return false;
}

}  // namespace

void ExposeToPage(Engine& engine) {
    ThePage().engine = &engine;
}

void FrameDone(double milliseconds) {
    Page& page = ThePage();
    page.times[page.frames % kTimesKept] = static_cast<float>(milliseconds);
    ++page.frames;
}

void RunEnded(int code) {
    ThePage().ended = code;
}

int BotFramesPerDisplayFrame() {
    const int n = EM_ASM_INT({ return Module.slBotSpeed | 0; });
    return n < 1 ? 1 : n > 20 ? 20 : n;
}

}  // namespace engine::web

extern "C" {

/// {"frame": N, "scene": "NAME", "loads": N, "textInput": true|false, "ended": CODE or -1}
EMSCRIPTEN_KEEPALIVE const char* sl_state() {
    using engine::web::ThePage;
    engine::web::Page& page = ThePage();
    page.reply = "{\"frame\":" + std::to_string(page.frames) + ",\"scene\":";
    engine::web::AppendJsonString(page.reply, page.engine ? page.engine->Scenes().ActiveName() : "");
    page.reply += ",\"loads\":" + std::to_string(page.engine ? page.engine->Scenes().LoadCount() : 0);
    page.reply += std::string(",\"textInput\":") + (SDL_IsTextInputActive() ? "true" : "false");
    page.reply += ",\"ended\":" + std::to_string(page.ended) + "}";
    return page.reply.c_str();
}

/// The milliseconds each frame took since frame `from` (at most the last 4096), comma-separated.
EMSCRIPTEN_KEEPALIVE const char* sl_frame_times(double from) {
    engine::web::Page& page = engine::web::ThePage();
    uint64_t first = from > 0 ? static_cast<uint64_t>(from) : 0;
    if (page.frames > engine::web::kTimesKept && first < page.frames - engine::web::kTimesKept)
        first = page.frames - engine::web::kTimesKept;
    page.reply.clear();
    char number[32];
    for (uint64_t f = first; f < page.frames; ++f) {
        std::snprintf(number, sizeof number, f == first ? "%.3f" : ",%.3f",
                      page.times[f % engine::web::kTimesKept]);
        page.reply += number;
    }
    return page.reply.c_str();
}

/// Whether the game is taking text (a name being typed), checked by the page every frame.
EMSCRIPTEN_KEEPALIVE int sl_text_input() {
    return SDL_IsTextInputActive() ? 1 : 0;
}

/// One script line of those answered; its output, or "error: WHY".
EMSCRIPTEN_KEEPALIVE const char* sl_query(const char* line) {
    engine::web::Page& page = engine::web::ThePage();
    if (!page.engine) return (page.reply = "error: the game has not started").c_str();
    const std::string_view text = line ? line : "";
    if (!engine::web::IsAnswered(text))
        return (page.reply =
                    "error: only get, getint, getstr, haskey, active, list, setint and setstr are answered")
            .c_str();
    std::ostringstream out, err;
    engine::ScriptDriver driver(*page.engine, out, err);
    driver.SetFrameBudget(0);
    std::string error;
    page.reply = driver.RunLine(text, error) ? out.str() : "error: " + error;
    while (!page.reply.empty() && page.reply.back() == '\n') page.reply.pop_back();
    return page.reply.c_str();
}

/// Text from the page's own input field (a phone's keyboard sends no key events SDL can read), as
/// the keyboard's text would arrive.
EMSCRIPTEN_KEEPALIVE void sl_text(const char* utf8) {
    if (!utf8) return;
    std::string_view rest = utf8;
    while (!rest.empty()) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        const size_t room = sizeof(event.text.text) - 1;
        size_t take = rest.size() < room ? rest.size() : room;
        // Never split a character between two events.
        while (take < rest.size() && take > 0 && (static_cast<unsigned char>(rest[take]) & 0xC0) == 0x80)
            --take;
        rest.copy(event.text.text, take);
        event.text.text[take] = '\0';
        SDL_PushEvent(&event);
        rest.remove_prefix(take);
    }
}

/// A phone keyboard's Backspace (0) or Enter (1), which reach the page as edits of its field rather
/// than as keys: handed on as the key a desktop keyboard would press.
EMSCRIPTEN_KEEPALIVE void sl_text_key(int which) {
    const SDL_Scancode code = which == 0 ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&event);
    }
}

}  // extern "C"

#else

namespace engine::web {
void ExposeToPage(Engine&) {}
void FrameDone(double) {}
void RunEnded(int) {}
int BotFramesPerDisplayFrame() {
    return 1;
}
}  // namespace engine::web

#endif
