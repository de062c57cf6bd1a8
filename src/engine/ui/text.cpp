#include "engine/ui/text.h"

#include "engine/color_hex.h"
#include "engine/published.h"

namespace engine {

namespace {
std::string_view AlignName(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return "left";
        case TextAlign::Centre:
            return "centre";
        case TextAlign::Right:
            return "right";
    }
    return "centre";
}
std::string_view VAlignName(TextVAlign a) {
    switch (a) {
        case TextVAlign::Top:
            return "top";
        case TextVAlign::Middle:
            return "middle";
        case TextVAlign::Bottom:
            return "bottom";
    }
    return "middle";
}
}  // namespace

void Text::Inspect(Inspector& in) {
    in.Field("text", m_text);
    in.Field("fontSize", m_fontSize);
    ColorHex hex = FormatColorHex(m_color);
    in.Field("color", hex.View());
    in.Field("alpha", m_color.a);
    in.Field("align", AlignName(m_align));
    in.Field("valign", VAlignName(m_valign));
    in.Field("raycastTarget", m_raycastTarget);
}

}  // namespace engine
