#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "support/fixture.h"

namespace engine {
namespace {

struct Hit {
    std::string receiver;  // object name and component number, "Player#1"
    std::string other;     // the other collider's object
    std::string otherTag;
    bool worldLocked;
};

/// Writes down every trigger contact it is told about, and may act on it.
class Recorder final : public Component {
public:
    Recorder(std::vector<Hit>& log, int number, std::function<void(Recorder&, Collider2D&)> action = nullptr)
        : m_log(log), m_number(number), m_action(std::move(action)) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        m_log.push_back({gameObject().Name() + "#" + std::to_string(m_number), other.gameObject().Name(),
                         other.gameObject().Tag(), engine().Physics().IsLocked()});
        if (m_action) m_action(*this, other);
    }

private:
    std::vector<Hit>& m_log;
    int m_number;
    std::function<void(Recorder&, Collider2D&)> m_action;
};

GameObject& MakeTrigger(World& w, const char* name, const char* tag, Vector2 pos, Vector2 size, int layer) {
    GameObject& o = w.CreateObject(name);
    o.SetTag(tag);
    o.SetLayer(layer);
    o.transform().SetPosition(pos);
    o.AddComponent<BoxCollider2D>(size, Vector2{}, true);
    return o;
}

/// A dynamic body that gravity leaves alone, as characters in a test and bullets in the game are.
Rigidbody2D& Float(GameObject& o) {
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    return rb;
}

int Count(const std::vector<Hit>& log, const std::string& receiver) {
    int n = 0;
    for (const Hit& h : log) n += h.receiver == receiver;
    return n;
}

class TriggerTest : public ::testing::Test {
protected:
    void Steps(int n) {
        for (int i = 0; i < n; ++i) fx.e.RunFrame(GameTime::kFixedStep);
    }
    GameObject* Find(const char* path) { return fx.world().FindByPath(path); }

