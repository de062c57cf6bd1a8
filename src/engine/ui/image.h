#pragma once
/// A picture on the canvas: a sprite drawn over its element's rect, tinted by a colour. The later
/// renderer reads these fields; nothing here draws.

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

class Image : public Component {
public:
    Image() { m_sprite.reserve(kSpriteNameRoom); }
    /// `sprite` is a part name under data/sprites; empty draws a plain rect in `color`.
    explicit Image(std::string sprite, Color color = {}) : m_sprite(std::move(sprite)), m_color(color) {
        m_sprite.reserve(kSpriteNameRoom);
    }

    const std::string& Sprite() const { return m_sprite; }
    /// Pictures swapped in play (a visited door, a switch turned off) take nothing from the heap
    /// while their names fit the room the image made when it was created.
    void SetSprite(std::string_view sprite) { m_sprite.assign(sprite); }
    static constexpr std::size_t kSpriteNameRoom = 64;
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    void SetAlpha(float a) { m_color.a = a; }

    /// Whether presses land on this image. An image with it off is invisible to input: the press
    /// goes to whatever lies below. A fully transparent image still takes presses while it is on,
    /// which is how invisible hit areas are made.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    void Inspect(Inspector& in) override;

private:
    std::string m_sprite;
    Color m_color;
    bool m_raycastTarget = true;
};

}  // namespace engine
