// Bringing Box2D in line with the scene objects before each step, and the bodies' positions back
// after it.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"

namespace engine {

namespace {
constexpr float kFriction = 0.2f;
constexpr float kDensity = 1.0f;  // mass does not matter to the game; Box2D wants some
constexpr float kMinHalfExtent = 0.001f;
constexpr float kShapeTolerance = 1e-5f;
// A body standing on a platform moves with it if their vertical speeds are this close.
constexpr float kRidingTolerance = 0.5f;
// How upright a contact's normal must be for the body on top to count as standing on the other.
constexpr float kStandingNormal = 0.7f;

Vector2 WorldXY(const Transform& t) {
    Vector3 p = t.Position();
    return {p.x, p.y};
}

bool Near(float a, float b) {
    return std::fabs(a - b) <= kShapeTolerance;
}

bool Same(Vector2 a, Vector2 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Gives a body that code moves (a platform) its velocity for the coming step, taking along the bodies
/// that stand on it and move with it. Contacts alone would let a platform sent downwards drop out from
/// under them — they cannot fall faster than gravity lets them, and would float behind it for a
/// moment — and one going up that stops would toss them into the air. Speeding up upwards needs no
/// help: the contacts push. A rider whose vertical speed differs from the platform's (jumping) is left
/// alone.
/// With `only`, just the riders on that one shape of the platform count (a shape leaving the still
/// shapes' body, whose other shapes stay where they are).
void SetPlatformVelocity(b2Body* platform, b2Vec2 velocity, const b2Fixture* only = nullptr) {
    const float before = platform->GetLinearVelocity().y;
    if (velocity.y < before) {
        for (b2ContactEdge* e = platform->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
            if (only && c->GetFixtureA() != only && c->GetFixtureB() != only) continue;
            b2Body* rider = e->other;
            if (rider->GetType() != b2_dynamicBody) continue;
            b2WorldManifold m;
            c->GetWorldManifold(&m);
            float up =
                c->GetFixtureA()->GetBody() == platform ? m.normal.y : -m.normal.y;  // normal runs A to B
            if (up < kStandingNormal) continue;
            b2Vec2 v = rider->GetLinearVelocity();
            if (std::fabs(v.y - before) > kRidingTolerance || v.y <= velocity.y) continue;
            v.y = velocity.y;
            rider->SetLinearVelocity(v);
        }
    }
    platform->SetLinearVelocity(velocity);
}

}  // namespace

// Box2D only updates a contact while one side is awake and moving, so a shape that appears, jumps
// or changes under a sleeping body would go unnoticed by it (a trigger switched on where a character
// stands still would never report). The dynamic bodies around such a shape are woken instead. They
// are few and all among the bodies that can move, so they are looked at directly rather than through
// the broad phase, where a large trigger's box meets hundreds of the building's shapes.
void PhysicsWorld2D::WakeAroundShape(b2Body* body, b2Fixture* shape) {
    if (!body->IsEnabled()) return;
    b2AABB box;
    shape->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    for (Rigidbody2D* rb : MovingBodies()) {
        b2Body* sleeper = rb->m_body;
        if (!sleeper || sleeper->GetType() != b2_dynamicBody || !sleeper->IsEnabled() || sleeper->IsAwake())
            continue;
        for (b2Fixture* f = sleeper->GetFixtureList(); f; f = f->GetNext())
            if (b2TestOverlap(f->GetAABB(0), box)) {
                sleeper->SetAwake(true);
                break;
            }
    }
}

void PhysicsWorld2D::WakeAround(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) WakeAroundShape(body, f);
}

const std::vector<Rigidbody2D*>& PhysicsWorld2D::MovingBodies() {
    if (m_movingStale) {
        m_moving.clear();
        for (Rigidbody2D* rb : m_bodies)
            if (rb->m_type != BodyType2D::Static) m_moving.push_back(rb);
        m_movingStale = false;
    }
    return m_moving;
}

Rigidbody2D* PhysicsWorld2D::FindRigidbody(const Collider2D& c) {
    for (const Transform* t = &c.transform(); t; t = t->Parent())
        for (const auto& comp : t->gameObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->m_physics) return rb;
    return nullptr;
}

Rigidbody2D* PhysicsWorld2D::ResolvedRigidbody(const Collider2D& c) {
    const Transform& t = c.transform();
    const int depth = c.m_lookupDepth;
    if (depth >= 0 && c.m_lookupStamp == t.ChangeStamp()) return c.m_lookupBody;
    if (depth >= 0 && depth <= Collider2D::kLookupDepth) {
        // Moved, or re-parented somewhere above: only the second can change the answer.
        int d = 0;
        const Transform* p = t.Parent();
        while (p && d < depth && c.m_lookupChain[d] == p) {
            p = p->Parent();
            ++d;
        }
        if (!p && d == depth) {
            c.m_lookupStamp = t.ChangeStamp();
            return c.m_lookupBody;
        }
    }
    Rigidbody2D* rb = FindRigidbody(c);
    int d = 0;
    const Transform* p = t.Parent();
    for (; p && d < Collider2D::kLookupDepth; p = p->Parent()) c.m_lookupChain[d++] = p;
    c.m_lookupDepth = p ? Collider2D::kLookupDepth + 1 : d;
    c.m_lookupBody = rb;
    c.m_lookupStamp = t.ChangeStamp();
    return rb;
}

void PhysicsWorld2D::SyncBody(Rigidbody2D& rb, float dt) {
    GameObject& go = rb.gameObject();
    const bool on = rb.IsActiveAndEnabled() && !go.IsDestroyed();
    b2Body* body = rb.m_body;
    if (rb.m_onStill) {
        // Its shapes are on the still body until it is moved or its type changes.
        const Transform& t = go.transform();
        const bool moved = t.ChangeStamp() != rb.m_syncedStamp && WorldXY(t) != rb.m_syncedPosition;
        if (on && (rb.m_type != BodyType2D::Static || moved)) {
            rb.m_onStill = false;
            rb.m_stillOn = false;
            rb.m_leftStill = true;
            TouchColliders(rb);  // remade on the body made below
        } else {
            if (on) rb.m_syncedStamp = t.ChangeStamp();
            if (on != rb.m_stillOn) {
                rb.m_stillOn = on;
                TouchColliders(rb);
            }
            return;
        }
    }
    if (!body) {
        if (!on) return;  // made once it first takes part
        Vector2 p = WorldXY(go.transform());
        if (rb.m_type == BodyType2D::Static && !rb.m_leftStill) {
            // Still shapes on a body of their own cost the step a body to walk: until code moves it
            // or makes it fall (a light shot down), its shapes join the still body.
            rb.m_onStill = true;
            rb.m_stillOn = true;
            rb.m_syncedPosition = p;
            rb.m_syncedStamp = go.transform().ChangeStamp();
            TouchColliders(rb);
            return;
        }
        b2BodyDef def;
        def.type = ToB2(rb.m_type);
        def.position = ToB2(p);
        def.fixedRotation = true;
        def.gravityScale = rb.m_gravityScale;
        def.linearVelocity = ToB2(rb.m_velocity);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.m_body = m_world->CreateBody(&def);
        rb.m_syncedPosition = p;
        rb.m_syncedStamp = go.transform().ChangeStamp();
        rb.m_codeDriven = false;
        TouchColliders(rb);
        return;
    }
    if (!on) {
        if (body->IsEnabled()) {
            body->SetEnabled(false);
            TouchColliders(rb);
        }
        return;
    }
    const Transform& t = go.transform();
    const bool enabled = body->IsEnabled();
    if (enabled && !rb.m_codeDriven && t.ChangeStamp() == rb.m_syncedStamp) return;
    const Vector2 p = WorldXY(t);
    rb.m_syncedStamp = t.ChangeStamp();
    if (!enabled) {
        // Back in play wherever the object is now.
        body->SetEnabled(true);
        body->SetTransform(ToB2(p), 0);
        body->SetAwake(true);
        rb.m_syncedPosition = p;
        rb.m_codeDriven = false;
        TouchColliders(rb);
        return;
    }
    if (p != rb.m_syncedPosition) {
        switch (rb.m_type) {
            case BodyType2D::Dynamic: {
                // Code placed it: the axes it set lose their speed, so a body put onto the ground each
                // step gathers none from gravity, while one nudged sideways mid-fall keeps falling.
                b2Vec2 v = body->GetLinearVelocity();
                if (p.x != rb.m_syncedPosition.x) v.x = 0;
                if (p.y != rb.m_syncedPosition.y) v.y = 0;
                body->SetTransform(ToB2(p), 0);
                body->SetLinearVelocity(v);
                body->SetAwake(true);
                break;
            }
            case BodyType2D::Kinematic: {
                Vector2 delta = p - FromB2(body->GetPosition());
                if (delta.Length() <= m_teleportDistance) {
                    // Travel there over the step, so bodies standing on it are carried.
                    SetPlatformVelocity(body, ToB2(delta / dt));
                    rb.m_codeDriven = true;
                } else {
                    body->SetTransform(ToB2(p), 0);
                    body->SetLinearVelocity(ToB2(rb.m_velocity));
                    WakeAround(body);
                    rb.m_codeDriven = false;
                }
                body->SetAwake(true);
                break;
            }
            case BodyType2D::Static:
                body->SetTransform(ToB2(p), 0);
                WakeAround(body);
                break;
        }
        rb.m_syncedPosition = p;
    } else if (rb.m_codeDriven) {
        // Code stopped moving it: pin it exactly where code left it, back on its own velocity.
        body->SetTransform(ToB2(p), 0);
        SetPlatformVelocity(body, ToB2(rb.m_velocity));
        rb.m_codeDriven = false;
    }
}

void PhysicsWorld2D::SyncCollider(Collider2D& c, float dt) {
    GameObject& go = c.gameObject();
    const Transform& t = go.transform();
    if (Rigidbody2D* owner = ResolvedRigidbody(c); owner != c.m_rigidbody) {
        DestroyShape(c);  // remade on its new body below
        c.m_rigidbody = owner;
    }
    Rigidbody2D* rb = c.m_rigidbody;
    bool on = c.IsActiveAndEnabled() && !go.IsDestroyed();
    if (rb && !BodyTakesPart(*rb)) on = false;
    if (!on) {
        c.m_inSync = false;
        if (c.m_takesPart) {
            c.m_takesPart = false;
            if (c.m_fixture) c.m_fixture->Refilter();
        }
        if (c.m_hiddenBody && c.m_hiddenBody->IsEnabled()) c.m_hiddenBody->SetEnabled(false);
        return;
    }

    b2Body* body;
    Vector2 origin;
    if (rb) {
        body = rb->m_onStill ? Still() : rb->m_body;
        origin = rb->m_syncedPosition;  // where the body's object is now, even if the body lags
        if (c.m_fixture && c.m_fixture->GetBody() != body) DestroyShape(c);  // its body left the still one
    } else {
        origin = WorldXY(t);
        if (c.m_onStill) {
            if (origin != c.m_syncedPosition) LeaveStill(c, origin, dt);
        } else if (!c.m_hiddenBody) {
            // Still until code moves it: a shape of the one body all such shapes share, which the
            // step does not walk shape by shape.
            c.m_onStill = true;
            c.m_syncedPosition = origin;
            c.m_hiddenMoving = false;
        } else if (!c.m_hiddenBody->IsEnabled()) {
            c.m_hiddenBody->SetEnabled(true);
            c.m_hiddenBody->SetTransform(ToB2(origin), 0);
            c.m_hiddenBody->SetLinearVelocity(b2Vec2_zero);
            WakeAround(c.m_hiddenBody);
            c.m_syncedPosition = origin;
            c.m_hiddenMoving = false;
        } else {
            MoveHiddenBody(c, origin, dt);
        }
        body = c.m_onStill ? Still() : c.m_hiddenBody;
    }

    const int layer = go.Layer();
    const Vector2 offset = c.Offset(), size = c.LocalSize();
    // Most colliders never move: the same inputs make the same shape, so it is not worked out again.
    const bool unchanged = c.m_fixture && c.m_inSync && c.m_syncedStamp == t.ChangeStamp() &&
                           Same(c.m_syncedOffset, offset) && Same(c.m_syncedSize, size) &&
                           Same(c.m_syncedOrigin, origin);
    c.m_inSync = true;
    c.m_syncedStamp = t.ChangeStamp();
    c.m_syncedOffset = offset;
    c.m_syncedSize = size;
    c.m_syncedOrigin = origin;
    if (unchanged) {
        SyncFilter(c, body, layer);
        return;
    }
    const OrientedBox box = c.CurrentBox();
    const Vector2 bodyOrigin = c.m_onStill || (rb && rb->m_onStill) ? Vector2{} : origin;
    Collider2D::Shape shape{
        box.center - bodyOrigin,
        {std::max(box.halfExtents.x, kMinHalfExtent), std::max(box.halfExtents.y, kMinHalfExtent)},
        box.angle};
    if (!c.m_fixture) {
        c.m_takesPart = true;
        c.m_layer = layer;
        c.m_matrixVersion = m_matrixVersion;
        c.m_shape = shape;
        CreateShape(c, body);
        return;
    }
    if (!Near(shape.center.x, c.m_shape.center.x) || !Near(shape.center.y, c.m_shape.center.y) ||
        !Near(shape.halfExtents.x, c.m_shape.halfExtents.x) ||
        !Near(shape.halfExtents.y, c.m_shape.halfExtents.y) || !Near(shape.angle, c.m_shape.angle)) {
        if (c.m_onStill) {
            // Refreshing one shape's place in the broad phase would move every still shape: it
            // takes a body of its own instead, as one that code moves does.
            DestroyShape(c);
            c.m_inSync = true;
            b2BodyDef def;
            def.position = ToB2(origin);
            c.m_hiddenBody = m_world->CreateBody(&def);
            c.m_syncedPosition = origin;
            shape.center = box.center - origin;
            c.m_shape = shape;
            c.m_takesPart = true;
            c.m_layer = layer;
            c.m_matrixVersion = m_matrixVersion;
            CreateShape(c, c.m_hiddenBody);
            SyncFilter(c, c.m_hiddenBody, layer);
            return;
        }
        // Reshaped in place: remaking the fixture would break its contacts.
        auto* poly = static_cast<b2PolygonShape*>(c.m_fixture->GetShape());
        poly->SetAsBox(shape.halfExtents.x, shape.halfExtents.y, ToB2(shape.center), shape.angle);
        if (body->GetType() == b2_dynamicBody) body->ResetMassData();
        body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad-phase box
        body->SetAwake(true);
        WakeAroundShape(body, c.m_fixture);
        c.m_shape = shape;
    }
    SyncFilter(c, body, layer);
}

void PhysicsWorld2D::SyncFilter(Collider2D& c, b2Body* body, int layer) {
    if (!c.m_takesPart || c.m_layer != layer || c.m_matrixVersion != m_matrixVersion) {
        c.m_takesPart = true;
        c.m_layer = layer;
        c.m_matrixVersion = m_matrixVersion;
        c.m_fixture->Refilter();
        WakeAroundShape(body, c.m_fixture);
    }
    if (c.m_fixture->IsSensor() != c.m_isTrigger) {
        c.m_fixture->SetSensor(c.m_isTrigger);
        WakeAroundShape(body, c.m_fixture);
    }
}

void PhysicsWorld2D::CreateShape(Collider2D& c, b2Body* body) {
    const Collider2D::Shape& shape = c.m_shape;
    b2PolygonShape poly;
    poly.SetAsBox(shape.halfExtents.x, shape.halfExtents.y, ToB2(shape.center), shape.angle);
    b2FixtureDef def;
    def.shape = &poly;
    def.density = kDensity;
    def.friction = kFriction;
    def.isSensor = c.m_isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.m_fixture = body->CreateFixture(&def);
    body->SetAwake(true);
    WakeAroundShape(body, c.m_fixture);
}

bool PhysicsWorld2D::BodyTakesPart(const Rigidbody2D& rb) {
    return rb.m_onStill ? rb.m_stillOn : rb.m_body && rb.m_body->IsEnabled();
}

b2Body* PhysicsWorld2D::Still() {
    if (!m_still) {
        b2BodyDef def;  // static, at the origin: its shapes sit where their objects are
        m_still = m_world->CreateBody(&def);
    }
    return m_still;
}

void PhysicsWorld2D::LeaveStill(Collider2D& c, Vector2 target, float dt) {
    // It goes on a static body of its own where it was, as it would have been all along, and from
    // there travels or jumps like any hidden body. Its riders are taken along first: the new body
    // has no contacts until the step makes them, as when a hidden body turns kinematic.
    const Vector2 from = c.m_syncedPosition;
    const bool wasOn = c.m_takesPart && c.m_fixture;
    if (wasOn) {
        const Vector2 delta = target - from;
        if (delta.Length() <= m_teleportDistance) SetPlatformVelocity(Still(), ToB2(delta / dt), c.m_fixture);
    }
    const Collider2D::Shape shape = c.m_shape;
    const int layer = c.m_layer;
    const uint32_t matrix = c.m_matrixVersion;
    DestroyShape(c);
    b2BodyDef def;
    def.position = ToB2(wasOn ? from : target);
    c.m_hiddenBody = m_world->CreateBody(&def);
    c.m_syncedPosition = wasOn ? from : target;
    c.m_hiddenMoving = false;
    if (!wasOn) return;  // switched off where it was: back in play at its new place, made afresh
    c.m_shape = {shape.center - from, shape.halfExtents, shape.angle};
    c.m_takesPart = true;
    c.m_layer = layer;
    c.m_matrixVersion = matrix;
    CreateShape(c, c.m_hiddenBody);
    c.m_inSync = true;  // the shape is where it was; the move below carries it on
    MoveHiddenBody(c, target, dt);
}

void PhysicsWorld2D::MoveHiddenBody(Collider2D& c, Vector2 target, float dt) {
    b2Body* body = c.m_hiddenBody;
    if (target != c.m_syncedPosition) {
        Vector2 delta = target - FromB2(body->GetPosition());
        if (delta.Length() > m_teleportDistance) {
            body->SetTransform(ToB2(target), 0);
            body->SetLinearVelocity(b2Vec2_zero);
            WakeAround(body);
            c.m_hiddenMoving = false;
        } else {
            // Riders first: a type change drops the contacts.
            SetPlatformVelocity(body, ToB2(delta / dt));
            if (body->GetType() == b2_staticBody) {
                // Static bodies cannot carry anything, and ignore velocities.
                body->SetType(b2_kinematicBody);
                body->SetLinearVelocity(ToB2(delta / dt));
            }
            body->SetAwake(true);
            c.m_hiddenMoving = true;
        }
        c.m_syncedPosition = target;
    } else if (c.m_hiddenMoving) {
        SetPlatformVelocity(body, b2Vec2_zero);
        body->SetTransform(ToB2(target), 0);
        c.m_hiddenMoving = false;
    }
}

void PhysicsWorld2D::WriteBack() {
    for (Rigidbody2D* rb : MovingBodies()) {
        b2Body* body = rb->m_body;
        if (!body || rb->m_type == BodyType2D::Static || rb->m_codeDriven) continue;
        if (!body->IsEnabled() || !body->IsAwake()) continue;
        Vector2 p = FromB2(body->GetPosition());
        if (p == rb->m_syncedPosition) continue;
        Transform& t = rb->transform();
        if (!t.Parent()) {
            t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
            rb->m_syncedPosition = p;
        } else {
            t.SetPosition({p.x, p.y, t.Position().z});
            rb->m_syncedPosition = WorldXY(t);  // as read back, so rounding is not taken for a move
        }
        rb->m_syncedStamp = t.ChangeStamp();
    }
}

}  // namespace engine
