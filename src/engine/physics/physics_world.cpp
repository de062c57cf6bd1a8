#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"

namespace engine {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool TakesPart(const Collider2D* c) {
    if (!c || !c->IsActiveAndEnabled() || c->gameObject().IsDestroyed()) return false;
    const Rigidbody2D* rb = c->attachedRigidbody();
    return !rb || rb->IsActiveAndEnabled();
}

BandIndex::Box BoundsOf(const OrientedBox& b) {
    // A hair wider than the box, so rounding never leaves out a circle that only touches it.
    constexpr float kMargin = 1e-3f;
    const float c = std::fabs(std::cos(b.angle)), s = std::fabs(std::sin(b.angle));
    const float hx = c * b.halfExtents.x + s * b.halfExtents.y + kMargin;
    const float hy = s * b.halfExtents.x + c * b.halfExtents.y + kMargin;
    return {b.center.x - hx, b.center.y - hy, b.center.x + hx, b.center.y + hy};
}
}  // namespace

struct PhysicsWorld2D::Listener final : b2ContactListener {
    explicit Listener(PhysicsWorld2D& w) : world(w) {}
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a->IsSensor() || b->IsSensor()) world.OnBegin(ColliderOf(a), ColliderOf(b));
    }
    void EndContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a->IsSensor() || b->IsSensor()) world.OnEnd(ColliderOf(a), ColliderOf(b));
    }
    PhysicsWorld2D& world;
};

struct PhysicsWorld2D::Filter final : b2ContactFilter {
    explicit Filter(PhysicsWorld2D& w) : world(w) {}
    // Replaces Box2D's category bits, which are 16 wide; layers are 32.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return world.FilterAllows(*ColliderOf(a), *ColliderOf(b));
    }
    PhysicsWorld2D& world;
};

PhysicsWorld2D::PhysicsWorld2D()
    : m_world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      m_listener(std::make_unique<Listener>(*this)),
      m_filter(std::make_unique<Filter>(*this)) {
    m_world->SetContactListener(m_listener.get());
    m_world->SetContactFilter(m_filter.get());
    // Bodies here move by velocity and gravity only; nothing applies a force (Rigidbody2D offers
    // none), so clearing every body's force after each step, a walk over all of the tower's
    // hundreds of bodies, would clear zeros.
    m_world->SetAutoClearForces(false);
    m_bodies.reserve(512);
    m_touchedBodies.reserve(512);
    m_moving.reserve(512);
    m_colliders.reserve(1024);
    m_touched.reserve(1024);
    m_events.reserve(256);
    m_heldBack.reserve(128);
    WarmBox2dBlocks(kWarmBodies);
}

void PhysicsWorld2D::WarmBox2dBlocks(int count) {
    // Box2D takes a new 16 KB chunk from the heap whenever a body, fixture or shape outnumbers every
    // earlier one. Bodies come and go in play (a collider switched on, a note dropped), so a few
    // steady frames of the tallest tower grew it. Blocks made and freed here stay on Box2D's free
    // lists for the rest of the run. Switched-off bodies stay out of the broad phase, so this costs
    // only the blocks.
    m_warmedFor = m_colliders.size() + static_cast<size_t>(count) / 2;
    std::vector<b2Body*> warm;
    warm.reserve(static_cast<size_t>(count));
    b2BodyDef def;
    def.enabled = false;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < count; ++i) {
        b2Body* body = m_world->CreateBody(&def);
        body->CreateFixture(&box, 1.0f);
        warm.push_back(body);
    }
    for (b2Body* body : warm) m_world->DestroyBody(body);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // The engine destroys every object first; anything still registered just forgets us.
    for (Rigidbody2D* rb : m_bodies) {
        rb->m_physics = nullptr;
        rb->m_body = nullptr;
    }
    for (Collider2D* c : m_colliders) {
        c->m_physics = nullptr;
        c->m_fixture = nullptr;
        c->m_hiddenBody = nullptr;
        c->m_onStill = false;
        c->m_rigidbody = nullptr;
    }
    m_world->SetContactListener(nullptr);
    m_world->SetContactFilter(nullptr);
}

Vector2 PhysicsWorld2D::Gravity() const {
    return FromB2(m_world->GetGravity());
}

void PhysicsWorld2D::SetGravity(Vector2 gravity) {
    m_world->SetGravity(ToB2(gravity));
}

void PhysicsWorld2D::SetLayerCollision(int a, int b, bool collide) {
    if (m_matrix.Collide(a, b) == collide) return;
    m_matrix.Set(a, b, collide);
    ++m_matrixVersion;
    TouchAll();
}

bool PhysicsWorld2D::IsLocked() const {
    return m_world->IsLocked();
}

int PhysicsWorld2D::BodyCount() const {
    const bool idle = m_still && !m_still->GetFixtureList();
    return m_world->GetBodyCount() - (idle ? 1 : 0);
}

