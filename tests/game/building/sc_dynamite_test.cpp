/*
 * Tests ceiling lights that fall when shot or blasted, and dynamite charges that a manager arms by
 * floor and that blast that floor when their countdown ends. Each fixture loads a small world,
 * keeps raw pointers to the objects built there, and then steps frames, so the expectations depend
 * on elapsed time at 60 frames per second. The charge tests follow one path: arming, warnings that
 * lower a counter, then a blast that logs a line, spawns effects, knocks down the lights and kills
 * enemies.
 */
#include "game/building/sc_dynamite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_light.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"
#include "support/fixture.h"

namespace {

using engine::BodyType2D;
using engine::GameObject;
using game::Sc_Dynamite;
using game::Sc_Light;

/// A pair of ceiling lights: the two "fallen" pictures first (switched off), then the lights on
/// static bodies.
struct Pair {
    // Child order matters: 0 and 1 are the left and right fallen pictures, 2 and 3 the hanging
    // lights. Removing a light therefore never shifts a picture's index.
    GameObject* root;
    Sc_Light* left;
    Sc_Light* right;
};

// Call it while a world is loading. The fallen pictures must be created before the lights, since
// the tests find them by child index, and the tags tell left from right.
Pair MakePair(engine::World& w) {
    GameObject& root = w.CreateObject("Lights");
    w.CreateObject("FallenL", &root).SetActive(false);
    w.CreateObject("FallenR", &root).SetActive(false);
    Sc_Light* lights[2];
    for (int i = 0; i < 2; ++i) {
        GameObject& l = w.CreateObject(i ? "LightR" : "LightL", &root);
        l.SetTag(i ? "LightR" : "LightL");
        l.AddComponent<engine::Rigidbody2D>(BodyType2D::Static);
        l.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.3f, 0.3f}, engine::Vector2{}, true);
        lights[i] = &l.AddComponent<Sc_Light>();
    }
    return {&root, lights[0], lights[1]};
}

// A fall is read from the picture's own active flag, so it can still be checked once the light
// object is gone.
bool Fallen(const Pair& p, int child) {
    return p.root->transform().GetChild(child)->gameObject().ActiveSelf();
}

class LightTest : public ::testing::Test {
protected:
    testing_support::EngineFixture f;
};

TEST_F(LightTest, AShotLightFallsOnceAndIsRemovedAfterOneAndAHalfSeconds) {
    Pair p{};
    f.Load([&](engine::World& w) { p = MakePair(w); });
    GameObject* right = &p.right->gameObject();
    EXPECT_TRUE(p.right->Shot());
    EXPECT_EQ(right->GetComponent<engine::Rigidbody2D>()->BodyType(), BodyType2D::Dynamic);
    // Only the picture on the shot light's side appears: the right light switches on child 1 and
    // leaves child 0 off.
    EXPECT_TRUE(Fallen(p, 1));
    EXPECT_FALSE(Fallen(p, 0));
    // Already falling: a second bullet is spent on it but changes nothing.
    p.root->transform().GetChild(1)->gameObject().SetActive(false);
    // The picture was just switched off by hand, so a second fall would show by switching it on
    // again.
    EXPECT_FALSE(p.right->Shot());
    EXPECT_FALSE(Fallen(p, 1));
    const float y = right->transform().Position().y;
    f.Frames(60);
    EXPECT_LT(right->transform().Position().y, y) << "it drops under gravity";
    // A blast half a second later starts its removal again; the first one still takes it.
    p.right->KnockDown(1);
    // 60 + 28 = 88 frames is about 1.47 s after the shot, just short of 1.5 s. Four more make 92,
    // about 1.53 s. A removal counted afresh from the knock-down would not come before frame 150.
    f.Frames(28);
    EXPECT_FALSE(right->IsDestroyed());
    f.Frames(4);
    // Two pictures and the left light remain of the four children.
    EXPECT_EQ(p.root->transform().ChildCount(), 3);
    EXPECT_FALSE(p.left->gameObject().IsDestroyed());
}

