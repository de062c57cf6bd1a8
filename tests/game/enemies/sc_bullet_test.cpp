// Bullets on a bare floor with the agent at x 0: the bounded flight against a thin wall, the pools,
// the enemies' and the boss's bullets against every posture of the agent, and the agent's bullet
// against stand-ins for an enemy, the boss and a pair of lights.

#include "game/enemies/sc_bullet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/building/sc_light.h"
#include "game/enemies/bullet_targets.h"
#include "support/fight_rig.h"

namespace {

using engine::GameObject;
using engine::Layer;
using engine::Vector2;
using game::Sc_Player;
using testing_support::FightRig;

/// A shooter's pool of real bullets of `prefab`, its muzzle at `at`.
GameObject& Pool(engine::World& w, const char* prefab, Vector2 at, int size = 2) {
    // The name carries the prefab so that the pools can be told apart in a scene. The bullets
    // start from the pool's own position, so moving the pool moves the muzzle.
    GameObject& pool = w.CreateObject(std::string("Pool_") + prefab);
    pool.transform().SetPosition({at.x, at.y, 0});
    pool.AddComponent<engine::Pool>(prefab, size);
    return pool;
}

// The box is centred on y 0 and is 20 high, so one wall meets shots fired at y 5, far above the
// agent, as well as those near the floor.
GameObject& Wall(engine::World& w, float x, float width) {
    GameObject& o = w.CreateObject("Wall");
    o.SetTag("WallBullet");
    o.SetLayer(Layer::Wall);
    o.transform().SetPosition({x, 0, 0});
    o.AddComponent<engine::BoxCollider2D>(Vector2{width, 20});  // solid, as the level's walls are
    return o;
}

// Switches an idle bullet on and returns its T, but does not launch it: the caller still has to
// call SetStart. The result is null when the pool lends nothing or the bullet has no T.
template <typename T>
T* Fire(GameObject& pool) {
    GameObject* b = engine::TakeFromPool(&pool);
    if (!b) return nullptr;
    b->SetActive(true);
    return b->GetComponent<T>();
}

// The wall is ten times thinner than one step of 0.2, so the test depends on the flight checking
// the stretch it crosses and not just where it lands.
TEST(BulletTest, AtAnySpeedItMovesAtMostAFifthOfAUnitAStepAndStopsAtAThinWall) {
    GameObject* pool = nullptr;
    FightRig r([&](engine::World& w, FightRig&) {
        pool = &Pool(w, "bullet_agent", {-3, 5});
        Wall(w, 3, 0.02f);
    });
    auto* b = Fire<game::Sc_Bullet>(*pool);
    ASSERT_NE(b, nullptr);
    b->sp = 1000;
    // False sends the bullet towards growing x, from the muzzle at -3 to the wall at 3; the enemy
    // tests below pass true to fly left.
    b->SetStart(false, "Jump");
    EXPECT_EQ(b->transform().Parent(), nullptr);
    float last = b->transform().Position().x;
    EXPECT_EQ(last, -3);
    int steps = 0;
    // The way is 6 units long, about 30 steps of 0.2, so 100 steps are ample. The limit turns a
    // missed wall into a failed check instead of an endless loop.
    while (b->gameObject().ActiveSelf() && steps < 100) {
        r.Steps(1);
        ++steps;
        const float x = b->transform().Position().x;
        // The small allowance covers float rounding in the difference of two positions.
        EXPECT_LE(x - last, game::BulletFlight::kMaxStep + 1e-5f);
        last = x;
    }
    EXPECT_FALSE(b->gameObject().ActiveSelf()) << "went through the wall";
    // The wall's far face is at 3.01, so 3.2 leaves room for less than one further step.
    EXPECT_LT(last, 3.2f);
    EXPECT_EQ(b->transform().Parent(), &pool->transform());
    EXPECT_EQ(b->transform().SiblingIndex(), 1) << "back as the pool's last child";
    EXPECT_EQ(pool->transform().ChildCount(), 2);
}

// This pool has no Pool component, just three children that are switched off, which shows that
// lending goes by child order and the active flag.
TEST(BulletTest, APoolLaidOutByHandLendsItsFirstIdleChildAndTakesItBackLast) {
    FightRig r([](engine::World& w, FightRig&) {
        GameObject& pool = w.CreateObject("HandPool");
        for (const char* name : {"A", "B", "C"}) w.CreateObject(name, &pool).SetActive(false);
    });
    GameObject* pool = r.world().FindByPath("HandPool");
    GameObject* a = engine::TakeFromPool(pool);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "A");
    a->SetActive(true);
    EXPECT_EQ(engine::TakeFromPool(pool)->Name(), "B");
    engine::ReturnToPool(*a, &pool->transform());
    EXPECT_FALSE(a->ActiveSelf());
    // Giving A back moves it behind the others, so the order becomes B, C, A and A sits at index
    // 2.
    EXPECT_EQ(pool->transform().GetChild(2), &a->transform());
    EXPECT_EQ(engine::TakeFromPool(nullptr), nullptr);
}

