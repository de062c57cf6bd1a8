#pragma once
/// A body the physics world moves. Characters never tip over: the body keeps a fixed rotation and the
/// object's own rotation is never touched (the game turns characters about the vertical axis itself).
///
/// Ownership and timing:
/// - The object owns the component; the physics world only points at it while it exists. Its Box2D
///   body is made at the first physics step after the component wakes, and goes with the component;
///   a static one's colliders are shapes of the world's one body for still shapes instead, until
///   code moves it or changes its type (it then gets its body at the next step).
/// - At most one per object; a second one on the same object is ignored (logged). Colliders on the
///   object, and on children that have no body of their own, belong to it.
/// - While the object is inactive or destroyed, or this component disabled, the body and its
///   colliders take no part in the simulation.
/// - Moving the object by code is honoured at the next physics step. A dynamic body placed by code has
///   the velocity along each axis the code moved zeroed: a body set onto the ground every step never
///   gathers fall speed, while a falling body pushed sideways keeps falling. A kinematic body moved by
///   code a short way (see PhysicsWorld2D::TeleportDistance) travels there during the step, so bodies
///   standing on it ride along; a static one jumps.

#include <string_view>

#include "engine/math.h"
#include "engine/scene/component.h"

class b2Body;

namespace engine {

class PhysicsWorld2D;

enum class BodyType2D { Dynamic, Kinematic, Static };

std::string_view BodyTypeName(BodyType2D type);

class Rigidbody2D final : public Component {
public:
    explicit Rigidbody2D(BodyType2D type = BodyType2D::Dynamic) : m_type(type) {}
    ~Rigidbody2D() override;

    BodyType2D BodyType() const { return m_type; }
    /// Takes effect at once: a falling body made static stops where it is; made dynamic, it falls.
    void SetBodyType(BodyType2D type);

    /// Linear velocity in units per second.
    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);

    float GravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale);

    /// Asleep bodies are at rest and cost nothing until something touches or moves them.
    bool IsAwake() const;
    void WakeUp();

    void Inspect(Inspector& in) override;
    void Awake() final;
    // Its colliders take part or not with it, even before the next step (queries).
    void OnEnable() final;
    void OnDisable() final;
    void OnObjectChanged() final;

private:
    friend class PhysicsWorld2D;
    void ApplyType();

    PhysicsWorld2D* m_physics = nullptr;  // set once registered
    b2Body* m_body = nullptr;
    uint32_t m_index = 0;  // slot in the world's list
    BodyType2D m_type;
    float m_gravityScale = 1.0f;
    // Until the body exists this is the velocity it starts with; for a kinematic body it is the
    // velocity it returns to once code stops moving it.
    Vector2 m_velocity{};
    // The object's world position as the world last saw or wrote it; a difference means code moved it.
    Vector2 m_syncedPosition{};
    // The transform's change stamp when m_syncedPosition was taken: while it holds, nothing moved
    // the object and the step need not look at its place (most bodies are lights that hang still).
    uint64_t m_syncedStamp = 0;
    bool m_codeDriven = false;  // kinematic, travelling this step to where code put the object
    bool m_touched = false;     // in the world's list for the next step
    // Static and never moved: no Box2D body, its shapes are on the world's still body.
    bool m_onStill = false;
    bool m_stillOn = false;    // on the still body and taking part
    bool m_leftStill = false;  // moved or retyped once: keeps a body of its own from then on
};

}  // namespace engine