// --- Registration ----------------------------------------------------------------------------------

void PhysicsWorld2D::Register(Rigidbody2D& body) {
    body.m_physics = this;
    body.m_index = static_cast<uint32_t>(m_bodies.size());
    m_bodies.push_back(&body);
    m_movingStale = true;
    body.gameObject().AddWatcher();
    Touch(body);
    MarkSubtreeForResolve(body);
}

void PhysicsWorld2D::Touch(Rigidbody2D& body) {
    if (body.m_touched) return;
    body.m_touched = true;
    m_touchedBodies.push_back(&body);
}

void PhysicsWorld2D::MarkSubtreeForResolve(const Rigidbody2D& body) {
    // Only colliders at or below the new body can change hands.
    const Transform& root = body.transform();
    for (Collider2D* c : m_colliders)
        if (c->transform().IsChildOf(root)) {
            c->m_lookupDepth = -1;
            Touch(*c);
        }
}

void PhysicsWorld2D::Unregister(Rigidbody2D& body) {
    // No transform walks here: while the frame's dead objects are freed, parents may go first.
    for (Collider2D* c : m_colliders) {
        if (c->m_lookupBody == &body) {
            c->m_lookupDepth = -1;
            c->m_lookupBody = nullptr;
            Touch(*c);
        }
        if (c->m_rigidbody == &body) {
            if (body.m_onStill && c->m_fixture) m_still->DestroyFixture(c->m_fixture);
            c->m_fixture = nullptr;  // goes with the body below
            c->m_rigidbody = nullptr;
            c->m_takesPart = false;
            Touch(*c);
        }
    }
    if (body.m_body) m_world->DestroyBody(body.m_body);
    body.m_body = nullptr;
    if (body.m_touched) {
        auto it = std::find(m_touchedBodies.begin(), m_touchedBodies.end(), &body);
        *it = m_touchedBodies.back();
        m_touchedBodies.pop_back();
        body.m_touched = false;
    }
    body.gameObject().RemoveWatcher();
    m_movingStale = true;
    Rigidbody2D* last = m_bodies.back();
    m_bodies[body.m_index] = last;
    last->m_index = body.m_index;
    m_bodies.pop_back();
    body.m_physics = nullptr;
}

void PhysicsWorld2D::Register(Collider2D& collider) {
    collider.m_physics = this;
    collider.m_index = static_cast<uint32_t>(m_colliders.size());
    collider.m_lookupDepth = -1;
    m_colliders.push_back(&collider);
    collider.gameObject().AddWatcher();
    Touch(collider);
}

void PhysicsWorld2D::Touch(Collider2D& collider) {
    if (collider.m_touched) return;
    collider.m_touched = true;
    m_touched.push_back(&collider);
}

void PhysicsWorld2D::TouchColliders(const Rigidbody2D& body) {
    for (Collider2D* c : m_colliders)
        if (c->m_rigidbody == &body) Touch(*c);
}

void PhysicsWorld2D::TouchAll() {
    for (Collider2D* c : m_colliders) Touch(*c);
}

void PhysicsWorld2D::Unregister(Collider2D& collider) {
    DestroyShape(collider);
    // Nothing may point at it any more: queued deliveries go quiet, held-back contacts go.
    for (Pair& e : m_events)
        if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
    std::erase_if(m_heldBack, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
    if (collider.m_touched) {
        auto it = std::find(m_touched.begin(), m_touched.end(), &collider);
        *it = m_touched.back();
        m_touched.pop_back();
        collider.m_touched = false;
    }
    m_quiet.Remove(collider);
    collider.gameObject().RemoveWatcher();
    Collider2D* last = m_colliders.back();
    m_colliders[collider.m_index] = last;
    last->m_index = collider.m_index;
    m_colliders.pop_back();
    collider.m_physics = nullptr;
}

void PhysicsWorld2D::DestroyShape(Collider2D& collider) {
    if (collider.m_hiddenBody)
        m_world->DestroyBody(collider.m_hiddenBody);
    else if (collider.m_fixture)
        collider.m_fixture->GetBody()->DestroyFixture(collider.m_fixture);
    collider.m_hiddenBody = nullptr;
    collider.m_onStill = false;
    collider.m_fixture = nullptr;
    collider.m_takesPart = false;
    collider.m_hiddenMoving = false;
    collider.m_inSync = false;
}

// --- The step --------------------------------------------------------------------------------------

void PhysicsWorld2D::Step(float dt) {
    if (dt <= 0) return;
    // Bodies first: colliders are placed relative to the bodies they belong to. In registration
    // order, as when every body was looked at, so Box2D sees the same calls in the same order.
    std::sort(m_touchedBodies.begin(), m_touchedBodies.end(),
              [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->m_index < b->m_index; });
    size_t keepBodies = 0;
    for (Rigidbody2D* rb : m_touchedBodies) {
        SyncBody(*rb, dt);
        if (rb->m_codeDriven) {
            m_touchedBodies[keepBodies++] = rb;  // still travelling: next step pins it
            continue;
        }
        rb->m_touched = false;
    }
    m_touchedBodies.resize(keepBodies);
    // In registration order, as when every collider was looked at: the order shapes are made in is
    // the order Box2D reports their contacts in.
    std::sort(m_touched.begin(), m_touched.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->m_index < b->m_index; });
    size_t keep = 0;
    for (Collider2D* c : m_touched) {
        SyncCollider(*c, dt);
        if (c->m_hiddenMoving) {
            m_touched[keep++] = c;  // still travelling: next step stops it
            continue;
        }
        c->m_touched = false;
        if (c->m_takesPart && c->m_fixture)
            m_quiet.Place(*c, BoundsOf(c->CurrentBox()));
        else
            m_quiet.Remove(*c);
    }
    m_touched.resize(keep);
    // A level's still shapes all share one body, so its build can use up the spare blocks made at
    // the start: room again for what play adds, before play needs it.
    if (m_colliders.size() > m_warmedFor) WarmBox2dBlocks(kWarmBodies);

    m_world->Step(dt, kVelocityIterations, kPositionIterations);

    std::erase_if(m_heldBack, [this](const Pair& p) { return !StillTogether(*p.a, *p.b); });
    WriteBack();
    Deliver();
}