// --- Enemy and boss bullets against the agent ------------------------------------------------------

enum class Shooter { Enemy, Boss };

// One row of the posture table: who fires, the posture word given to SetStart, the state PutAgent
// gives the agent, and whether the shot must hit.
struct PostureCase {
    Shooter shooter;
    const char* posture;
    const char* agent;  // "stands", "crouches", "jumps", "invisible", "dead", "on stairs"
    bool hits;
};

// Writes the flags directly instead of playing the moves. "stands" matches no branch and leaves
// him as the rig made him, and so would a misspelt word.
void PutAgent(Sc_Player& p, const std::string& how) {
    if (how == "crouches") p.sit = true;
    if (how == "jumps") p.jump = true;
    if (how == "invisible") p.Invisible = true;
    if (how == "dead") p._Death = true;
    if (how == "on stairs") p.stateStep = "UP";
}

TEST(BulletTest, EnemyAndBossBulletsHitOrPassByTheAgentsPosture) {
    using S = Shooter;
    // The posture words differ by shooter: an enemy's high shot is "Stand", the boss's is "Jump",
    // and a boss shot marked "Stand" passes even a standing agent. High shots miss a crouching
    // agent and "Sit" shots miss a jumping one. A dead agent is passed by the enemy's bullet but
    // still struck by the boss's.
    const PostureCase cases[] = {
        {S::Enemy, "Stand", "stands", true},   {S::Enemy, "Stand", "crouches", false},
        {S::Enemy, "Stand", "jumps", true},    {S::Enemy, "Sit", "stands", true},
        {S::Enemy, "Sit", "crouches", true},   {S::Enemy, "Sit", "jumps", false},
        {S::Boss, "Jump", "stands", true},     {S::Boss, "Jump", "crouches", false},
        {S::Boss, "Jump", "jumps", true},      {S::Boss, "Sit", "stands", true},
        {S::Boss, "Sit", "crouches", true},    {S::Boss, "Sit", "jumps", false},
        {S::Boss, "Stand", "stands", false},   {S::Enemy, "Stand", "invisible", false},
        {S::Enemy, "Stand", "dead", false},    {S::Enemy, "Sit", "on stairs", false},
        {S::Boss, "Jump", "invisible", false}, {S::Boss, "Jump", "on stairs", false},
        {S::Boss, "Jump", "dead", true},
    };
    for (const PostureCase& c : cases) {
        SCOPED_TRACE(std::string(c.shooter == S::Enemy ? "enemy " : "boss ") + c.posture + ", agent " +
                     c.agent);
        GameObject* pool = nullptr;
        FightRig r([&](engine::World& w, FightRig&) {
            // The muzzle is the same for each row, so the outcome turns on the posture word and
            // the agent's flags, not on where the shot was fired from.
            pool = &Pool(w, c.shooter == S::Enemy ? "bullet_enemy" : "bullet_boss", {3, 0.5f});
        });
        r.manager->Move = false;  // the stick and the scripted moves leave his flags alone
        PutAgent(*r.p, c.agent);
        // Both bullet types derive from BulletFlight, so the checks after the launch can be
        // shared.
        game::BulletFlight* flight = nullptr;
        if (c.shooter == S::Enemy) {
            auto* b = Fire<game::Sc_BulletEnemy>(*pool);
            ASSERT_NE(b, nullptr);
            // The third argument is the shooter's number, which the bullet keeps in _enemy; the
            // boss's SetStart has no such argument.
            b->SetStart(true, c.posture, 7);
            EXPECT_EQ(b->_enemy, 7);
            flight = b;
        } else {
            auto* b = Fire<game::Sc_BulletBoss>(*pool);
            ASSERT_NE(b, nullptr);
            b->SetStart(true, c.posture);
            flight = b;
        }
        r.Seconds(1);
        // No wall stands in this scene, so a bullet that misses is still active after the second,
        // while a hit has put it back in its pool.
        EXPECT_EQ(!flight->gameObject().ActiveSelf(), c.hits);
        // In the "dead" rows _Death was set without a reason, so "Bullet" can appear here just
        // when the shot itself was counted.
        EXPECT_EQ(r.p->whyDie == "Bullet", c.hits) << "no shield: a hit is a death";
        if (!c.hits) {
            EXPECT_LT(flight->transform().Position().x, -1) << "flies on past him";
        } else {
            EXPECT_EQ(flight->transform().Parent(), &pool->transform());
        }
    }
}

