#pragma once
/// Colours written as text the way the game's data and read-outs show them: "#rrggbb" or
/// "#rrggbbaa", two hex digits per channel (alpha defaults to ff).

#include <array>
#include <string_view>

#include "engine/math.h"

namespace engine {

/// Reads "#rrggbb" or "#rrggbbaa" (either case); false leaves `out` untouched.
bool ParseColorHex(std::string_view text, Color& out);

/// "#rrggbbaa" with lower-case digits, in a fixed buffer so read-outs need no heap.
struct ColorHex {
    std::array<char, 9> chars{};
    std::string_view View() const { return {chars.data(), chars.size()}; }
};
ColorHex FormatColorHex(Color c);

}  // namespace engine
