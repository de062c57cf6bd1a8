/*
 * Converts colours between hex text and float channels, two digits to a channel. Reading is strict
 * about length and digits; writing clamps whatever it is given.
 */
#include "engine/data/color_hex.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseColorHex(std::string_view text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 1, so seven characters give an opaque colour.
    float channel[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channel[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once each digit has passed, so a failure leaves `out` alone.
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
}

ColorHex FormatColorHex(Color c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    ColorHex hex;
    hex.chars[0] = '#';
    const float channel[4] = {c.r, c.g, c.b, c.a};
    for (int k = 0; k < 4; ++k) {
        // Clamping keeps both digit indexes in 0..15; 0.5 becomes 127.5, rounds to 128 and prints
        // "80".
        int v = static_cast<int>(std::lround(std::clamp(channel[k], 0.0f, 1.0f) * 255.0f));
        hex.chars[1 + 2 * k] = kDigits[v >> 4];
        hex.chars[2 + 2 * k] = kDigits[v & 15];
    }
    return hex;
}

}  // namespace engine