TEST(BulletTest, EnemyAndBossBulletsStopAtAWall) {
    for (const char* prefab : {"bullet_enemy", "bullet_boss"}) {
        SCOPED_TRACE(prefab);
        GameObject* pool = nullptr;
        FightRig r([&](engine::World& w, FightRig&) {
            // At y 5 the bullet flies high above the agent, which leaves the wall as the thing
            // that stops it.
            pool = &Pool(w, prefab, {3, 5});
            Wall(w, 1, 0.3f);
        });
        GameObject* b = engine::TakeFromPool(pool);
        b->SetActive(true);
        // Each lookup yields null when the prefab carries the other type, so the launch that fits
        // is the one that runs.
        if (auto* e = b->GetComponent<game::Sc_BulletEnemy>()) e->SetStart(true, "Stand", 1);
        if (auto* boss = b->GetComponent<game::Sc_BulletBoss>()) boss->SetStart(true, "Jump");
        r.Seconds(1);
        EXPECT_FALSE(b->ActiveSelf());
        // The bullet comes from the right and the wall spans x 0.85 to 1.15, so a position above
        // 0.8 means it did not come out on the left.
        EXPECT_GT(b->transform().Position().x, 0.8f);
    }
}

// --- The agent's bullet against enemies, the boss and lights ---------------------------------------

/// Stand-in for an enemy or the boss: notes what the bullet asked and takes the hit when told to.
class FixtureTarget : public engine::Component,
                      public game::EnemyBulletTarget,
                      public game::BossBulletTarget {
public:
    // When false, the target notes the hit but leaves the bullet alone, as an enemy who has jumped
    // clear would.
    bool takesHit = true;
    std::vector<std::string> calls;

    void Death(GameObject& _bullet, engine::Transform* _bulletParent) override {
        calls.push_back("Death");
        // The target, not the bullet, hands the bullet back. Without this call it stays in flight.
        if (takesHit) engine::ReturnToPool(_bullet, _bulletParent);
    }
    void BulletPlayer(std::string_view state, bool _dir, float _x) override {
        // The sensor is 1.4 wide around x 2, so its near face is at 1.3, inside the window. The
        // body's face at 1.75 falls outside it and would be noted as "elsewhere".
        calls.push_back("BulletPlayer " + std::string(state) + (_dir ? " left" : " right") +
                        (_x > 1.0f && _x < 1.5f ? " at the box" : " elsewhere"));
    }
    void CheckHitBulletPlayer(GameObject& _bullet, std::string_view st,
                              engine::Transform* _pBullet) override {
        calls.push_back("CheckHitBulletPlayer " + std::string(st));
        if (takesHit) engine::ReturnToPool(_bullet, _pBullet);
    }
    void BoxBulletPlayer(std::string_view st) override {
        calls.push_back("BoxBulletPlayer " + std::string(st));
    }
};

/// A body tagged `bodyTag` at x 2 and its wider dodge sensor tagged `boxTag`, then a wall behind.
FightRig::Extra Target(FixtureTarget*& target, const char* bodyTag, const char* boxTag) {
    // The target pointer is captured by reference and filled while the rig builds its scene, so
    // the caller's variable must still be alive then and is usable once the rig exists.
    return [&target, bodyTag, boxTag](engine::World& w, FightRig&) {
        GameObject& body = FightRig::Box(w, "Target", bodyTag, Layer::Enemy, {2, 0.85f}, {0.5f, 1.7f});
        target = &body.AddComponent<FixtureTarget>();
        // The sensor is a child of the body and has no target component of its own; the calls it
        // triggers are noted by the body's FixtureTarget.
        FightRig::Box(w, "Box", boxTag, Layer::Enemy, {2, 0.85f}, {1.4f, 1.7f}, &body);
        Wall(w, 5, 0.3f);
    };
}

TEST(BulletTest, TheAgentsBulletAsksTheDodgeSensorFirstThenTheBody) {
    for (bool takesHit : {true, false}) {
        SCOPED_TRACE(takesHit ? "the hit counts" : "the enemy has jumped");
        FixtureTarget* enemy = nullptr;
        FightRig r(Target(enemy, "Enemy", "EnemyBox"));
        enemy->takesHit = takesHit;
        r.p->Fire();
        // At no more than 0.2 a step, eight steps cover at most 1.6 units: enough to meet the
        // body, too few to reach the wall at x 5.
        r.Steps(8);
        // A standing shot carries the word "Jump". The exact list also shows that a declined hit
        // is not asked about again while the bullet crosses the body.
        EXPECT_EQ(enemy->calls, (std::vector<std::string>{"BulletPlayer Jump right at the box", "Death"}));
        // Counted, the enemy gave it back; declined, it flew on to the wall, which did.
        EXPECT_EQ(r.Flying().size(), takesHit ? 0u : 1u);
        r.Seconds(1);
        EXPECT_TRUE(r.Flying().empty());
        // All three of the agent's bullets are back in the pool, whichever of the target and the
        // wall returned the last one.
        EXPECT_EQ(r.pool->transform().ChildCount(), 3);
    }
}

