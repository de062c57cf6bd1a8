#pragma once
/// The view onto the world: orthographic, centred on its object's world position, showing
/// `OrthographicSize() * 2` world units from the bottom of the 1080-pixel canvas to the top (10.8 by
/// default, i.e. 100 canvas pixels per unit). The first active, enabled Camera in creation order is
/// the one the renderer draws through; it also fills the canvas with its background colour first.
/// Nothing here touches SDL, so game code may hold and move cameras freely.

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr float kDefaultOrthographicSize = 5.4f;
    /// Night-blue sky.
    static constexpr Color kDefaultBackground{16.0f / 255.0f, 22.0f / 255.0f, 48.0f / 255.0f, 1.0f};

    Camera() = default;
    explicit Camera(Color background, float orthographicSize = kDefaultOrthographicSize)
        : m_background(background), m_orthographicSize(orthographicSize) {}

    /// Half the visible height, in world units.
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float halfHeight) { m_orthographicSize = halfHeight > 0 ? halfHeight : 0.01f; }
    /// Canvas pixels per world unit (100 at the default size).
    float PixelsPerUnit() const;

    Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(Color c) { m_background = c; }

    /// World point to canvas pixels (x right, y down) and back, through this camera as it stands now.
    /// Depth is ignored: the view is orthographic.
    Vector2 WorldToCanvas(Vector3 world) const;
    Vector3 CanvasToWorld(Vector2 canvas) const;

    /// A shake of the picture, `amplitude` world units at its start and dying away over `seconds`
    /// of animation time; a stronger one under way is not weakened. Drawn only: the renderer looks
    /// through the camera shifted by DrawOffset(), while the camera's object, WorldToCanvas() and
    /// whatever reads the camera's position stay where they are.
    void Shake(float amplitude, float seconds);
    /// Where the picture is drawn from against the camera's position now.
    Vector2 DrawOffset() const;
    bool Shaking() const { return m_shakeLeft > 0; }

    void AdvanceAnimation(float dt) override;
    void Inspect(Inspector& in) override;

private:
    float m_shakeAmplitude = 0, m_shakeLength = 0, m_shakeLeft = 0, m_shakeTime = 0;
    Color m_background = kDefaultBackground;
    float m_orthographicSize = kDefaultOrthographicSize;
};

}  // namespace engine
