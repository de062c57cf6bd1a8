#pragma once
/// The 2D physics world of the current scene objects, over Box2D (which stays behind this header).
///
/// Each physics step (Step, called by the engine after every FixedUpdate) runs, in order:
/// 1. sync: every Rigidbody2D and Collider2D something touched since the last step (its object's
///    transform, layer, activity or destruction, its own enabled state; a collider's size, offset,
///    trigger flag, body, the collision matrix), is brought in line with its object — Box2D
///    bodies and shapes are made for newcomers, switched off for inactive, destroyed or disabled
///    ones, moved where code put them, refiltered after layer or collision-matrix changes. The
///    building's hundreds of colliders that never change cost a step nothing: they are shapes of
///    one static body (see Collider2D), so Box2D has a body to walk for each thing that moves;
/// 2. the Box2D step (8 velocity and 3 position iterations);
/// 3. dynamic and kinematic bodies' positions go back into their objects (rotation stays as is);
/// 4. trigger contacts that began are delivered (see Collider2D), with the world unlocked, so handlers
///    may move, switch off or destroy anything. A pair whose side was switched off, deactivated or
///    destroyed by an earlier handler is not delivered any more.
///
/// Rules the game relies on:
/// - A trigger contact is new once: staying inside is not news, leaving and coming back is, and so is
///   a collider switched off and on again. Contacts the world itself breaks and remakes while the
///   shapes still overlap (a body changing type, a collider moving onto another body) are not new.
/// - A pair of which neither side is a dynamic body reports nothing (Box2D only looks for contacts
///   with a dynamic body in them).
/// - Code placing a dynamic body zeroes its velocity along the axes it moved (see Rigidbody2D).
/// - A collider-only or kinematic object that code moves travels there over the step, so bodies
///   standing on it ride along; going down, or slowing from going up, they keep with it instead of
///   floating behind or being tossed up. A move longer than TeleportDistance() is a jump.
/// - A shape that appears, jumps or changes wakes the bodies around it, so a trigger switched on
///   where a character stands still reports him.
/// - Shapes carry Box2D's skin: a box at rest sits 0.015 above the ground.
///
/// Components register themselves when they wake and leave when they are destroyed; the world owns
/// only the Box2D objects.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/physics/band_index.h"
#include "engine/physics/layers.h"

class b2Body;
class b2Fixture;
class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld2D {
public:
    static constexpr float kDefaultTeleportDistance = 1.0f;

    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// One physics step of `dt` seconds.
    void Step(float dt);

    Vector2 Gravity() const;
    void SetGravity(Vector2 gravity);

    /// Whether objects on layers a and b make contacts; applies from the next step.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return m_matrix.Collide(a, b); }

    /// A kinematic or collider-only object moved by code further than this in one step jumps there
    /// instead of travelling, and carries nothing along.
    float TeleportDistance() const { return m_teleportDistance; }
    void SetTeleportDistance(float distance) { m_teleportDistance = distance; }

    /// One collider on a layer in `layerMask`, triggers included, whose shape overlaps the circle
    /// where the objects are now; null when none does. Colliders that take no part (disabled, inactive
    /// or destroyed objects) are never found. Never allocates.
    Collider2D* OverlapCircle(Vector2 point, float radius, uint32_t layerMask = kAllLayers) const;
    /// OverlapCircle for several masks at one circle: found[i] is what OverlapCircle(point, radius,
    /// masks[i]) returns, with the candidates looked at once for all of them (a character's probes
    /// ask for the ground, the stairs and the doors under the same feet).
    void OverlapCircles(Vector2 point, float radius, std::span<const uint32_t> masks,
                        std::span<Collider2D*> found) const;
    /// Every collider on a layer in `layerMask` that takes part and whose shape, where the objects
    /// are now, may meet `box`: each once, in registration order, into `out` (cleared first). Those
    /// whose shape overlaps a circle inside the box are the ones OverlapCircle would choose from, so
    /// a caller asking many circles along one row (the bot mapping a floor) looks through them
    /// instead of the whole world each time.
    void CollidersNear(BandIndex::Box box, uint32_t layerMask, std::vector<Collider2D*>& out) const;

    /// True only while Box2D is inside its step; game code never runs then.
    bool IsLocked() const;