/// Two charges on floor 2 and one on floor 5, the first with its bundle and a pair of lights; an
/// agent who never runs; enemies on floor 2 (one of them on a staircase) and on floor 3.
class DynamiteTest : public ::testing::Test {
protected:
    // Everything is wired inside the load callback, and the pointers are kept for the test bodies.
    void SetUp() override {
        f.Load([&](engine::World& w) {
            GameObject& agentObject = w.CreateObject("Agent");
            agent = &agentObject.AddComponent<game::Sc_Player>();
            agent->SetEnabled(false);
            auto& enemies = w.CreateObject("Enemies").AddComponent<game::Sc_EnemyManager>();
            for (int i = 0; i < 3; ++i) {
                GameObject& o = w.CreateObject("Enemy" + std::to_string(i));
                game::Sc_Enemy& e = o.AddComponent<game::Sc_Enemy>();
                e.SetEnabled(false);
                // Enemies 0 and 1 stand on floor 2 and enemy 2 on floor 3. Only enemy 1 is on a
                // staircase, so each way of surviving the blast has its own enemy.
                e._Floor = i == 2 ? 3 : 2;
                e._Step = i == 1;
                (i == 2 ? enemies.Enemy2 : enemies.Enemy1).push_back(&o);
                gunmen.push_back(&e);
            }
            // Blast effects carry this tag, which is how Effects() finds them.
            const engine::Template& fire =
                w.AddTemplate("Explosion", [](GameObject& r) { r.SetTag("Explosion"); });
            pair = MakePair(w);
            manager = &w.CreateObject("Dynamite").AddComponent<game::Sc_DynamiteManager>();
            for (int i = 0; i < 3; ++i) {
                GameObject& o = w.CreateObject("Charge" + std::to_string(i));
                o.transform().SetPosition({static_cast<float>(i), -3, 0});
                Sc_Dynamite& d = o.AddComponent<Sc_Dynamite>();
                d._Fire = &fire;
                d._Player = agent;
                d._enemyManager = &enemies;
                charges.push_back(&d);
                manager->_dynamites.push_back(&d);
            }
            // Only charge 0 gets a bundle and lights. The others leave these fields unset, so the
            // tests also cover a charge without them.
            charges[0]->_dynamite = &w.CreateObject("Bundle", &charges[0]->gameObject());
            charges[0]->_LightLeft = &pair.left->gameObject();
            charges[0]->_LightRight = &pair.right->gameObject();
            // Runs parallel to _dynamites: entry i is the floor of charge i, so both lists need
            // the same order and length.
            manager->_Floors = {2, 2, 5};
        });
    }
    // Counts log entries equal to the whole line, not ones that merely contain it.
    int Count(std::string_view line) {
        const auto all = f.e.GetLog().All();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }
    // Destroyed objects may still be listed in the world, so they are left out of the count.
    int Effects() {
        int n = 0;
        for (const auto& o : f.e.GetWorld().Objects()) n += o->CompareTag("Explosion") && !o->IsDestroyed();
        return n;
    }
    // Adding 0.5 rounds to the nearest frame, so a product such as 0.95 * 60 landing a hair under
    // 57 still gives 57 frames.
    void Seconds(double s) { f.Frames(static_cast<int>(s * 60 + 0.5)); }

    testing_support::EngineFixture f;
    game::Sc_Player* agent = nullptr;
    game::Sc_DynamiteManager* manager = nullptr;
    std::vector<Sc_Dynamite*> charges;
    std::vector<game::Sc_Enemy*> gunmen;
    Pair pair{};
};

