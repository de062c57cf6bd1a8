#include <array>

#include "engine/data/published.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Camera::PixelsPerUnit() const {
    return kCanvasHeight * 0.5f / m_orthographicSize;
}

Vector2 Camera::WorldToCanvas(Vector3 world) const {
    Vector3 eye = transform().Position();
    float ppu = PixelsPerUnit();
    return {kCanvasWidth * 0.5f + (world.x - eye.x) * ppu, kCanvasHeight * 0.5f - (world.y - eye.y) * ppu};
}

Vector3 Camera::CanvasToWorld(Vector2 canvas) const {
    Vector3 eye = transform().Position();
    float ppu = PixelsPerUnit();
    return {eye.x + (canvas.x - kCanvasWidth * 0.5f) / ppu, eye.y - (canvas.y - kCanvasHeight * 0.5f) / ppu,
            0};
}

void Camera::Inspect(Inspector& in) {
    in.Field("orthographicSize", m_orthographicSize);
}

void WorldGraphic::Inspect(Inspector& in) {
    in.Field("size", m_size);
    in.Field("alpha", m_color.a);
    in.Field("pivot", m_pivot);
    in.Field("orderInLayer", m_orderInLayer);
    in.Field("drawNearer", m_drawNearer);
}

void SpriteRenderer::Inspect(Inspector& in) {
    WorldGraphic::Inspect(in);
    in.Field("sprite", m_sprite);
}

namespace {
constexpr std::array<std::string_view, 2> kShapeNames{"rect", "ellipse"};
}  // namespace

void ShapeRenderer::Inspect(Inspector& in) {
    WorldGraphic::Inspect(in);
    in.Choice("shape", m_kind, kShapeNames);
}

}  // namespace engine
