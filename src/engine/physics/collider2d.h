#pragma once
/// Shapes that touch: solid ones stop bodies, triggers only report that something came in.
///
/// Ownership and timing:
/// - The object owns the component; the physics world points at it from the time it wakes until it
///   is destroyed. Its Box2D shape is made at the first physics step it takes part in.
/// - It belongs to the nearest Rigidbody2D on its object or above it (attachedRigidbody()), placed
///   where its object sits relative to the body's object. Without one it is a shape of the one
///   static body the world keeps for shapes that stay put (a step walks bodies, and a building's
///   hundreds of slabs and walls are one body to it). Once code moves the object, or turns or
///   resizes the shape, it moves to a hidden body of its own that follows the object: kinematic,
///   carried there over each step so that bodies standing on it ride along (an elevator cabin
///   moved by code).
/// - It takes part while it is enabled and its object active and not destroyed; switching it off or
///   on reaches the simulation at the next physics step. Changes to size, offset, isTrigger, the
///   object's layer, scale or rotation also apply at the next step.
/// - OnTriggerEnter2D(other) goes to every enabled component of the collider's object (and of its
///   body's object, if that is another one) once per new contact with a trigger, after the physics
///   step. A pair of which neither side is a dynamic Rigidbody2D reports nothing: give moving
///   triggers such as bullets a dynamic body with gravity scale 0.

#include "engine/math.h"
#include "engine/scene/component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;

/// A box in world space: centre, half width and height, and rotation in radians (−π/2, π/2].
struct OrientedBox {
    Vector2 center;
    Vector2 halfExtents;
    float angle = 0;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger) {
        m_isTrigger = trigger;
        Touch();
    }
    /// Centre of the shape in the object's local space.
    Vector2 Offset() const { return m_offset; }
    void SetOffset(Vector2 offset) {
        m_offset = offset;
        Touch();
    }

    /// The body this collider belongs to, or null when it rides its own hidden body.
    Rigidbody2D* attachedRigidbody() const;

    /// The shape where the object's transform puts it now (not where the simulation last saw it).
    virtual OrientedBox WorldBox() const = 0;
    /// The shape's own size in local space; with the offset and the transform it decides WorldBox.
    virtual Vector2 LocalSize() const = 0;
    /// WorldBox, worked out again only when the transform, offset or size changed since last asked.
    const OrientedBox& CurrentBox() const;
    /// Whether the shape, where it is now, overlaps the circle; edges touching count.
    bool OverlapsCircle(Vector2 point, float radius) const;

    void Inspect(Inspector& in) override;
    void Awake() final;
    void OnEnable() final { Touch(); }
    void OnDisable() final { Touch(); }
    void OnObjectChanged() final { Touch(); }

protected:
    Collider2D() = default;
    /// Something the simulation's shape is made from may have changed: the world looks at this
    /// collider again at its next step. Colliders nothing touched are not looked at.
    void Touch();

private:
    friend class PhysicsWorld2D;
    friend class BandIndex;
    struct Shape {
        Vector2 center;  // relative to the body's origin
        Vector2 halfExtents;
        float angle = 0;
        bool operator==(const Shape&) const = default;
    };

    Vector2 m_offset{};
    bool m_isTrigger = false;

    // The world's bookkeeping; valid while m_physics is set.
    PhysicsWorld2D* m_physics = nullptr;
    uint32_t m_index = 0;
    b2Fixture* m_fixture = nullptr;
    b2Body* m_hiddenBody = nullptr;      // own body when there is no rigid body and code moved it
    bool m_onStill = false;              // a shape of the world's one body for still shapes instead
    Rigidbody2D* m_rigidbody = nullptr;  // the body its shape is on, as the last step made it
    // The body it belongs to as last worked out, and the parents it was worked out through: a new
    // answer needs a body to come or go at or above (the world forgets the answer then) or another
    // chain of parents. A move leaves the chain as it was, so the stamp alone is not enough to ask
    // again. Kept for queries, which ask for it thousands of times a frame.
    static constexpr int kLookupDepth = 8;
    mutable Rigidbody2D* m_lookupBody = nullptr;
    mutable const Transform* m_lookupChain[kLookupDepth] = {};
    mutable int m_lookupDepth = -1;  // -1: not known; kLookupDepth + 1: too deep to remember
    mutable uint64_t m_lookupStamp = 0;
    // What the simulation was last given; the contact filter reads these.
    bool m_takesPart = false;
    int m_layer = 0;
    uint32_t m_matrixVersion = 0;
    Shape m_shape;
    Vector2 m_syncedPosition{};   // hidden body: the object's position as last seen
    bool m_hiddenMoving = false;  // hidden body: carried by a velocity this step
    // What m_shape was made from. While these hold, the shape in the simulation is where the
    // object's transform puts it, so the sync skips the shape and queries may trust the broad phase.
    bool m_inSync = false;
    uint64_t m_syncedStamp = 0;
    Vector2 m_syncedOffset{};
    Vector2 m_syncedSize{};
    Vector2 m_syncedOrigin{};
    bool m_touched = false;  // in the world's list of colliders to look at in the next step
    // CurrentBox's memory: the agent's probes ask for the same boxes several times a frame.
    mutable OrientedBox m_box;
    mutable uint64_t m_boxStamp = 0;
    mutable Vector2 m_boxOffset{};
    mutable Vector2 m_boxSize{};
    mutable float m_boxCos = 1, m_boxSin = 0;
    // Where the world's band index has it filed, if anywhere.
    bool m_filed = false;
    int m_bandLo = 0, m_bandHi = 0;
};

class BoxCollider2D final : public Collider2D {
public:
    explicit BoxCollider2D(Vector2 size = {1, 1}, Vector2 offset = {}, bool isTrigger = false)
        : m_size(size) {
        SetOffset(offset);
        SetTrigger(isTrigger);
    }

    /// The smallest side data may give a box: the physics engine needs an area.
    static constexpr float kMinSize = 0.01f;

    /// Full width and height in the object's local space (the object's scale applies on top).
    Vector2 Size() const { return m_size; }
    void SetSize(Vector2 size) {
        m_size = size;
        Touch();
    }

    OrientedBox WorldBox() const override;
    Vector2 LocalSize() const override { return m_size; }
    void Inspect(Inspector& in) override;

private:
    Vector2 m_size;
};

}  // namespace engine
