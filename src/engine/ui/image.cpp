#include "engine/ui/image.h"

#include "engine/color_hex.h"
#include "engine/published.h"

namespace engine {

void Image::Inspect(Inspector& in) {
    in.Field("sprite", m_sprite);
    ColorHex hex = FormatColorHex(m_color);
    in.Field("color", hex.View());
    in.Field("alpha", m_color.a);
    in.Field("raycastTarget", m_raycastTarget);
}

}  // namespace engine