TEST(BulletTest, TheBossIsToldThePostureAndTheLogSaysIt) {
    for (bool crouched : {false, true}) {
        SCOPED_TRACE(crouched ? "fired crouched" : "fired standing");
        FixtureTarget* boss = nullptr;
        FightRig r(Target(boss, "Boss", "BossBox"));
        if (crouched) r.Crouch();
        r.p->Fire();
        r.Seconds(0.3);
        const std::string st = crouched ? "Sit" : "Jump";
        // The sensor's call comes before the body's, and both carry the posture of the shot: "Sit"
        // when crouched, "Jump" when standing.
        EXPECT_EQ(boss->calls,
                  (std::vector<std::string>{"BoxBulletPlayer " + st, "CheckHitBulletPlayer " + st}));
        EXPECT_TRUE(r.f.e.GetLog().Contains("Pbullet: " + st));
        EXPECT_TRUE(r.Flying().empty());
    }
}

/// A pair of lights at the height of a standing shot: children 0 and 1 show what a fallen left and
/// right light leave, then the lights themselves on static bodies.
FightRig::Extra LightPair(float x, const char* side) {
    return [x, side](engine::World& w, FightRig&) {
        GameObject& pair = w.CreateObject("Lights");
        pair.transform().SetPosition({x, 0, 0});
        // The two patches must be created before the light so that they take child indexes 0 and
        // 1.
        w.CreateObject("OutL", &pair).SetActive(false);
        w.CreateObject("OutR", &pair).SetActive(false);
        const std::string tag = std::string("Light") + side;
        GameObject& light = w.CreateObject(tag, &pair);
        light.SetTag(tag);
        light.SetLayer(Layer::Light);
        // The box is 0.3 high around y 0.95, so it spans 0.8 to 1.1.
        light.transform().SetPosition({x, 0.95f, 0});
        light.AddComponent<game::Sc_Light>();
        // The body hangs static until a shot turns it dynamic. With no gravity it then stays in
        // place, where a second shot can meet it.
        light.AddComponent<engine::Rigidbody2D>(engine::BodyType2D::Static).SetGravityScale(0);
        light.AddComponent<engine::BoxCollider2D>(Vector2{0.36f, 0.3f});
        Wall(w, 6, 0.3f);
    };
}

TEST(BulletTest, AShotLightFallsShowsItsSidesPatchSoundsOnceAndGoesAfterOneAndAHalfSeconds) {
    for (const char* side : {"L", "R"}) {
        SCOPED_TRACE(side);
        FightRig r(LightPair(2, side));
        GameObject* light = r.world().FindByPath(std::string("Lights/Light") + side);
        auto* body = light->GetComponent<engine::Rigidbody2D>();
        const bool left = std::string(side) == "L";
        const std::string path = std::string("Lights/Light") + side;
        r.p->Fire();
        // A result above 0 means the body turned dynamic within the 20 steps allowed.
        ASSERT_GT(r.StepsUntil([&] { return body->BodyType() == engine::BodyType2D::Dynamic; }, 20), 0);
        EXPECT_TRUE(r.Flying().empty()) << "a light stops the bullet";
        EXPECT_EQ(r.world().FindByPath("Lights/OutL")->ActiveSelf(), left);
        EXPECT_EQ(r.world().FindByPath("Lights/OutR")->ActiveSelf(), !left);
        EXPECT_EQ(r.Played("light"), 1);

        // Still hanging there (no gravity here) but already falling: spent, and nothing more happens.
        r.world().FindByPath(left ? "Lights/OutL" : "Lights/OutR")->SetActive(false);
        r.Seconds(0.3);
        r.p->Fire();
        r.Steps(10);  // 0.5 s after the first hit
        // Ten steps carry a bullet at most 2 units, well short of the wall at x 6, so it was the
        // spent light that stopped this one.
        EXPECT_TRUE(r.Flying().empty());
        // The patch was switched off by hand above, so a second fall would show by switching it on
        // again.
        EXPECT_FALSE(r.world().FindByPath(left ? "Lights/OutL" : "Lights/OutR")->ActiveSelf());
        EXPECT_EQ(r.Played("light"), 1);

        // At 50 steps a second, 1.5 s are 75 steps. The 0.3 s and the ten steps since the hit used
        // 25, which leaves 50, give or take one.
        EXPECT_NEAR(r.StepsUntil([&] { return r.world().FindByPath(path) == nullptr; }), 50, 1);
    }
}

}  // namespace
