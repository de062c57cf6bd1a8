/*
 * Keeps a body's settings in the component and mirrors them into its Box2D body while there is
 * one. Awake registers with the physics world, which later makes the body; until then setters only
 * store values. Enabling, disabling and object changes just mark things touched, leaving the work
 * to the next step.
 */
#include "engine/physics/rigidbody2d.h"

#include <array>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Listed in the enum's order, so value 1 lines up with "Kinematic".
constexpr std::array<std::string_view, 3> kBodyTypeNames{"Dynamic", "Kinematic", "Static"};
}  // namespace

std::string_view BodyTypeName(BodyType2D type) {
    switch (type) {
        case BodyType2D::Dynamic:
            return "Dynamic";
        case BodyType2D::Kinematic:
            return "Kinematic";
        case BodyType2D::Static:
            break;
    }
    return "Static";
}

Rigidbody2D::~Rigidbody2D() {
    if (m_physics) m_physics->Unregister(*this);
}

void Rigidbody2D::Awake() {
    // An ignored second body keeps a null m_physics, which makes the later hooks and the
    // destructor pass it by.
    if (GetComponent<Rigidbody2D>() != this) {
        Print("\"" + gameObject().Name() + "\" has a second Rigidbody2D; it is ignored");
        return;
    }
    engine().Physics().Register(*this);
}

void Rigidbody2D::OnEnable() {
    if (!m_physics) return;
    m_physics->Touch(*this);
    m_physics->TouchColliders(*this);
}

void Rigidbody2D::OnDisable() {
    if (!m_physics) return;
    m_physics->Touch(*this);
    m_physics->TouchColliders(*this);
}

void Rigidbody2D::OnObjectChanged() {
    if (m_physics) m_physics->Touch(*this);
}

void Rigidbody2D::SetBodyType(BodyType2D type) {
    if (type == m_type) return;
    m_type = type;
    m_codeDriven = false;
    // The world's list of moving bodies leaves out static ones, so a new type can change who
    // belongs in it.
    if (m_physics) m_physics->m_movingStale = true;
    if (m_body) {
        ApplyType();
    } else if (m_onStill) {
        // A static body has no speed: it sets off from rest, as a Box2D static body made dynamic.
        m_velocity = {};
        m_leftStill = true;
        // Only touched bodies are synced, so without this the step would not give it a body.
        m_physics->Touch(*this);
    }
}

void Rigidbody2D::ApplyType() {
    m_body->SetType(ToB2(m_type));
    // A body made kinematic keeps the speed it had, and returns to it once code stops moving it.
    if (m_type == BodyType2D::Kinematic) m_velocity = FromB2(m_body->GetLinearVelocity());
}

Vector2 Rigidbody2D::Velocity() const {
    return m_body ? FromB2(m_body->GetLinearVelocity()) : m_velocity;
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    m_velocity = velocity;
    if (!m_body) return;
    m_body->SetLinearVelocity(ToB2(velocity));
    // Box2D itself wakes a body only for a nonzero velocity; this covers zero too.
    if (m_type != BodyType2D::Static) m_body->SetAwake(true);
}

void Rigidbody2D::SetGravityScale(float scale) {
    m_gravityScale = scale;
    if (!m_body) return;
    m_body->SetGravityScale(scale);
    // A sleeping body is not integrated, so it would hang there under the new scale.
    m_body->SetAwake(true);
}

bool Rigidbody2D::IsAwake() const {
    return m_body ? m_body->IsAwake() : m_type != BodyType2D::Static;
}

void Rigidbody2D::WakeUp() {
    if (m_body) m_body->SetAwake(true);
}

void Rigidbody2D::Inspect(Inspector& in) {
    Component::Inspect(in);
    BodyType2D type = m_type;
    in.Choice("bodyType", type, kBodyTypeNames);
    // The choice edits a copy, because SetBodyType returns early when m_type already matches.
    if (type != m_type) SetBodyType(type);
    in.Property("velocity", Velocity(), [this](Vector2 v) { SetVelocity(v); });
    in.Field("gravityScale", m_gravityScale);
    in.Value("awake", IsAwake());
}

}  // namespace engine