TEST_F(DynamiteTest, ArmedASecondAfterArrivalItGoesOffAtFourPointNineAndClearsTheFloor) {
    agent->_Floor = 2;
    manager->CheckFloor(2);
    // One line for each charge on floor 2; the charge on floor 5 is not armed.
    EXPECT_EQ(Count("_dynamites  2"), 2);
    Seconds(0.95);
    // At 0.95 s the one-second delay after arrival is still running, so the counter is untouched.
    EXPECT_EQ(charges[0]->counter2, 3);
    // Warnings 0.6, 1.9 and 3.2 s after arming.
    Seconds(0.7);
    // Checked at 1.65 s, just after the warning at 1 + 0.6 s. The next two checks, at 2.95 s and
    // 4.75 s, follow the warnings at 2.9 s and 4.2 s.
    EXPECT_EQ(charges[0]->counter2, 2);
    Seconds(1.3);
    EXPECT_EQ(charges[0]->counter2, 1);
    agent->_Floor = 3;  // he got away
    Seconds(1.8);
    EXPECT_EQ(charges[0]->counter2, 0);
    EXPECT_EQ(Count("Boooom"), 0);
    Seconds(0.2);  // 4.95 s
    EXPECT_EQ(Count("Boooom"), 2);
    EXPECT_EQ(Effects(), 3) << "two for the first charge, one for the charge drawn without a bundle";
    EXPECT_TRUE(Fallen(pair, 0));
    EXPECT_TRUE(Fallen(pair, 1));
    EXPECT_EQ(gunmen[0]->_State, game::Sc_Enemy::ItemState::Die);
    EXPECT_NE(gunmen[1]->_State, game::Sc_Enemy::ItemState::Die) << "the staircase shelters him";
    EXPECT_NE(gunmen[2]->_State, game::Sc_Enemy::ItemState::Die) << "another floor";
    EXPECT_EQ(manager->_dynamites[0], nullptr);
    EXPECT_EQ(manager->_dynamites[1], nullptr);
    EXPECT_NE(manager->_dynamites[2], nullptr);
    // Now 6.0 s after arrival, 1.1 s after the blast: the effects have gone, while the lights take
    // 1.5 s, until 6.4 s.
    Seconds(1.05);
    EXPECT_EQ(Effects(), 0);
    Seconds(0.5);
    EXPECT_EQ(pair.root->transform().ChildCount(), 2) << "both lights removed";
    // Back on the floor later: the charges are gone and nothing is armed.
    manager->CheckFloor(2);
    Seconds(5);
    EXPECT_EQ(Count("Boooom"), 2);
}

TEST_F(DynamiteTest, ArmedTwiceItRunsTwoCountdownsOnTheSameCountersAndGoesOffSooner) {
    charges[2]->SetDynamite(5);
    Seconds(1);
    charges[2]->SetDynamite(5);
    // The first countdown ticks at 0.3 and 2.1 s, the second at 1.3 s: the third tick is the last.
    Seconds(1.05);
    // This is 2.05 s after the first arming, just before the tick at 2.1 s; the next step reaches
    // 2.15 s.
    EXPECT_EQ(Count("Boooom"), 0);
    Seconds(0.1);
    EXPECT_EQ(Count("Boooom"), 1);
    // The manager's entry is checked one frame after the blast, which leaves time for the charge's
    // removal to take effect.
    f.Frames(1);
    EXPECT_EQ(manager->_dynamites[2], nullptr) << "gone after its one blast";
}

// The light's 1.5 s removal runs out within the 1.6 s step, after which the charge's reference to
// it reads as null. The blast must still go off and knock down the remaining light.
TEST_F(DynamiteTest, ALightShotDownAndRemovedBeforeTheBlastIsSimplyMissing) {
    pair.left->Shot();
    Seconds(1.6);
    EXPECT_EQ(charges[0]->_LightLeft, nullptr);
    charges[0]->SetDynamite(2);
    Seconds(4);
    EXPECT_EQ(Count("Boooom"), 1);
    EXPECT_TRUE(Fallen(pair, 1));
}

}  // namespace
