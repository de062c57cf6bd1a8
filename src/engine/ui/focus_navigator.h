#pragma once
/// Where the keyboard and pad focus goes among the controls a player can reach: plain geometry over
/// canvas rects, with no scene, so every layout can be checked on its own.
///
/// Reading order is top to bottom, then left to right: controls whose vertical extents overlap
/// count as one row. A step in a direction goes to a control that lies that way — its centre past
/// the current one's centre on that axis. Controls in line (overlapping the current one sideways:
/// the same row for left and right, the same column for up and down) come first, the nearest
/// ahead winning; with none in line, distance ahead counts once and the sideways gap between the
/// two rects counts twice, so a control nearly ahead beats a nearer one far off to the side.
/// At an edge the focus stays put:
/// it does not wrap, so holding a direction never sends the player round to the far side.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/canvas.h"

namespace engine {

enum class NavDirection : uint8_t { Left, Right, Up, Down };
inline constexpr int kNavDirectionCount = 4;

namespace focus {

inline constexpr size_t kNone = static_cast<size_t>(-1);

/// The control to go to from `rects[from]` in `direction`, or kNone when there is none that way.
size_t Step(std::span<const Rect> rects, size_t from, NavDirection direction);

/// The first control in reading order, or kNone for an empty list.
size_t First(std::span<const Rect> rects);

}  // namespace focus
}  // namespace engine
