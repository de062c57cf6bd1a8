/*
 * Lists a text's content, size, colour, alignment and press flag for inspection, pairing each
 * alignment with a table of readable names.
 */
#include "engine/ui/text.h"

#include <array>

#include "engine/data/color_hex.h"
#include "engine/data/published.h"

namespace engine {

namespace {
// In the order of the enumerations.
constexpr std::array<std::string_view, 3> kAlignNames{"left", "centre", "right"};
constexpr std::array<std::string_view, 3> kVAlignNames{"top", "middle", "bottom"};
}  // namespace

void Text::Inspect(Inspector& in) {
    in.Field("text", m_text);
    in.Field("fontSize", m_fontSize);
    in.Field("color", m_color);
    // The same float as the colour's own alpha, so both entries show one value.
    in.Field("alpha", m_color.a);
    in.Choice("align", m_align, kAlignNames);
    in.Choice("valign", m_valign, kVAlignNames);
    in.Field("raycastTarget", m_raycastTarget);
}

}  // namespace engine