// --- Contacts --------------------------------------------------------------------------------------

bool PhysicsWorld2D::FilterAllows(const Collider2D& a, const Collider2D& b) const {
    return a.m_takesPart && b.m_takesPart && m_matrix.Collide(a.m_layer, b.m_layer);
}

void PhysicsWorld2D::OnBegin(Collider2D* a, Collider2D* b) {
    for (size_t i = 0; i < m_heldBack.size(); ++i) {
        const Pair& p = m_heldBack[i];
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) {
            // The world broke and remade this contact; the game never saw it end.
            m_heldBack[i] = m_heldBack.back();
            m_heldBack.pop_back();
            return;
        }
    }
    m_events.push_back({a, b});
}

void PhysicsWorld2D::OnEnd(Collider2D* a, Collider2D* b) {
    // Inside the step a contact ends because the shapes parted or were filtered apart. Outside it
    // the world is rebuilding something (a type change, a shape moving to another body), and Box2D
    // remakes the contact a step or two later — or, while neither side is dynamic, not at all.
    if (m_world->IsLocked()) return;
    m_heldBack.push_back({a, b});
}

bool PhysicsWorld2D::StillTogether(const Collider2D& a, const Collider2D& b) const {
    // Switched off counts as gone: switched on again, it enters anew.
    if (!TakesPart(&a) || !TakesPart(&b)) return false;
    if (!a.m_fixture || !b.m_fixture) return true;  // being remade on another body
    return b2TestOverlap(a.m_fixture->GetShape(), 0, b.m_fixture->GetShape(), 0,
                         a.m_fixture->GetBody()->GetTransform(), b.m_fixture->GetBody()->GetTransform());
}

void PhysicsWorld2D::Deliver() {
    // Handlers run with the world unlocked and may switch anything off; every call re-checks both
    // sides. Nothing a handler does adds to m_events (contacts begin only inside the step).
    for (size_t i = 0; i < m_events.size(); ++i) {
        DeliverTo(i, true);
        DeliverTo(i, false);
    }
    m_events.clear();
}

void PhysicsWorld2D::DeliverTo(size_t event, bool firstSide) {
    auto live = [&] { return TakesPart(m_events[event].a) && TakesPart(m_events[event].b); };
    if (!live()) return;
    Collider2D* self = firstSide ? m_events[event].a : m_events[event].b;
    GameObject* objects[2] = {&self->gameObject(), nullptr};
    if (Rigidbody2D* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0])
        objects[1] = &rb->gameObject();
    for (GameObject* obj : objects) {
        if (!obj) continue;
        // By index: a handler may add components.
        for (size_t k = 0; k < obj->Components().size(); ++k) {
            if (!live()) return;
            Component& c = *obj->Components()[k];
            if (!c.IsActiveAndEnabled()) continue;
            c.OnTriggerEnter2D(firstSide ? *m_events[event].b : *m_events[event].a);
        }
    }
}

// --- Queries ---------------------------------------------------------------------------------------

bool PhysicsWorld2D::InSync(const Collider2D& c) {
    const Transform& t = c.transform();
    auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
    return c.m_inSync && c.m_fixture && c.m_syncedStamp == t.ChangeStamp() &&
           same(c.m_syncedOffset, c.Offset()) && same(c.m_syncedSize, c.LocalSize());
}

