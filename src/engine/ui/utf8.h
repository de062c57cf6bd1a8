#pragma once
/// Small UTF-8 helpers for player-typed text: names come from keyboards, IMEs and the clipboard, and
/// are measured the way the game's rules measure them, in 16-bit text units (a letter of the Basic
/// Multilingual Plane is one unit, an emoji or other astral character two). Nothing here allocates
/// except the functions that return a new string.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

/// 16-bit units of `text`; a byte that does not start a valid sequence counts as one unit (it would
/// read as U+FFFD).
size_t Utf16Length(std::string_view text);

/// `text` made safe for a one-line field: invalid bytes dropped, line breaks and tabs become spaces,
/// other control characters are removed. Valid text without controls comes back unchanged.
std::string CleanLine(std::string_view text);

/// Bytes of the longest prefix of (valid) `text` that fits in `maxUnits` 16-bit units without
/// splitting a character.
size_t PrefixBytesForUnits(std::string_view text, size_t maxUnits);

/// The byte offset of the character boundary before / after `at` (clamped to the text).
size_t PreviousBoundary(std::string_view text, size_t at);
size_t NextBoundary(std::string_view text, size_t at);

/// At most `maxChars` characters of `text`, with "…" in place of the rest, for a name shown in a
/// row of fixed width; control characters are cleaned out as CleanLine does.
std::string Abbreviate(std::string_view text, size_t maxChars);

}  // namespace engine::utf8
