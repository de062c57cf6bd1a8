#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cstdint>

namespace engine::focus {

namespace {

// Sideways distance weighs more than distance ahead: a player pushing down expects the control
// below, not a closer one off in the corner.
constexpr float kSidewaysWeight = 2.0f;

// Gap between two ranges on one axis; 0 when they overlap or touch.
float Gap(float aLo, float aHi, float bLo, float bHi) {
    if (bLo >= aHi) return bLo - aHi;
    if (aLo >= bHi) return aLo - bHi;
    return 0;
}

bool SameRow(const Rect& a, const Rect& b) {
    return a.y < b.Bottom() && b.y < a.Bottom();
}

// Whether `a` comes before `b` in reading order.
bool ReadsBefore(const Rect& a, const Rect& b) {
    if (!SameRow(a, b)) return a.Center().y < b.Center().y;
    return a.Center().x < b.Center().x;
}

}  // namespace

size_t Step(std::span<const Rect> rects, size_t from, NavDirection direction) {
    if (from >= rects.size()) return kNone;
    const Rect& here = rects[from];
    const Vector2 c = here.Center();
    const bool horizontal = direction == NavDirection::Left || direction == NavDirection::Right;
    const float sign = direction == NavDirection::Left || direction == NavDirection::Up ? -1.0f : 1.0f;
    size_t best = kNone;
    bool bestInLine = false;
    float bestScore = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == from) continue;
        const Rect& r = rects[i];
        const Vector2 d = r.Center() - c;
        const float ahead = (horizontal ? d.x : d.y) * sign;
        if (ahead <= 0.5f) continue;
        const float sideways = horizontal ? Gap(here.y, here.Bottom(), r.y, r.Bottom())
                                          : Gap(here.x, here.Right(), r.x, r.Right());
        // A control in line (on the same row, or in the same column) beats any that is not.
        const bool inLine = sideways == 0;
        const float score = ahead + kSidewaysWeight * sideways;
        bool better = best == kNone || (inLine && !bestInLine);
        if (!better && inLine == bestInLine)
            // Ties go to the one read first, so the choice never depends on the list's order.
            better = score < bestScore || (score == bestScore && ReadsBefore(r, rects[best]));
        if (better) {
            best = i;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    return best;
}

size_t First(std::span<const Rect> rects) {
    size_t best = kNone;
    for (size_t i = 0; i < rects.size(); ++i)
        if (best == kNone || ReadsBefore(rects[i], rects[best])) best = i;
    return best;
}

}  // namespace engine::focus