Collider2D* PhysicsWorld2D::OverlapCircle(Vector2 point, float radius, uint32_t layerMask) const {
    Collider2D* found = nullptr;
    OverlapCircles(point, radius, {&layerMask, 1}, {&found, 1});
    return found;
}

void PhysicsWorld2D::OverlapCircles(Vector2 point, float radius, std::span<const uint32_t> masks,
                                    std::span<Collider2D*> found) const {
    const size_t n = std::min(masks.size(), found.size());
    uint32_t wanted = 0;
    for (size_t i = 0; i < n; ++i) {
        found[i] = nullptr;
        wanted |= masks[i];
    }
    // Tested against the objects' transforms as they are now, so a collider code moved since the last
    // step is found where it is, not where the simulation last saw it. The band index names the
    // candidates among the colliders nothing touched since they were filed; every touched one is
    // tested directly. Each candidate is tested for the masks it could still win, so every answer is
    // the first match in registration order.
    auto takes = [&](size_t i, uint32_t bit, const Collider2D* c) {
        return (masks[i] & bit) && (!found[i] || c->m_index < found[i]->m_index);
    };
    auto consider = [&](Collider2D* c) {
        const int layer = c->gameObject().Layer();
        if (layer < 0 || layer >= Layer::kCount) return;
        const uint32_t bit = 1u << layer;
        if (!(wanted & bit)) return;
        bool any = false;
        for (size_t i = 0; i < n && !any; ++i) any = takes(i, bit, c);
        if (!any || !TakesPart(c) || !c->OverlapsCircle(point, radius)) return;
        for (size_t i = 0; i < n; ++i)
            if (takes(i, bit, c)) found[i] = c;
    };
    m_quiet.Query({point.x - radius, point.y - radius, point.x + radius, point.y + radius}, consider);
    for (Collider2D* c : m_touched) consider(c);
}

void PhysicsWorld2D::CollidersNear(BandIndex::Box box, uint32_t layerMask, std::vector<Collider2D*>& out) const {
    out.clear();
    auto consider = [&](Collider2D* c) {
        const int layer = c->gameObject().Layer();
        if (layer < 0 || layer >= Layer::kCount || !(layerMask & (1u << layer)) || !TakesPart(c)) return;
        out.push_back(c);
    };
    m_quiet.Query(box, consider);
    for (Collider2D* c : m_touched) {
        const BandIndex::Box b = BoundsOf(c->CurrentBox());
        if (b.minX <= box.maxX && b.maxX >= box.minX && b.minY <= box.maxY && b.maxY >= box.minY) consider(c);
    }
    std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) { return a->m_index < b->m_index; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool PhysicsWorld2D::NeedsSync(const Collider2D& c) const {
    const Transform& t = c.transform();
    if (ResolvedRigidbody(c) != c.m_rigidbody) return true;
    const Rigidbody2D* rb = c.m_rigidbody;
    bool on = c.IsActiveAndEnabled() && !c.gameObject().IsDestroyed();
    if (rb && !BodyTakesPart(*rb)) on = false;
    if (!on) return c.m_inSync || c.m_takesPart || (c.m_hiddenBody && c.m_hiddenBody->IsEnabled());
    Vector3 p = t.Position();
    const Vector2 origin = rb ? rb->m_syncedPosition : Vector2{p.x, p.y};
    if (!rb && (origin != c.m_syncedPosition ||
                (!c.m_onStill && (!c.m_hiddenBody || !c.m_hiddenBody->IsEnabled() || c.m_hiddenMoving))))
        return true;
    if (!InSync(c) || origin != c.m_syncedOrigin) return true;
    if (!c.m_takesPart || c.m_layer != c.gameObject().Layer() || c.m_matrixVersion != m_matrixVersion)
        return true;
    return c.m_fixture->IsSensor() != c.m_isTrigger;
}

bool PhysicsWorld2D::OnStillBody(const Collider2D& c) {
    return c.m_fixture && (c.m_onStill || (c.m_rigidbody && c.m_rigidbody->m_onStill));
}

int PhysicsWorld2D::UnnoticedChanges() const {
    int n = 0;
    for (const Collider2D* c : m_colliders)
        if (!c->m_touched && NeedsSync(*c)) ++n;
    return n;
}

}  // namespace engine

// Box2D times every step and every island of it for a profile we never read: on a tall tower those
// clock reads came to a sixth of the whole frame. The library's calls bind to these definitions
// instead (they are exported from the executable, which comes first in the dynamic lookup), so its
// profile reads zero and the clock is left alone. They live in this file because the static
// library's linker only takes files something in the game asks for.
#if defined(__linux__) || defined(__APPLE__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
#else
b2Timer::b2Timer() {}  // the header gives the timer no fields on other systems (the browser build)
#endif
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
