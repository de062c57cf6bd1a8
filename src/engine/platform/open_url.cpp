/*
 * Vets a web address as plain text and passes it to a single opener, either the replaceable one or
 * SDL's. OpenUrl checks the address first, then the hold count, then calls the opener, so a
 * refused address returns false even during a hold. The opener slot and the hold count are the
 * only state kept between calls, and neither is locked.
 */
#include "engine/platform/open_url.h"

#include <SDL.h>

#include "engine/log.h"

namespace engine {
namespace {

// Built on first use, so it is ready even if another file's static initialiser sets an opener. An
// empty function means SystemOpen is used.
UrlOpener& InjectedOpener() {
    static UrlOpener opener;
    return opener;
}

int g_held = 0;  // game thread only, like OpenUrl itself

bool SystemOpen(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// host[:port], where host is dot-separated labels of letters, digits and hyphens, or a bracketed
// IPv6 literal. User names ("user@host") are refused: they only ever serve to disguise the host.
bool IsAuthority(std::string_view a) {
    size_t portAt = std::string_view::npos;
    std::string_view host = a;
    if (!a.empty() && a.front() == '[') {
        size_t close = a.find(']');
        // At least two characters must stand between the brackets: "[::]" has its close at 3 and
        // passes, "[:]" has it at 2 and fails.
        if (close == std::string_view::npos || close < 3) return false;
        for (char c : a.substr(1, close - 1))
            if (!(IsAlnum(c) || c == ':' || c == '.')) return false;
        host = {};
        if (close + 1 < a.size()) {
            if (a[close + 1] != ':') return false;
            portAt = close + 1;
        }
    } else {
        // Splitting at the last colon leaves any earlier one in the host, where the label check
        // refuses it: "a:b:80" gives host "a:b".
        portAt = a.rfind(':');
        if (portAt != std::string_view::npos) host = a.substr(0, portAt);
        if (host.empty()) return false;
        bool labelStart = true;
        for (char c : host) {
            if (c == '.') {
                if (labelStart) return false;  // empty label: "a..b", ".a"
                labelStart = true;
            } else if (IsAlnum(c) || (c == '-' && !labelStart)) {
                labelStart = false;
            } else {
                return false;
            }
        }
    }
    if (portAt == std::string_view::npos) return true;
    std::string_view port = a.substr(portAt + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    return true;
}

// The refused address goes into the log with control bytes made visible, so a crafted address
// cannot forge extra log lines.
std::string Printable(std::string_view url) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(url.size());
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    return IsAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

bool OpenUrl(std::string_view url, Log& log) {
    if (!IsOpenableUrl(url)) {
        log.Write("Refused to open \"" + Printable(url) + "\": only http and https addresses open");
        return false;
    }
    std::string address(url);
    if (g_held > 0) {
        log.Write("Skipped opening \"" + address +
                  "\": a replay does not repeat what the run did outside the game");
        return true;
    }
    std::string error;
    const UrlOpener& injected = InjectedOpener();
    bool opened = injected ? injected(address, error) : SystemOpen(address, error);
    if (!opened)
        log.Write("Could not open \"" + address + "\"" + (error.empty() ? std::string() : ": " + error));
    return opened;
}

void HoldOutsideEffects() {
    ++g_held;
}

void ReleaseOutsideEffects() {
    // An unmatched release is ignored; a negative count would make the next hold reach only zero
    // and hold nothing.
    if (g_held > 0) --g_held;
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    // The moved-from slot has an unspecified value until the next line assigns it, so nothing may
    // call the opener in between.
    UrlOpener previous = std::move(InjectedOpener());
    InjectedOpener() = std::move(opener);
    return previous;
}

}  // namespace engine