    /// Counts for tests and read-outs. The still shapes' body counts once, while it holds any.
    int BodyCount() const;
    int ColliderCount() const { return static_cast<int>(m_colliders.size()); }
    /// Whether the collider is a shape of the one body the shapes that stay put share.
    static bool OnStillBody(const Collider2D& collider);
    /// Colliders the next step will look at; the others are as the simulation has them.
    int TouchedCount() const { return static_cast<int>(m_touched.size()); }
    /// For tests: colliders left out of the next step although their shape, filter or part in the
    /// simulation would change there. Always 0 unless something changed a collider unnoticed.
    int UnnoticedChanges() const;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Listener;
    struct Filter;
    /// Spare blocks for `count` bodies with a shape each, beyond those in use.
    void WarmBox2dBlocks(int count);
    static constexpr int kWarmBodies = 1024;
    struct Pair {
        Collider2D* a;
        Collider2D* b;
    };

    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Touch(Collider2D& collider);
    void Touch(Rigidbody2D& body);
    void TouchColliders(const Rigidbody2D& body);
    void TouchAll();
    /// Whether SyncCollider would change anything for the collider.
    bool NeedsSync(const Collider2D& c) const;
    void MarkSubtreeForResolve(const Rigidbody2D& body);
    /// The nearest registered body at or above the collider's object, looked for afresh.
    static Rigidbody2D* FindRigidbody(const Collider2D& collider);
    /// FindRigidbody's answer, remembered by the collider while no body came or went at or above it
    /// and its chain of parents stays as it was.
    static Rigidbody2D* ResolvedRigidbody(const Collider2D& collider);
    void DestroyShape(Collider2D& collider);

    void SyncBody(Rigidbody2D& body, float dt);
    void SyncCollider(Collider2D& collider, float dt);
    /// Layer, collision matrix and trigger flag of a collider that takes part.
    void SyncFilter(Collider2D& collider, b2Body* body, int layer);
    void CreateShape(Collider2D& collider, b2Body* body);
    void WakeAroundShape(b2Body* body, b2Fixture* shape);
    void WakeAround(b2Body* body);  // after the body jumped: around each of its shapes
    const std::vector<Rigidbody2D*>& MovingBodies();
    void MoveHiddenBody(Collider2D& collider, Vector2 target, float dt);
    /// The one static body the shapes that stay put share, made when the first one comes.
    b2Body* Still();
    /// Whether the colliders of a body take part: its Box2D body is enabled, or it is on the still
    /// body and switched on.
    static bool BodyTakesPart(const Rigidbody2D& body);
    /// A shape of the still body that code moved gets its own hidden body and goes there.
    void LeaveStill(Collider2D& collider, Vector2 target, float dt);
    void WriteBack();
    void Deliver();
    void DeliverTo(size_t event, bool firstSide);

    // The contact listener's side.
    void OnBegin(Collider2D* a, Collider2D* b);
    void OnEnd(Collider2D* a, Collider2D* b);
    bool FilterAllows(const Collider2D& a, const Collider2D& b) const;
    /// Whether the simulation's shape for the collider is where its transform puts it now.
    static bool InSync(const Collider2D& c);

    bool StillTogether(const Collider2D& a, const Collider2D& b) const;

    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<Filter> m_filter;
    b2Body* m_still = nullptr;  // owned by m_world
    size_t m_warmedFor = 0;     // past this many colliders the spare blocks may be gone
    std::vector<Rigidbody2D*> m_bodies;
    // Bodies something may have changed since the last step (their object's transform, activity or
    // destruction, their own enabled state) or that code is still carrying; only these are synced.
    std::vector<Rigidbody2D*> m_touchedBodies;
    // The bodies that are not static, in m_bodies' order: only these can move in a step and be
    // written back (most bodies are lights that hang still). Rebuilt when a body comes, goes or
    // changes type.
    std::vector<Rigidbody2D*> m_moving;
    bool m_movingStale = true;
    std::vector<Collider2D*> m_colliders;
    // Colliders something may have changed since the last step; only these are synced. The others
    // are, bit for bit, where the simulation has them.
    std::vector<Collider2D*> m_touched;
    BandIndex m_quiet;             // where the untouched colliders that take part are, for queries
    std::vector<Pair> m_events;    // trigger contacts begun in this step, delivered after it
    std::vector<Pair> m_heldBack;  // trigger contacts the world broke; not new when remade
    CollisionMatrix m_matrix;
    uint32_t m_matrixVersion = 1;
    float m_teleportDistance = kDefaultTeleportDistance;
};

}  // namespace engine
