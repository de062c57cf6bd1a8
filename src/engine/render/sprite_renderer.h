#pragma once
/// A picture in the world: an SVG part under data/sprites (e.g. "building/door_entry.svg") drawn
/// at the object's world transform. Size, colour, pivot and order-in-layer come from WorldGraphic.
/// The renderer rasterizes each part once per pixel size it is drawn at; a part that is missing
/// draws as a magenta box and is reported once in the log.

#include <string>
#include <string_view>

#include "engine/render/world_graphic.h"

namespace engine {

class SpriteRenderer : public WorldGraphic {
public:
    SpriteRenderer() { m_sprite.reserve(kSpriteNameRoom); }
    /// `size` in world units; {0, 0} draws the SVG at its natural size (100 px per unit).
    explicit SpriteRenderer(std::string sprite, Vector2 size = {0, 0}, Color color = {})
        : WorldGraphic(size, color), m_sprite(std::move(sprite)) {
        m_sprite.reserve(kSpriteNameRoom);
    }

    const std::string& Sprite() const { return m_sprite; }
    /// Pictures swapped in play (a door once visited) take nothing from the heap while their names
    /// fit the room the renderer made when it was created.
    void SetSprite(std::string_view sprite) { m_sprite.assign(sprite); }
    static constexpr std::size_t kSpriteNameRoom = 64;

    void Inspect(Inspector& in) override;

private:
    std::string m_sprite;
};

}  // namespace engine
