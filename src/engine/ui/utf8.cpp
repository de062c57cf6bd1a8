/*
 * Measures, cleans and cuts UTF-8 text without keeping any state. Apart from the backward step,
 * the functions walk forward through one strict decoder, directly or through each other. It
 * answers 0 for a malformed sequence, and the caller then moves on by a single byte, so a walk
 * ends even on garbage. Positions are byte offsets, while limits count 16-bit units or characters.
 */
#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine::utf8 {

namespace {

// Length in bytes of the valid sequence at `i`, and its code point; 0 when the bytes there are not
// one (overlong forms, surrogates and values past U+10FFFF included).
size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) return cp = b0, 1;
    size_t n = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 0;
    if (b0 >= 0xF5) n = 0;
    if (n == 0 || i + n > s.size()) return 0;
    // The mask strips the length marker from the lead byte: E2 80 A6 starts as 2, then becomes
    // 0x80, then 0x2026.
    cp = b0 & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool IsControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = Decode(text, i, cp);
        // `n` is tested first because a failed decode can leave a partial value in `cp`.
        units += n != 0 && cp >= 0x10000 ? 2 : 1;
        i += n != 0 ? n : 1;
    }
    return units;
}

std::string CleanLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = Decode(text, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        // Tested before IsControl, which would drop both; a CR LF pair therefore becomes one
        // space.
        if (cp == '\n' || cp == '\t')
            out += ' ';
        else if (!IsControl(cp))
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

size_t PrefixBytesForUnits(std::string_view text, size_t maxUnits) {
    size_t units = 0, i = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        size_t n = Decode(text, i, cp);
        const size_t u = n != 0 && cp >= 0x10000 ? 2 : 1;
        if (n == 0) n = 1;
        // With a limit of 2, "a" plus an emoji stops after the "a", since the emoji would make 3
        // units.
        if (units + u > maxUnits) break;
        units += u;
        i += n;
    }
    return i;
}

size_t PreviousBoundary(std::string_view text, size_t at) {
    if (at > text.size()) at = text.size();
    if (at == 0) return 0;
    // Goes by byte pattern alone and moves back at most four bytes, the longest sequence.
    size_t i = at - 1;
    while (i > 0 && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80 && at - i < 4) --i;
    return i;
}

size_t NextBoundary(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    uint32_t cp = 0;
    const size_t n = Decode(text, at, cp);
    return at + (n != 0 ? n : 1);
}

std::string Abbreviate(std::string_view text, size_t maxChars) {
    const std::string clean = CleanLine(text);
    size_t chars = 0, i = 0;
    // "Robert" with a limit of 4 stops at i = 4, then steps back to 3 and gives "Rob…".
    for (; i < clean.size() && chars < maxChars; ++chars) i = NextBoundary(clean, i);
    if (i >= clean.size()) return clean;
    // One character gives way to the ellipsis so the row stays as wide as its longest full name.
    return clean.substr(0, PreviousBoundary(clean, i)) + "\xE2\x80\xA6";
}

}  // namespace engine::utf8
