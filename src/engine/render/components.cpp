/*
 * Holds the camera's conversions between world and canvas, its fading shake, and the fields that
 * cameras and world graphics publish. Shake sets the state, AdvanceAnimation runs it down and
 * DrawOffset derives the shift from it, leaving the transform untouched.
 */
#include <cmath>

#include <array>

#include "engine/data/published.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Camera::PixelsPerUnit() const {
    // The size is half the visible height, hence half the canvas: 540 / 5.4 = 100.
    return kCanvasHeight * 0.5f / m_orthographicSize;
}

Vector2 Camera::WorldToCanvas(Vector3 world) const {
    Vector3 eye = transform().Position();
    float ppu = PixelsPerUnit();
    // World y points up and canvas y down, so y is subtracted: at 100 pixels per unit, a point one
    // unit above the eye lands at 540 - 100 = 440.
    return {kCanvasWidth * 0.5f + (world.x - eye.x) * ppu, kCanvasHeight * 0.5f - (world.y - eye.y) * ppu};
}

Vector3 Camera::CanvasToWorld(Vector2 canvas) const {
    Vector3 eye = transform().Position();
    float ppu = PixelsPerUnit();
    return {eye.x + (canvas.x - kCanvasWidth * 0.5f) / ppu, eye.y - (canvas.y - kCanvasHeight * 0.5f) / ppu,
            0};
}

void Camera::Shake(float amplitude, float seconds) {
    if (amplitude <= 0 || seconds <= 0) return;
    const Vector2 now = DrawOffset();
    if (Shaking() && std::sqrt(now.x * now.x + now.y * now.y) >= amplitude) return;
    m_shakeAmplitude = amplitude;
    // Both start equal, so the fade begins at full strength, and the length DrawOffset divides by
    // is above zero.
    m_shakeLength = m_shakeLeft = seconds;
    m_shakeTime = 0;
}

Vector2 Camera::DrawOffset() const {
    if (m_shakeLeft <= 0) return {};
    // Two unrelated wobbles, so the picture jitters rather than swings along a line; no random
    // draw, so nothing of the game's sequence is used.
    const float k = m_shakeAmplitude * (m_shakeLeft / m_shakeLength);
    // The strength falls linearly: amplitude 0.2 with half the time left gives k = 0.1, so x stays
    // within 0.1 and y within 0.08.
    return {k * std::sin(m_shakeTime * 71.0f), k * std::cos(m_shakeTime * 53.0f) * 0.8f};
}

void Camera::AdvanceAnimation(float dt) {
    if (m_shakeLeft <= 0) return;
    m_shakeTime += dt;
    // Stops at exactly zero, which ends the shake even when a step overshoots.
    m_shakeLeft = dt < m_shakeLeft ? m_shakeLeft - dt : 0;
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
