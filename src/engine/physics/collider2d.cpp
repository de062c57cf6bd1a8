#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

Collider2D::~Collider2D() {
    if (m_physics) m_physics->Unregister(*this);
}

void Collider2D::Awake() {
    engine().Physics().Register(*this);
}

void Collider2D::Touch() {
    if (m_physics) m_physics->Touch(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return m_physics ? PhysicsWorld2D::ResolvedRigidbody(*this) : PhysicsWorld2D::FindRigidbody(*this);
}

const OrientedBox& Collider2D::CurrentBox() const {
    const uint64_t stamp = transform().ChangeStamp();
    const Vector2 size = LocalSize();
    if (stamp != m_boxStamp || m_offset != m_boxOffset || size != m_boxSize) {
        m_box = WorldBox();
        const bool square = m_box.angle == 0;  // nearly every box in a building
        m_boxCos = square ? 1.0f : std::cos(m_box.angle);
        m_boxSin = square ? 0.0f : std::sin(m_box.angle);
        m_boxStamp = stamp;
        m_boxOffset = m_offset;
        m_boxSize = size;
    }
    return m_box;
}

bool Collider2D::OverlapsCircle(Vector2 point, float radius) const {
    const OrientedBox& box = CurrentBox();
    Vector2 d = point - box.center;
    const float c = m_boxCos, s = m_boxSin;
    // The circle's centre in the box's own axes, then the nearest point of the box to it.
    float lx = d.x * c + d.y * s;
    float ly = -d.x * s + d.y * c;
    float nx = lx - std::clamp(lx, -box.halfExtents.x, box.halfExtents.x);
    float ny = ly - std::clamp(ly, -box.halfExtents.y, box.halfExtents.y);
    return nx * nx + ny * ny <= radius * radius;
}

void Collider2D::Inspect(Inspector& in) {
    Component::Inspect(in);
    in.Property("enabled", Enabled(), [this](bool on) { SetEnabled(on); });
    in.Field("isTrigger", m_isTrigger);
    in.Field("offset", m_offset);
    Touch();  // fields are written in place; looking again after a mere read costs one check
}

OrientedBox BoxCollider2D::WorldBox() const {
    const Transform& t = transform();
    // Without an offset the centre is the object's own place, which its transform keeps worked out.
    Vector3 center = Offset() == Vector2{} ? t.Position() : t.TransformPoint({Offset().x, Offset().y, 0});
    Quaternion rotation = t.Rotation();
    Vector3 scale = t.LossyScale();
    // The box's half axes in world space; a turn about the vertical axis mirrors them, which leaves
    // a box the same box.
    Vector3 u = rotation * Vector3{m_size.x * 0.5f * scale.x, 0, 0};
    Vector3 v = rotation * Vector3{0, m_size.y * 0.5f * scale.y, 0};
    // A box lying level (or mirrored) needs no trigonometry: the angle comes out 0 and each half
    // axis's length is its one non-zero part, as atan2 and hypot give them.
    if (u.y == 0 && v.x == 0) return {{center.x, center.y}, {std::fabs(u.x), std::fabs(v.y)}, 0.0f};
    float angle = (u.x == 0 && u.y == 0) ? 0.0f : std::atan2(u.y, u.x);
    if (angle > 0.5f * kPi) angle -= kPi;
    if (angle <= -0.5f * kPi) angle += kPi;
    if (std::fabs(angle) < 1e-6f) angle = 0;
    return {{center.x, center.y}, {std::hypot(u.x, u.y), std::hypot(v.x, v.y)}, angle};
}

void BoxCollider2D::Inspect(Inspector& in) {
    Collider2D::Inspect(in);
    in.Property("size", m_size, [this](Vector2 size) {
        // The physics engine aborts on a box with no area.
        if (!(size.x >= kMinSize && size.y >= kMinSize))
            return "expected a width and height of at least " + FormatValue(kMinSize);
        m_size = size;
        return std::string();
    });
}

}  // namespace engine