    testing_support::EngineFixture fx;
    std::vector<Hit> log;
};

// The player's root carries the body and two behaviours; the solid collider sits on a child. Every
// behaviour of both objects on the player's side hears of the zone, and the zone of the child's
// collider, once per entry, after the step.
TEST_F(TriggerTest, EnterIsDeliveredOncePerContactToEveryComponentOfBothSides) {
    fx.Load([this](World& w) {
        GameObject& player = w.CreateObject("Player");
        player.SetTag("Player");
        player.transform().SetPosition({-5, 0});
        Float(player);
        player.AddComponent<Recorder>(log, 1);
        player.AddComponent<Recorder>(log, 2);
        GameObject& body = w.CreateObject("Body", &player);
        body.SetTag("Player");
        body.SetLayer(Layer::Player);
        body.AddComponent<BoxCollider2D>(Vector2{1, 2});
        body.AddComponent<Recorder>(log, 1);
        MakeTrigger(w, "Zone", "Zone", {0, 0}, {2, 2}, Layer::EntryDoor).AddComponent<Recorder>(log, 1);
    });
    GameObject* player = Find("Player");
    Steps(5);
    EXPECT_TRUE(log.empty());

    player->transform().SetPosition({0, 0});
    Steps(3);
    ASSERT_EQ(log.size(), 4u);
    for (const char* r : {"Player#1", "Player#2", "Body#1"}) EXPECT_EQ(Count(log, r), 1) << r;
    for (const Hit& h : log) {
        EXPECT_FALSE(h.worldLocked);
        if (h.receiver == "Zone#1") {
            EXPECT_EQ(h.other, "Body");
            EXPECT_EQ(h.otherTag, "Player");
        } else {
            EXPECT_EQ(h.other, "Zone");
            EXPECT_EQ(h.otherTag, "Zone");
        }
    }

    Steps(30);  // staying inside is not news
    EXPECT_EQ(log.size(), 4u);

    player->transform().SetPosition({-5, 0});
    Steps(3);
    EXPECT_EQ(log.size(), 4u);
    player->transform().SetPosition({0, 0});
    Steps(3);
    EXPECT_EQ(log.size(), 8u);
    EXPECT_EQ(Count(log, "Zone#1"), 2);
}

// The world rebuilding a body's contacts (a change of body type) is not leaving and coming back;
// switching the collider off and on again is.
TEST_F(TriggerTest, ContactsRemadeByTheWorldAreNotNew) {
    fx.Load([this](World& w) {
        GameObject& player = MakeTrigger(w, "Player", "Player", {0, 0}, {1, 1}, Layer::Player);
        player.GetComponent<Collider2D>()->SetTrigger(false);
        Float(player);
        MakeTrigger(w, "Zone", "Zone", {0, 0}, {3, 3}, Layer::EntryDoor).AddComponent<Recorder>(log, 1);
    });
    Steps(3);
    ASSERT_EQ(log.size(), 1u);
    auto* rb = Find("Player")->GetComponent<Rigidbody2D>();
    for (BodyType2D type :
         {BodyType2D::Kinematic, BodyType2D::Dynamic, BodyType2D::Static, BodyType2D::Dynamic}) {
        rb->SetBodyType(type);
        Steps(5);
    }
    Find("Zone")->AddComponent<Rigidbody2D>(BodyType2D::Kinematic);  // the zone's shape moves body
    Steps(5);
    EXPECT_EQ(log.size(), 1u);

    Find("Player")->GetComponent<Collider2D>()->SetEnabled(false);
    Steps(3);
    Find("Player")->GetComponent<Collider2D>()->SetEnabled(true);
    Steps(3);
    EXPECT_EQ(log.size(), 2u);
}

/// Moves its object by code every physics step.
class Slide final : public Component {
public:
    explicit Slide(Vector2 velocity) : m_velocity(velocity) {}
    void FixedUpdate() override {
        transform().SetPosition(transform().Position() + Vector3(m_velocity * Time().fixedDeltaTime()));
    }

private:
    Vector2 m_velocity;
};

// The pairs the game relies on all report; two triggers that only code moves (no dynamic body on
// either side) cannot, as the colliders' documentation says.
TEST_F(TriggerTest, PairsTheGameUsesReport) {
    enum class Kind { DynamicBody, KinematicBody, ColliderOnly };
    struct Case {
        const char* name;
        Kind mover;  // starts left of the target and travels right into it
        bool moverIsTrigger;
        Kind target;
        bool reports;
    };
    const Case cases[] = {
        {"bullet into enemy trigger", Kind::DynamicBody, true, Kind::DynamicBody, true},
        {"bullet into wall trigger", Kind::DynamicBody, true, Kind::ColliderOnly, true},
        {"player into zone trigger", Kind::DynamicBody, false, Kind::ColliderOnly, true},
        {"zone moved by code onto resting player", Kind::ColliderOnly, true, Kind::DynamicBody, true},
        {"kinematic bullet into enemy trigger", Kind::KinematicBody, true, Kind::DynamicBody, true},
        {"zone moved by code into a wall trigger", Kind::ColliderOnly, true, Kind::ColliderOnly, false},
        {"kinematic bullet into wall trigger", Kind::KinematicBody, true, Kind::ColliderOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::EngineFixture local;
        std::vector<Hit> hits;
        local.Load([&](World& w) {
            GameObject& mover = MakeTrigger(w, "Mover", "Mover", {-3, 0}, {0.4f, 0.4f}, Layer::Bullet);
            mover.GetComponent<Collider2D>()->SetTrigger(c.moverIsTrigger);
            if (c.mover == Kind::DynamicBody) Float(mover).SetVelocity({10, 0});
            if (c.mover == Kind::KinematicBody)
                mover.AddComponent<Rigidbody2D>(BodyType2D::Kinematic).SetVelocity({10, 0});
            if (c.mover == Kind::ColliderOnly) mover.AddComponent<Slide>(Vector2{10, 0});
            GameObject& target = MakeTrigger(w, "Target", "Target", {0, 0}, {1, 2}, Layer::Enemy);
            if (c.target == Kind::DynamicBody) Float(target);
            target.AddComponent<Recorder>(hits, 1);
        });
        for (int i = 0; i < 30; ++i) local.e.RunFrame(GameTime::kFixedStep);
        EXPECT_EQ(hits.size(), c.reports ? 1u : 0u);
    }
}

// A character standing still falls asleep in Box2D; a trigger that appears where he stands, or that
// code moves onto him in one jump, still reports.
TEST_F(TriggerTest, TriggerAppearingOnRestingBodyReports) {
    struct Case {
        const char* name;
        std::function<void(GameObject& zone)> before;  // while the scene is built
        std::function<void(GameObject& zone)> change;  // once the player sleeps
    };
    const Case cases[] = {
        {"object switched on", [](GameObject& z) { z.SetActive(false); },
         [](GameObject& z) { z.SetActive(true); }},
        {"collider switched on", [](GameObject& z) { z.GetComponent<Collider2D>()->SetEnabled(false); },
         [](GameObject& z) { z.GetComponent<Collider2D>()->SetEnabled(true); }},
        {"collider switched off and on",
         [](GameObject& z) {
             z.transform().SetPosition({30, 1});
         },
         [](GameObject& z) {
             z.GetComponent<Collider2D>()->SetEnabled(false);
             z.world().engine().RunFrame(GameTime::kFixedStep);
             z.transform().SetPosition({0, 1});
             z.GetComponent<Collider2D>()->SetEnabled(true);
         }},
        {"moved onto him in a jump",
         [](GameObject& z) {
             z.transform().SetPosition({30, 1});
         },
         [](GameObject& z) {
             z.transform().SetPosition({0, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::EngineFixture local;
        std::vector<Hit> hits;
        local.Load([&](World& w) {
            GameObject& ground = w.CreateObject("Ground");
            ground.AddComponent<BoxCollider2D>(Vector2{40, 1});
            GameObject& player = MakeTrigger(w, "Player", "Player", {0, 1.015f}, {1, 1}, Layer::Player);
            player.GetComponent<Collider2D>()->SetTrigger(false);
            player.AddComponent<Rigidbody2D>();
            GameObject& zone = MakeTrigger(w, "Zone", "Zone", {0, 1}, {2, 2}, Layer::EntryDoor);
            zone.AddComponent<Recorder>(hits, 1);
            c.before(zone);
        });
        for (int i = 0; i < 60; ++i) local.e.RunFrame(GameTime::kFixedStep);
        ASSERT_FALSE(local.world().FindByPath("Player")->GetComponent<Rigidbody2D>()->IsAwake());
        ASSERT_TRUE(hits.empty());
        c.change(*local.world().FindByPath("Zone"));
        for (int i = 0; i < 3; ++i) local.e.RunFrame(GameTime::kFixedStep);
        EXPECT_EQ(hits.size(), 1u);
    }
}

// Handlers run after the step and may do anything to the objects involved; nothing more is delivered
// about an object a handler switched off, not even to the next component of the same object. One
// bullet overlaps two enemies at once; the first enemy behaviour told of it takes the bullet out.
TEST_F(TriggerTest, HandlersMaySwitchOffWhatLaterContactsInvolve) {
    struct Case {
        const char* name;
        std::function<void(Collider2D& bullet)> act;
    };
    const Case cases[] = {
        {"deactivates it", [](Collider2D& b) { b.gameObject().SetActive(false); }},
        {"destroys it", [](Collider2D& b) { b.gameObject().world().Destroy(b.gameObject()); }},
        {"disables its collider", [](Collider2D& b) { b.SetEnabled(false); }},
        {"disables its body", [](Collider2D& b) { b.attachedRigidbody()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::EngineFixture local;
        std::vector<Hit> hits;
        auto onHit = [&](Recorder&, Collider2D& other) {
            if (other.gameObject().CompareTag("Bullet")) c.act(other);
        };
        local.e.Physics().SetLayerCollision(Layer::Enemy, Layer::Enemy, false);  // the two overlap
        local.Load([&](World& w) {
            for (const char* name : {"EnemyA", "EnemyB"}) {
                GameObject& enemy = MakeTrigger(w, name, "Enemy", {0, 0}, {1, 2}, Layer::Enemy);
                Float(enemy);
                enemy.AddComponent<Recorder>(hits, 1, onHit);
                enemy.AddComponent<Recorder>(hits, 2);  // comes after the one that acts
            }
            GameObject& bullet = MakeTrigger(w, "Bullet", "Bullet", {-3, 0}, {0.3f, 0.1f}, Layer::Bullet);
            Float(bullet);
            bullet.AddComponent<Recorder>(hits, 1);
        });
        local.e.RunFrame(GameTime::kFixedStep);
        ASSERT_TRUE(hits.empty());
        local.world().FindByPath("Bullet")->transform().SetPosition({0, 0});  // into both at once
        for (int i = 0; i < 5; ++i) local.e.RunFrame(GameTime::kFixedStep);
        EXPECT_EQ(Count(hits, "EnemyA#1") + Count(hits, "EnemyB#1"), 1);
        EXPECT_EQ(Count(hits, "EnemyA#2") + Count(hits, "EnemyB#2"), 0);
        EXPECT_LE(Count(hits, "Bullet#1"), 1);
    }
}

// A handler may move and re-type bodies at once: the world is not inside its step.
TEST_F(TriggerTest, HandlerMayMoveBodies) {
    fx.Load([this](World& w) {
        GameObject& player = MakeTrigger(w, "Player", "Player", {-3, 0}, {1, 1}, Layer::Player);
        player.GetComponent<Collider2D>()->SetTrigger(false);
        Float(player).SetVelocity({5, 0});
        MakeTrigger(w, "Pit", "Zone", {0, 0}, {1, 1}, Layer::EntryDoor)
            .AddComponent<Recorder>(log, 1, [](Recorder&, Collider2D& other) {
                Rigidbody2D* rb = other.attachedRigidbody();
                rb->SetVelocity({0, 0});
                rb->SetGravityScale(1);
                other.transform().SetPosition({20, 10});
            });
    });
    Steps(40);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].worldLocked);
    Vector3 p = Find("Player")->transform().Position();
    EXPECT_NEAR(p.x, 20.0f, 1e-4f);
    EXPECT_LT(p.y, 9.5f);  // falling from where the handler put it
}

}  // namespace
}  // namespace engine
