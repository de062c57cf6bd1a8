/*
 * Lists an image's sprite, tint and press flag for inspection, alpha also separately from its
 * colour.
 */
#include "engine/ui/image.h"

#include "engine/data/color_hex.h"
#include "engine/data/published.h"

namespace engine {

void Image::Inspect(Inspector& in) {
    in.Field("sprite", m_sprite);
    in.Field("color", m_color);
    in.Field("alpha", m_color.a);
    in.Field("raycastTarget", m_raycastTarget);
}

}  // namespace engine
