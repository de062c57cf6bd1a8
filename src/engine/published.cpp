/*
 * Turns published values into text; vectors are built from the float overload, so their parts
 * follow the same number rules.
 */
#include "engine/published.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string FormatValue(bool v) {
    return v ? "true" : "false";
}

std::string FormatValue(int64_t v) {
    return std::to_string(v);
}

namespace {
template <typename F>
std::string FormatReal(F v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return "0";  // also folds -0
    char buf[64];
    // With no precision given, to_chars writes the fewest digits that read back to the same F.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}
}  // namespace

std::string FormatValue(double v) {
    return FormatReal(v);
}
// Kept apart from double: 0.1f gives 0.1 here, but widened first it would give
// 0.10000000149011612.
std::string FormatValue(float v) {
    return FormatReal(v);
}

std::string FormatValue(Vector2 v) {
    return "(" + FormatValue(v.x) + ", " + FormatValue(v.y) + ")";
}

std::string FormatValue(Vector3 v) {
    return "(" + FormatValue(v.x) + ", " + FormatValue(v.y) + ", " + FormatValue(v.z) + ")";
}

}  // namespace engine
