#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/field_io.h"
#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace engine {
namespace {

constexpr float kSkin = 0.015f;  // Box2D keeps resting boxes this far apart

/// Runs a callback every physics step, the way game code moves things.
class StepHook final : public Component {
public:
    explicit StepHook(std::function<void(GameObject&)> fn) : m_fn(std::move(fn)) {}
    void FixedUpdate() override { m_fn(gameObject()); }

private:
    std::function<void(GameObject&)> m_fn;
};

GameObject& MakeBox(World& w, const char* name, Vector2 pos, Vector2 size, int layer = Layer::Default) {
    GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(pos);
    o.SetLayer(layer);
    o.AddComponent<BoxCollider2D>(size);
    return o;
}

GameObject& MakeBody(World& w, const char* name, Vector2 pos, Vector2 size, int layer = Layer::Player) {
    GameObject& o = MakeBox(w, name, pos, size, layer);
    o.AddComponent<Rigidbody2D>();
    return o;
}

float Y(GameObject* o) {
    return o->transform().Position().y;
}

std::string ReadField(Component& c, const char* name) {
    FieldReader r(name);
    c.Inspect(r);
    return r.Value();
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    void Steps(int n) {
        for (int i = 0; i < n; ++i) fx.e.RunFrame(GameTime::kFixedStep);  // one physics step each
    }
    GameObject* Find(const char* path) { return fx.world().FindByPath(path); }
    PhysicsWorld2D& physics() { return fx.e.Physics(); }

    testing_support::EngineFixture fx;
};

// A box dropped on the ground settles on its top, plus the skin, and stays there; a collider on a
// child belongs to the parent's body; a character turned about the vertical axis keeps its turn.
TEST_F(PhysicsWorldTest, DroppedBoxComesToRestOnGroundAndStays) {
    fx.Load([](World& w) {
        MakeBox(w, "Ground", {0, 0}, {20, 1}, Layer::Ground);  // top at 0.5
        GameObject& own = MakeBody(w, "Own", {-4, 3}, {1, 1});
        own.transform().SetEulerAngles({0, 180, 0});
        GameObject& parent = w.CreateObject("Parent");
        parent.transform().SetPosition({4, 5});
        parent.AddComponent<Rigidbody2D>();
        GameObject& feet = w.CreateObject("Feet", &parent);
        feet.transform().SetLocalPosition({0, -0.5f, 0});
        feet.AddComponent<BoxCollider2D>(Vector2{1, 1});
    });
    GameObject* own = Find("Own");
    GameObject* parent = Find("Parent");
    EXPECT_EQ(Find("Parent/Feet")->GetComponent<Collider2D>()->attachedRigidbody(),
              parent->GetComponent<Rigidbody2D>());

    Steps(150);
    EXPECT_NEAR(Y(own), 1.0f + kSkin, 0.003f);
    EXPECT_NEAR(Y(parent), 1.5f + kSkin, 0.003f);  // feet box centre 0.5 below the body
    EXPECT_NEAR(own->transform().Position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(own->transform().EulerAngles().y, 180.0f, 1e-3f);
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        ASSERT_NEAR(Y(own), 1.0f + kSkin, 0.003f) << "step " << i;
        ASSERT_NEAR(own->GetComponent<Rigidbody2D>()->Velocity().y, 0.0f, 0.05f);
    }
}

// A shape follows its collider's size and offset and the object's turn, also when they change
// after the shape was made.
TEST_F(PhysicsWorldTest, ShapeFollowsSizeOffsetAndTurn) {
    fx.Load([](World& w) {
        MakeBox(w, "Ground", {0, 0}, {2, 1}, Layer::Ground);
        GameObject& turned = MakeBody(w, "Turned", {4, 3}, {1, 1});
        turned.GetComponent<Collider2D>()->SetOffset({4, 0});
        turned.transform().SetEulerAngles({0, 180, 0});  // faces right: the box sits at x = 0
        MakeBody(w, "Beside", {-4, 3}, {1, 1});
    });
    Steps(1);
    Find("Ground")->GetComponent<BoxCollider2D>()->SetSize({10, 1});
    Steps(100);
    EXPECT_NEAR(Y(Find("Turned")), 1.0f + kSkin, 0.003f);
    EXPECT_NEAR(Y(Find("Beside")), 1.0f + kSkin, 0.003f);

    Find("Turned")->transform().SetEulerAngles({0, 0, 0});  // box swings round to x = 8, off the ground
    Steps(60);
    EXPECT_LT(Y(Find("Turned")), -1.0f);
}

// Things that must let a falling body through the ground, each against the same scene in which the
// body would otherwise land.
TEST_F(PhysicsWorldTest, GroundThatTakesNoPartLetsBodyFallThrough) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld2D&, GameObject& ground)> change;
    };
    const Case cases[] = {
        {"nothing (lands)", nullptr},
        {"layer pair off",
         [](PhysicsWorld2D& p, GameObject&) { p.SetLayerCollision(Layer::Player, Layer::Ground, false); }},
        {"collider disabled",
         [](PhysicsWorld2D&, GameObject& g) { g.GetComponent<Collider2D>()->SetEnabled(false); }},
        {"object inactive", [](PhysicsWorld2D&, GameObject& g) { g.SetActive(false); }},
        {"object destroyed", [](PhysicsWorld2D&, GameObject& g) { g.world().Destroy(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::EngineFixture local;
        local.Load([](World& w) {
            MakeBox(w, "Ground", {0, 0}, {4, 1}, Layer::Ground);
            MakeBody(w, "Body", {0, 1.2f}, {1, 1});
        });
        for (int i = 0; i < 60; ++i) local.e.RunFrame(GameTime::kFixedStep);  // resting on the ground
        GameObject* body = local.world().FindByPath("Body");
        ASSERT_NEAR(Y(body), 1.0f + kSkin, 0.003f);
        if (c.change) c.change(local.e.Physics(), *local.world().FindByPath("Ground"));
        for (int i = 0; i < 60; ++i) local.e.RunFrame(GameTime::kFixedStep);
        if (c.change)
            EXPECT_LT(Y(body), -1.0f);
        else
            EXPECT_NEAR(Y(body), 1.0f + kSkin, 0.003f);
    }
}

// Objects go in whatever order the frame frees them — a body before the colliders below it, a
// collider whose body is on its child — and a scene load takes the rest; nothing is left behind in
// Box2D and nothing dangles.
TEST_F(PhysicsWorldTest, DestroyedObjectsLeaveNothingBehind) {
    auto character = [](World& w, const char* name, Vector2 pos) {
        GameObject& root = w.CreateObject(name);
        root.transform().SetPosition(pos);
        root.AddComponent<Rigidbody2D>();
        GameObject& hitbox = w.CreateObject("Hitbox", &root);
        hitbox.AddComponent<BoxCollider2D>(Vector2{1, 1}, Vector2{}, true);
        w.CreateObject("Feet", &hitbox).AddComponent<BoxCollider2D>(Vector2{1, 0.2f});
        return &root;
    };
    fx.Load([&](World& w) {
        MakeBox(w, "Ground", {0, 0}, {20, 1}, Layer::Ground);
        character(w, "A", {-3, 2});
        character(w, "B", {3, 2});
        GameObject& holder = MakeBox(w, "Holder", {0, 5}, {1, 1});  // collider above a child's body
        w.CreateObject("Carried", &holder).AddComponent<Rigidbody2D>();
    });
    Steps(10);
    EXPECT_EQ(physics().ColliderCount(), 6);
    EXPECT_EQ(physics().BodyCount(), 4);  // ground, holder: the still shapes' one; A, B, Carried: their own

    fx.world().Destroy(*Find("A"));
    fx.world().Destroy(*Find("B/Hitbox"));  // B's body stays, its colliders go
    fx.world().Destroy(*Find("Holder"));
    Steps(2);
    EXPECT_EQ(physics().ColliderCount(), 1);
    EXPECT_EQ(physics().BodyCount(), 2);

    fx.e.Scenes().Register("Empty", [](Engine&) {});
    fx.e.LoadScene("Empty");
    Steps(2);
    EXPECT_EQ(physics().ColliderCount(), 0);
    EXPECT_EQ(physics().BodyCount(), 0);
}

TEST_F(PhysicsWorldTest, LayerMatrixIsSymmetricAndNamesRoundTrip) {
    physics().SetLayerCollision(Layer::Bullet, Layer::Money, false);
    EXPECT_FALSE(physics().LayersCollide(Layer::Money, Layer::Bullet));
    EXPECT_TRUE(physics().LayersCollide(Layer::Bullet, Layer::Enemy));
    for (int layer = 0; layer <= Layer::Wall; ++layer) EXPECT_EQ(NameToLayer(LayerToName(layer)), layer);
    EXPECT_EQ(NameToLayer("ElevatorJump"), Layer::ElevatorJump);
    EXPECT_EQ(NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask(Layer::Ground, Layer::Elevator), (1u << 1) | (1u << 2));
    EXPECT_EQ(LayerMaskFromNames({"Ground", "Elevator", "Nope"}), LayerMask(Layer::Ground, Layer::Elevator));
}

// The agent standing on an elevator cabin that code moves at walking speed rides it from the first
// step: no gap opens (going down he sets off with the cabin rather than falling after it), he is
// never thrown upwards, and he stops with it.
TEST_F(PhysicsWorldTest, BodyRidesColliderMovedByCode) {
    for (float speed : {-2.5f, -3.0f, 2.5f}) {
        SCOPED_TRACE(speed);
        testing_support::EngineFixture local;
        bool moving = false;
        local.Load([&](World& w) {
            GameObject& cabin = MakeBox(w, "Cabin", {0, 0}, {3, 0.2f}, Layer::Elevator);  // top at 0.1
            cabin.AddComponent<StepHook>([&moving, speed](GameObject& o) {
                if (moving)
                    o.transform().SetPosition(o.transform().Position() + Vector3{0, speed * 0.02f, 0});
            });
            MakeBody(w, "Agent", {0, 0.6f + kSkin}, {0.8f, 1.0f});
        });
        GameObject* cabin = local.world().FindByPath("Cabin");
        GameObject* agent = local.world().FindByPath("Agent");
        auto* rb = agent->GetComponent<Rigidbody2D>();
        auto gap = [&] { return (Y(agent) - 0.5f) - (Y(cabin) + 0.1f); };
        for (int i = 0; i < 40; ++i) local.e.RunFrame(GameTime::kFixedStep);  // long enough to fall asleep
        moving = true;
        for (int i = 0; i < 100; ++i) {
            local.e.RunFrame(GameTime::kFixedStep);
            ASSERT_NEAR(gap(), kSkin, 0.005f) << "step " << i;
            ASSERT_NEAR(rb->Velocity().y, speed, 0.25f) << "step " << i;
        }
        EXPECT_NEAR(Y(cabin), speed * 2.0f, 1e-3f);  // the cabin itself is exactly where code put it
        moving = false;
        for (int i = 0; i < 20; ++i) {
            local.e.RunFrame(GameTime::kFixedStep);
            ASSERT_NEAR(gap(), kSkin, 0.005f) << "after stop, step " << i;
            ASSERT_LE(rb->Velocity().y, std::max(speed, 0.0f) + 0.1f) << "after stop, step " << i;
        }
        EXPECT_NEAR(rb->Velocity().y, 0.0f, 0.05f);
    }
}

// Shapes without a body that stay put are one body to the simulation, however many; each one that
// code moves, resizes, or switches off and moves takes a body of its own, and holds up what lands
// on it where it now is.
TEST_F(PhysicsWorldTest, StillShapesShareOneBodyUntilCodeChangesOne) {
    fx.Load([](World& w) {
        for (int i = 0; i < 30; ++i)
            MakeBox(w, "Slab", {4.0f * static_cast<float>(i), 0}, {3, 1}, Layer::Ground);
        MakeBox(w, "Zone", {0, 2}, {1, 1}).GetComponent<Collider2D>()->SetTrigger(true);
    });
    Steps(2);
    EXPECT_EQ(physics().BodyCount(), 1);
    auto slab = [&](int i) { return fx.world().FindObjectsOfType<BoxCollider2D>()[static_cast<size_t>(i)]; };
    Collider2D* moved = slab(3);
    Collider2D* resized = slab(5);
    Collider2D* parked = slab(7);
    struct Change {
        const char* what;
        std::function<void()> apply;
        Collider2D* shape;
        int bodies;
    };
    const Change changes[] = {
        {"moved by code",
         [&] {
             moved->transform().SetPosition({12, -0.3f});
         },
         moved, 2},
        {"resized",
         [&] {
             static_cast<BoxCollider2D*>(resized)->SetSize({3, 2});
         },
         resized, 3},
        {"switched off", [&] { parked->SetEnabled(false); }, nullptr, 3},
        {"moved while off, then on",
         [&] {
             parked->transform().SetPosition({28, -5});
             parked->SetEnabled(true);
         },
         parked, 4},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        Steps(1);
        EXPECT_EQ(physics().BodyCount(), c.bodies);
        EXPECT_EQ(physics().UnnoticedChanges(), 0);
        if (!c.shape) continue;
        // A box dropped onto it comes to rest on its top, wherever code put it.
        const OrientedBox box = c.shape->CurrentBox();
        GameObject& crate =
            MakeBody(fx.world(), "Crate", {box.center.x, box.center.y + box.halfExtents.y + 2}, {0.5f, 0.5f});
        Steps(120);
        EXPECT_NEAR(Y(&crate), box.center.y + box.halfExtents.y + 0.25f + kSkin, 0.01f);
        fx.world().Destroy(crate);
        Steps(1);
    }
    EXPECT_EQ(physics().OverlapCircle({28, 0}, 0.1f, LayerMask(Layer::Ground)),
              nullptr);  // gone from where it was
}

// Static bodies nobody moves (the lights) are shapes of the still body too. One made dynamic
// falls from rest at the next step and lands; one moved by code holds up what lands on it where it
// now is; one switched off lets things through and holds them again once back on.
TEST_F(PhysicsWorldTest, StaticBodiesJoinTheStillBodyUntilMovedOrRetyped) {
    fx.Load([](World& w) {
        MakeBox(w, "Ground", {0, 0}, {60, 1}, Layer::Ground);
        for (int i = 0; i < 3; ++i) {
            GameObject& light = w.CreateObject("Light" + std::to_string(i));
            light.transform().SetPosition({10.0f * static_cast<float>(i), 5});
            light.AddComponent<Rigidbody2D>(BodyType2D::Static);
            GameObject& shade =
                MakeBox(w, "Shade", {10.0f * static_cast<float>(i), 5}, {2, 0.5f}, Layer::Ground);
            shade.transform().SetParent(&light.transform());
        }
    });
    Steps(2);
    EXPECT_EQ(physics().BodyCount(), 1);
    auto* falling = Find("Light0")->GetComponent<Rigidbody2D>();
    falling->SetVelocity({0, 3});  // a static body has no speed to keep
    falling->SetBodyType(BodyType2D::Dynamic);
    Steps(1);
    EXPECT_EQ(physics().BodyCount(), 2);
    EXPECT_LT(Y(Find("Light0")), 5.0f);  // it set off downwards from rest
    Steps(120);
    EXPECT_NEAR(Y(Find("Light0")), 0.5f + 0.25f + kSkin, 0.01f);
    EXPECT_EQ(Find("Light0/Shade")->GetComponent<Collider2D>()->attachedRigidbody(), falling);

    auto dropOnto = [&](float x, float top) {
        GameObject& crate = MakeBody(fx.world(), "Crate", {x, top + 2}, {0.5f, 0.5f});
        Steps(120);
        const float y = Y(&crate);
        fx.world().Destroy(crate);
        Steps(1);
        return y - (top + 0.25f + kSkin);
    };
    Find("Light1")->transform().SetPosition({10, 3});
    Steps(1);
    EXPECT_EQ(physics().BodyCount(), 3);
    EXPECT_NEAR(dropOnto(10, 3.25f), 0.0f, 0.01f);

    auto* off = Find("Light2")->GetComponent<Rigidbody2D>();
    off->SetEnabled(false);
    EXPECT_LT(dropOnto(20, 5.25f), -3.0f);  // fell through to the ground
    off->SetEnabled(true);
    EXPECT_NEAR(dropOnto(20, 5.25f), 0.0f, 0.01f);
    EXPECT_EQ(physics().BodyCount(), 3);  // still one of the still body's shapes
    EXPECT_EQ(physics().UnnoticedChanges(), 0);
}

// Code that places a body each step (a scripted walk) must not let gravity build up speed in it; a
// falling body that code only pushes sideways keeps falling.
TEST_F(PhysicsWorldTest, BodyPlacedByCodeEachStep) {
    struct Case {
        const char* name;
        bool setY;
        float startY;
    };
    for (Case c :
         {Case{"onto the ground, touching", true, 1.0f},
          Case{"onto the ground, at rest height", true, 1.015f}, Case{"just above the ground", true, 1.1f},
          Case{"sideways only, in the air", false, 30.0f}}) {
        SCOPED_TRACE(c.name);
        testing_support::EngineFixture local;
        local.Load([&](World& w) {
            MakeBox(w, "Ground", {0, 0}, {40, 1}, Layer::Ground);
            GameObject& agent = MakeBody(w, "Agent", {-5, c.startY}, {1, 1});
            agent.AddComponent<StepHook>([c](GameObject& o) {
                Vector3 p = o.transform().Position();
                o.transform().SetPosition({p.x + 0.04f, c.setY ? c.startY : p.y, p.z});
            });
        });
        GameObject* agent = local.world().FindByPath("Agent");
        auto* rb = agent->GetComponent<Rigidbody2D>();
        for (int i = 0; i < 100; ++i) local.e.RunFrame(GameTime::kFixedStep);
        if (c.setY) {
            EXPECT_NEAR(rb->Velocity().y, 0.0f, 9.81f * 0.02f + 1e-3f);  // at most one step's worth
            EXPECT_NEAR(Y(agent), c.startY, 0.02f);
        } else {
            EXPECT_NEAR(rb->Velocity().y, -9.81f * 2.0f, 0.5f);  // two seconds of free fall
            EXPECT_NEAR(rb->Velocity().x, 0.0f, 1e-4f);
        }
        EXPECT_NEAR(agent->transform().Position().x, -5.0f + 100 * 0.04f, 1e-3f);
    }
}

TEST_F(PhysicsWorldTest, BodyTypeSwitchedMidFall) {
    fx.Load([](World& w) {
        MakeBox(w, "Ground", {0, 0}, {4, 1}, Layer::Ground);
        MakeBody(w, "Body", {0, 10}, {1, 1});
    });
    GameObject* body = Find("Body");
    auto* rb = body->GetComponent<Rigidbody2D>();
    Steps(25);
    ASSERT_LT(rb->Velocity().y, -3.0f);
    rb->SetBodyType(BodyType2D::Static);
    EXPECT_EQ(ReadField(*rb, "bodyType"), "Static");
    const float held = Y(body);
    Steps(30);
    EXPECT_FLOAT_EQ(Y(body), held);
    EXPECT_EQ(rb->Velocity(), Vector2{});

    rb->SetBodyType(BodyType2D::Dynamic);
    Steps(10);
    EXPECT_LT(Y(body), held - 0.05f);
    EXPECT_LT(rb->Velocity().y, -1.0f);
    Steps(150);
    EXPECT_NEAR(Y(body), 1.0f + kSkin, 0.003f);
}

// The circle query sees triggers, honours the mask, skips what takes no part, and looks at where
// objects are now, without waiting for a step; it takes nothing from the heap.
TEST_F(PhysicsWorldTest, OverlapCircle) {
    fx.Load([](World& w) {
        MakeBox(w, "Ground", {0, 0}, {4, 1}, Layer::Ground);
        MakeBox(w, "Door", {10, 0}, {1, 2}, Layer::EntryDoor).GetComponent<Collider2D>()->SetTrigger(true);
        MakeBox(w, "Off", {20, 0}, {1, 1}, Layer::Ground).GetComponent<Collider2D>()->SetEnabled(false);
        MakeBox(w, "Hidden", {30, 0}, {1, 1}, Layer::Ground).SetActive(false);
        GameObject& rotated = MakeBox(w, "Rotated", {40, 0}, {4, 0.2f}, Layer::Wall);
        rotated.transform().SetEulerAngles({0, 0, 90});  // now 0.2 wide, 4 tall
    });
    Steps(2);
    auto* ground = Find("Ground")->GetComponent<Collider2D>();
    auto* door = Find("Door")->GetComponent<Collider2D>();
    auto* rotated = Find("Rotated")->GetComponent<Collider2D>();
    const uint32_t all = kAllLayers;
    struct Query {
        Vector2 point;
        float radius;
        uint32_t mask;
        Collider2D* expected;
    };
    const Query queries[] = {
        {{0, 0.7f}, 0.25f, LayerMask(Layer::Ground), ground},    // circle reaches the top edge
        {{0, 0.8f}, 0.25f, LayerMask(Layer::Ground), nullptr},   // just above it
        {{2.1f, 0.6f}, 0.15f, all, ground},                      // near the corner, inside the radius
        {{2.12f, 0.62f}, 0.15f, all, nullptr},                   // diagonal distance 0.17
        {{0, 0}, 0.1f, LayerMask(Layer::Wall), nullptr},         // masked out
        {{10, 0.9f}, 0.05f, LayerMask(Layer::EntryDoor), door},  // trigger
        {{20, 0}, 0.5f, all, nullptr},                           // disabled collider
        {{30, 0}, 0.5f, all, nullptr},                           // inactive object
        {{40, 1.8f}, 0.05f, all, rotated},
        {{41, 0}, 0.5f, all, nullptr},
    };
    for (const Query& q : queries)
        EXPECT_EQ(physics().OverlapCircle(q.point, q.radius, q.mask), q.expected)
            << q.point.x << "," << q.point.y;

    Find("Ground")->transform().SetPosition({0, 50});
    EXPECT_EQ(physics().OverlapCircle({0, 50}, 0.1f, all), ground);
    EXPECT_EQ(physics().OverlapCircle({0, 0}, 0.1f, all), nullptr);

    uint64_t before = testing_support::AllocationCount();
    for (int i = 0; i < 100; ++i) physics().OverlapCircle({static_cast<float>(i), 0}, 0.3f, all);
    EXPECT_EQ(testing_support::AllocationCount(), before);
}

// Several masks asked at one circle give each mask's own answer: the first match in registration
// order, quiet and touched colliders alike, with nothing taken from the heap.
TEST_F(PhysicsWorldTest, OverlapCirclesAnswersEachMaskAsItsOwnQueryWould) {
    fx.Load([](World& w) {
        MakeBox(w, "Mover", {5, 0}, {1, 1}, Layer::Ground);  // registered first, moved below
        MakeBox(w, "Floor", {0, 0}, {4, 1}, Layer::Ground);
        MakeBox(w, "Cabin", {0, 0}, {1, 1}, Layer::Elevator);
        MakeBox(w, "Floor2", {0, 0}, {2, 1}, Layer::Ground);
        MakeBox(w, "Door", {0.5f, 0}, {1, 2}, Layer::EntryDoor).GetComponent<Collider2D>()->SetTrigger(true);
    });
    Steps(2);
    const uint32_t masks[] = {LayerMask(Layer::Ground), LayerMask(Layer::Elevator),
                              LayerMask(Layer::Ground) | LayerMask(Layer::Elevator),
                              LayerMask(Layer::StairUp), LayerMask(Layer::EntryDoor), kAllLayers};
    auto same = [&](Vector2 p, const char* when) {
        Collider2D* found[std::size(masks)];
        physics().OverlapCircles(p, 0.3f, masks, found);
        for (size_t i = 0; i < std::size(masks); ++i)
            EXPECT_EQ(found[i], physics().OverlapCircle(p, 0.3f, masks[i])) << when << ", mask " << i;
    };
    same({0, 0.4f}, "quiet");
    same({1.8f, 0.4f}, "only the wide floor");
    same({9, 0}, "nothing");
    Find("Mover")->transform().SetPosition({0, 0});  // touched, and first in registration order
    same({0, 0.4f}, "touched");
    Collider2D* found[std::size(masks)];
    physics().OverlapCircles({0, 0.4f}, 0.3f, masks, found);
    EXPECT_EQ(found[0], Find("Mover")->GetComponent<Collider2D>());
    EXPECT_EQ(found[1], Find("Cabin")->GetComponent<Collider2D>());
    EXPECT_EQ(found[3], nullptr);

    uint64_t before = testing_support::AllocationCount();
    for (int i = 0; i < 100; ++i) physics().OverlapCircles({static_cast<float>(i) * 0.1f, 0}, 0.3f, masks, found);
    EXPECT_EQ(testing_support::AllocationCount(), before);
}

// A row's candidates hold every collider a circle along the row could find: "some candidate
// overlaps" answers as OverlapCircle does at each point, before the first step (nothing filed yet),
// once quiet, and with one moved since; colliders that take no part or are on other layers are not
// candidates at all.
TEST_F(PhysicsWorldTest, CollidersNearARowAnswerAsTheRowsCirclesWould) {
    fx.Load([](World& w) {
        MakeBox(w, "Left", {-4, 0}, {3, 1}, Layer::Ground);
        MakeBox(w, "Right", {3, 0}, {2, 1}, Layer::Ground);
        MakeBox(w, "Tilted", {0, 0.2f}, {1, 0.2f}, Layer::Ground).transform().SetEulerAngles({0, 0, 30});
        MakeBox(w, "Above", {0, 3}, {20, 1}, Layer::Ground);
        MakeBox(w, "Cabin", {6, 0}, {1, 1}, Layer::Elevator);
        MakeBox(w, "Off", {1.5f, 0}, {1, 1}, Layer::Ground).GetComponent<Collider2D>()->SetEnabled(false);
        MakeBox(w, "Mover", {20, 0}, {1, 1}, Layer::Ground);
    });
    const uint32_t ground = LayerMask(Layer::Ground);
    constexpr float y = 0.45f, r = 0.04f;
    std::vector<Collider2D*> near;
    auto row = [&](const char* when) {
        physics().CollidersNear({-8 - 2 * r, y - 2 * r, 8 + 2 * r, y + 2 * r}, ground, near);
        int wrong = 0, solid = 0;
        float firstWrong = 0;
        for (float x = -8; x <= 8; x += 0.05f) {
            const bool any = std::any_of(near.begin(), near.end(),
                                         [&](const Collider2D* c) { return c->OverlapsCircle({x, y}, r); });
            solid += any;
            if (any != (physics().OverlapCircle({x, y}, r, ground) != nullptr) && wrong++ == 0) firstWrong = x;
        }
        EXPECT_EQ(wrong, 0) << when << ", first at x " << firstWrong;
        EXPECT_GT(solid, 0) << when;
        std::vector<std::string> names;
        for (const Collider2D* c : near) names.push_back(c->gameObject().Name());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(row("before the first step"), (Names{"Left", "Right", "Tilted"}));
    Steps(2);
    EXPECT_EQ(row("quiet"), (Names{"Left", "Right", "Tilted"}));
    Find("Mover")->transform().SetPosition({1.5f, 0});
    EXPECT_EQ(row("moved, not yet stepped"), (Names{"Left", "Right", "Tilted", "Mover"}));
}

// The body a collider belongs to follows every change that can give it another: a body added
// above it, an object above it re-parented under another body or out from under all of them, and
// a move that leaves its parents as they were. Queries go by the same answer.
TEST_F(PhysicsWorldTest, AttachedRigidbodyFollowsBodiesAndParentsAbove) {
    fx.Load([](World& w) {
        GameObject& top = w.CreateObject("Top");
        GameObject& mid = w.CreateObject("Mid", &top);
        GameObject& leaf = w.CreateObject("Leaf", &mid);
        leaf.SetLayer(Layer::Ground);
        leaf.AddComponent<BoxCollider2D>(Vector2{1, 1});
        GameObject& carrier = w.CreateObject("Carrier");
        carrier.transform().SetPosition({10, 0});
        carrier.AddComponent<Rigidbody2D>(BodyType2D::Static);
    });
    GameObject* top = Find("Top");
    GameObject* mid = Find("Top/Mid");
    Collider2D* leaf = Find("Top/Mid/Leaf")->GetComponent<Collider2D>();
    GameObject* carrier = Find("Carrier");
    auto* carried = carrier->GetComponent<Rigidbody2D>();
    EXPECT_EQ(leaf->attachedRigidbody(), nullptr);
    Steps(1);

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<Rigidbody2D*()> owner;
    };
    const Change changes[] = {
        {"body added two levels up", [&] { top->AddComponent<Rigidbody2D>(BodyType2D::Static); },
         [&] { return top->GetComponent<Rigidbody2D>(); }},
        {"moved", [&] { top->transform().SetPosition({0, 2}); }, [&] { return top->GetComponent<Rigidbody2D>(); }},
        {"parent re-parented under another body", [&] { mid->transform().SetParent(&carrier->transform()); },
         [&] { return carried; }},
        {"parent re-parented out", [&] { mid->transform().SetParent(nullptr); }, [] { return nullptr; }},
        {"parent back under the first", [&] { mid->transform().SetParent(&top->transform()); },
         [&] { return top->GetComponent<Rigidbody2D>(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(leaf->attachedRigidbody(), c.owner());
        Steps(2);
        EXPECT_EQ(leaf->attachedRigidbody(), c.owner());
        EXPECT_EQ(physics().UnnoticedChanges(), 0);
    }
    // Under the carrier again, its body switched off takes the leaf out of queries.
    mid->transform().SetParent(&carrier->transform());
    const Vector3 at = leaf->transform().Position();
    ASSERT_NE(physics().OverlapCircle({at.x, at.y}, 0.1f, LayerMask(Layer::Ground)), nullptr);
    carried->SetEnabled(false);
    EXPECT_EQ(physics().OverlapCircle({at.x, at.y}, 0.1f, LayerMask(Layer::Ground)), nullptr);
}

// Queries far up and down a tall world: boxes whose heights share a bucket of the index are told
// apart, a wall taller than the whole index is found anywhere along it, and a box that moved and
// went quiet again is found only where it now is.
TEST_F(PhysicsWorldTest, OverlapCircleAcrossATallWorld) {
    const float ring = BandIndex::kBandHeight * BandIndex::kBuckets;
    fx.Load([ring](World& w) {
        MakeBox(w, "Low", {0, 0}, {1, 1}, Layer::Ground);
        MakeBox(w, "High", {0, ring}, {1, 1}, Layer::Ground);  // same bucket as Low
        MakeBox(w, "Wall", {10, 0}, {1, 3 * ring}, Layer::Wall);
        MakeBox(w, "Mover", {20, 0}, {1, 1}, Layer::Ground);
    });
    Steps(2);
    auto at = [&](Vector2 p) {
        Collider2D* c = physics().OverlapCircle(p, 0.1f);
        return c ? c->gameObject().Name() : std::string("none");
    };
    struct Query {
        Vector2 point;
        const char* expected;
    };
    const Query queries[] = {
        {{0, 0}, "Low"},
        {{0, ring}, "High"},
        {{0, 2 * ring}, "none"},
        {{0, -ring}, "none"},
        {{10, 0}, "Wall"},
        {{10, 1.4f * ring}, "Wall"},
        {{10, -1.4f * ring}, "Wall"},
        {{10, 1.6f * ring}, "none"},
    };
    for (const Query& q : queries) EXPECT_EQ(at(q.point), q.expected) << q.point.y;

    Find("Mover")->transform().SetPosition({20, 2 * ring + 0.3f});
    Steps(3);
    EXPECT_EQ(physics().TouchedCount(), 0);
    EXPECT_EQ(at({20, 0}), "none");
    EXPECT_EQ(at({20, 2 * ring + 0.3f}), "Mover");
}

// A cabin that stops at every band of a tall, crowded tower files itself there each time without
// taking from the heap, even in bands whose share of the index was exactly full.
TEST_F(PhysicsWorldTest, ACabinStoppingInCrowdedBandsTakesNothingFromTheHeap) {
    constexpr int kCrowdedBands = 40, kPerBand = 32;
    const float band = BandIndex::kBandHeight;
    fx.Load([&](World& w) {
        for (int b = 0; b < kCrowdedBands; ++b)
            for (int i = 0; i < kPerBand; ++i)
                MakeBox(w, "Slab", {2.0f * static_cast<float>(i), band * (static_cast<float>(b) + 0.5f)},
                        {1, 0.2f}, Layer::Ground);
        MakeBox(w, "Cabin", {-10, band * 200.5f}, {1, 0.2f}, Layer::Elevator);
    });
    Steps(2);
    Transform& cabin = Find("Cabin")->transform();
    auto rideTo = [&](float y) {
        cabin.SetPosition({-10, y});
        Steps(2);  // there, then stopped and filed
    };
    rideTo(band * 199.5f);  // its first move makes its own body, away from the crowd
    const uint64_t before = testing_support::AllocationCount();
    for (int b = 198; b >= 0; --b) rideTo(band * (static_cast<float>(b) + 0.5f));
    EXPECT_EQ(testing_support::AllocationCount(), before);
    EXPECT_EQ(physics().OverlapCircle({-10, band * 0.5f}, 0.05f), Find("Cabin")->GetComponent<Collider2D>());
}

// A step looks only at colliders something touched; every kind of change to a quiet one still
// reaches the simulation, and queries see it before the next step.
TEST_F(PhysicsWorldTest, QuietCollidersAreSkippedButNoChangeGoesUnnoticed) {
    fx.Load([](World& w) {
        MakeBox(w, "Ground", {0, 0}, {40, 1}, Layer::Ground);
        GameObject& shelf = w.CreateObject("Shelf");
        shelf.transform().SetPosition({10, 3});
        GameObject& board = MakeBox(w, "Board", {10, 3}, {2, 0.5f}, Layer::Ground);
        board.transform().SetParent(&shelf.transform());
        MakeBody(w, "Crate", {-10, 3}, {1, 1});
    });
    Steps(120);  // the crate settles and sleeps
    ASSERT_EQ(physics().TouchedCount(), 0);
    ASSERT_EQ(physics().UnnoticedChanges(), 0);

    GameObject* ground = Find("Ground");
    GameObject* board = Find("Shelf/Board");
    auto* boardBox = board->GetComponent<BoxCollider2D>();
    struct Change {
        const char* what;
        std::function<void()> apply;
        Vector2 probe;  // where the query should now find (or no longer find) the board
        bool found;
    };
    const Change changes[] = {
        {"parent moved",
         [&] {
             Find("Shelf")->transform().SetPosition({20, 3});
         },
         {20, 3},
         true},
        {"resized",
         [&] {
             boardBox->SetSize({6, 0.5f});
         },
         {22.5f, 3},
         true},
        {"offset by field",
         [&] {
             std::string error;
             ASSERT_TRUE(WriteField(*boardBox, "offset", nlohmann::json::array({0, 2}), error)) << error;
         },
         {20, 5},
         true},
        {"layer", [&] { board->SetLayer(Layer::Wall); }, {20, 5}, false},
        {"layer back", [&] { board->SetLayer(Layer::Ground); }, {20, 5}, true},
        {"disabled", [&] { boardBox->SetEnabled(false); }, {20, 5}, false},
        {"enabled", [&] { boardBox->SetEnabled(true); }, {20, 5}, true},
        {"parent inactive", [&] { Find("Shelf")->SetActive(false); }, {20, 5}, false},
        {"parent active", [&] { Find("Shelf")->SetActive(true); }, {20, 5}, true},
        {"trigger", [&] { boardBox->SetTrigger(true); }, {20, 5}, true},
        {"unparented and moved",
         [&] {
             board->transform().SetParent(nullptr);
             board->transform().SetPosition({30, 3});
         },
         {30, 5},
         true},
        {"given to the crate's body",
         [&] { board->transform().SetParent(&Find("Crate")->transform()); },
         {30, 5},
         true},
        {"body switched off",
         [&] { Find("Crate")->GetComponent<Rigidbody2D>()->SetEnabled(false); },
         {30, 5},
         false},
        {"body switched on",
         [&] { Find("Crate")->GetComponent<Rigidbody2D>()->SetEnabled(true); },
         {30, 5},
         true},
        {"matrix", [&] { physics().SetLayerCollision(Layer::Wall, Layer::EntryDoor, false); }, {30, 5}, true},
        {"destroyed", [&] { fx.world().Destroy(*board); }, {30, 5}, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(physics().UnnoticedChanges(), 0);
        Collider2D* hit = physics().OverlapCircle(c.probe, 0.1f, LayerMask(Layer::Ground));
        EXPECT_EQ(hit != nullptr && hit != ground->GetComponent<Collider2D>(), c.found);
        Steps(3);
        EXPECT_EQ(physics().UnnoticedChanges(), 0);
        EXPECT_LT(physics().TouchedCount(), physics().ColliderCount());
    }
    // The ground saw none of it: nothing touched it, and it still holds the crate.
    EXPECT_NEAR(Y(Find("Crate")), 0.5f + 0.5f + kSkin, 0.01f);
}

// Once the scene has warmed up, a physics step with bodies falling, landing and triggers sweeping
// through them takes nothing from the heap.
// Bodies nothing touched are not looked at by the step; each way of touching one still reaches the
// simulation: its parent moved by code, the body itself switched off and on, its object destroyed.
TEST_F(PhysicsWorldTest, QuietBodiesAreSkippedButEveryChangeReachesTheSimulation) {
    GameObject* shelf = nullptr;
    GameObject* box = nullptr;
    fx.Load([&](World& w) {
        GameObject& holder = w.CreateObject("Holder");
        shelf = &MakeBox(w, "Shelf", {0, 0}, {2, 1}, Layer::Ground);
        shelf->transform().SetParent(&holder.transform());
        shelf->AddComponent<Rigidbody2D>(engine::BodyType2D::Static);
        box = &MakeBody(w, "Box", {10, 3}, {1, 1});
    });
    Steps(120);  // the box has fallen away; the shelf has been quiet for two seconds
    // Moved with its parent, under the falling box: the box lands on it.
    Find("Holder")->transform().SetPosition({10, Y(box) - 3, 0});
    Steps(60);
    EXPECT_NEAR(Y(box), Y(shelf) + 1 + kSkin, 0.02f);
    // Switched off, the box falls through; back on where it now is, under the box again.
    shelf->GetComponent<Rigidbody2D>()->SetEnabled(false);
    Steps(40);
    const float fallen = Y(box);
    EXPECT_LT(fallen, Y(shelf) - 1);
    Find("Holder")->transform().SetPosition({10, fallen - 3, 0});
    shelf->GetComponent<Rigidbody2D>()->SetEnabled(true);
    Steps(60);
    EXPECT_NEAR(Y(box), Y(shelf) + 1 + kSkin, 0.02f);
    // Destroyed, the shelf holds nothing up any more.
    const float resting = Y(box);
    fx.world().Destroy(*shelf);
    Steps(40);
    EXPECT_LT(Y(box), resting - 2);
}

TEST_F(PhysicsWorldTest, SteadyStepDoesNotAllocate) {
    fx.Load([](World& w) {
        MakeBox(w, "Ground", {0, 0}, {30, 1}, Layer::Ground);
        for (int i = 0; i < 20; ++i) MakeBody(w, "Box", {-10.0f + i, 3.0f + 0.3f * i}, {0.8f, 0.8f});
        for (int i = 0; i < 5; ++i) {
            GameObject& zone = MakeBox(w, "Zone", {-10.0f + 4 * i, 1.5f}, {1, 3}, Layer::EntryDoor);
            zone.GetComponent<Collider2D>()->SetTrigger(true);
        }
    });
    auto zones = fx.world().FindObjectsOfType<BoxCollider2D>();
    int step = 0;
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i, ++step) {
            for (BoxCollider2D* c : zones)
                if (c->IsTrigger()) {
                    Vector3 p = c->transform().Position();
                    c->transform().SetPosition({p.x + (step / 50 % 2 ? -0.05f : 0.05f), p.y, 0});
                }
            physics().Step(GameTime::kFixedStep);
        }
    };
    run(400);
    uint64_t before = testing_support::AllocationCount();
    run(200);
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace engine

// The library's own step binds to the game's silent timers: if it read the clock again (a linker
// change, a library built to call its timers directly), its profile would show the time spent.
TEST(Box2dTimers, TheLibrarysStepNoLongerReadsTheClock) {
    b2World world({0, -10});
    b2BodyDef def;
    def.type = b2_dynamicBody;
    for (int i = 0; i < 50; ++i) {
        def.position.Set(float(i), 0);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.4f, 0.4f);
        body->CreateFixture(&box, 1);
    }
    for (int i = 0; i < 20; ++i) world.Step(0.02f, 8, 3);
    const b2Profile& profile = world.GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_EQ(profile.broadphase, 0.0f);
}
