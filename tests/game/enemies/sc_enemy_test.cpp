/*
 * Steps a gunman through a small engine world and checks how he fires, dodges, walks, dies and
 * leaves play, then measures the gunmen's and the boss's drawn art. The gunman tests share a
 * fixture: Build makes a fresh scene and sends him out, Ready makes him look and fixes his firing
 * odds, and the test then writes fields of agent, referee or gunman and lets time pass with
 * Seconds or Until. Build has to come first, since the object pointers are null before it. Shots
 * are read from a recording gun and rewards from the referee. The art tests pose each animation at
 * sampled times instead and compare the extents.
 */
#include "game/enemies/sc_enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/pool.h"
#include "engine/scene/prefab.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_pose.h"
#include "game/enemies/enemy_gun.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"
#include "game/rules/level_tables.h"
#include "game/scenes/game_components.h"
#include "support/agent_skeleton.h"
#include "support/fake_referee.h"
#include "support/fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::Sc_Enemy;
using State = Sc_Enemy::ItemState;

// The names have to match the strings the tests compare with currentAnimation, such as "sit-fire"
// for a crouched shot.
std::shared_ptr<const engine::SkeletonData> GunmanTestSkeleton() {
    return testing_support::StandInSkeleton("gunman", {{"idle", 1},
                                                       {"walk", 1},
                                                       {"jump", 1},
                                                       {"sit", 1},
                                                       {"attack", 0.3},
                                                       {"sit-fire", 0.3},
                                                       {"death", 1}});
}

// What one Shoot call was given. The pool's height is noted at that moment because the gunman is
// expected to move the pool to muzzle height for the shot, so reading it later could show another
// shot's height.
struct Shot {
    bool dir;
    std::string st;
    int enemy;
    float muzzleY;
};

class RecordingGun final : public game::EnemyGun {
public:
    void Shoot(GameObject& pool, bool dir, std::string_view st, int enemy) override {
        // The posture arrives as a view, whose text need not outlive the call, so it is copied
        // into a string.
        shots.push_back({dir, std::string(st), enemy, pool.transform().LocalPosition().y});
    }
    std::vector<Shot> shots;
};

/// One gunman at (2, 0) facing left, with his skeleton, three body boxes and a bullet pool of two,
/// a stand-in referee, an enemy manager, and an agent who never runs (his object
/// stays off) at (-1, 0): the same height, so the gunman sees him once he looks.
class EnemyTest : public ::testing::Test {
protected:
    // May be called again within a test, as the loops do: the store, the referee and the scene are
    // then set up anew, and the pointers lead to the new objects.
    void Build(int level = 1) {
        // Written ahead of SetStart, which picks the gunman's rule row by this value.
        f.e.Store().SetInt("Level", level);
        referee = {};
        f.Load([&](engine::World& w) {
            GameObject& agentObject = w.CreateObject("Agent");
            agentObject.SetActive(false);
            agent = &agentObject.AddComponent<game::Sc_Player>();
            agent->transform().SetPosition({-1, 0, -4});
            manager = &w.CreateObject("Enemies").AddComponent<game::Sc_EnemyManager>();
            manager->_player = agent;

            GameObject& o = w.CreateObject("Gunman");
            e = &o.AddComponent<Sc_Enemy>();
            e->skA = &o.AddComponent<engine::SkeletonAnimation>(GunmanTestSkeleton());
            // The loop takes each pointer by reference so that the new box lands in the gunman's
            // own array.
            for (auto*& c : e->_collider)
                c = &o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.5f, 1.7f});
            GameObject& pool = w.CreateObject("Bullets", &o);
            // Relative to the gunman, so the muzzle is on his left, where he faces at a turn of 0.
            // The height is only a starting value: a standing Enemy2, for one, must bring it to
            // 0.69 when he fires.
            pool.transform().SetLocalPosition({-0.6f, 1, 0});
            // Two are needed by the kill test, which takes the first one out and expects it back
            // behind the other.
            for (int i = 0; i < 2; ++i) w.CreateObject("Bullet", &pool).SetActive(false);
            e->_Bullets = &pool.transform();
            e->_Player = agent;
            e->_manager = &referee;
            e->_enemyManager = manager;
            e->enemyName = "Enemy1";
            e->numberEnemy = 7;
            e->spRun = 2;
            e->spRot = 10;
            e->gun = &gun;
            manager->Enemy1.push_back(&o);
            o.transform().SetPosition({2, 0, -4});
        });
        // Called once the load has wired all the pointers above. Calling it again later sends the
        // same gunman out a second time.
        e->SetStart();
        f.Frames(1);  // his Start has run
    }
    /// Out of his door and looking, with firing odds that always shoot.
    void Ready() {
        e->LookFirst();
        // SetStart leaves _fire at 2, so the odds can only be overridden after it. The frame that
        // follows gives him the chance to see the agent before the test goes on.
        e->_fire = 1;
        f.Frames(1);
    }
    void Seconds(double s) { f.Seconds(s); }
    bool Until(const std::function<bool()>& done, double s) { return f.Until(done, s); }
    // Counts the entries, so 1 means a single drop, whatever it was worth.
    int Money() const { return static_cast<int>(referee.moneyDropped.size()); }
    int Score() const { return referee.score; }

    testing_support::EngineFixture f;
    RecordingGun gun;
    testing_support::FakeReferee referee;
    // Not owned: these point at components inside the world that Build loads.
    game::Sc_Player* agent = nullptr;
    game::Sc_EnemyManager* manager = nullptr;
    Sc_Enemy* e = nullptr;
};

TEST_F(EnemyTest, EverySendOutTakesTheRowOfTheSavedLevelAndAFallbackRowIsLogged) {
    namespace T = game::level_tables;
    Build(4);
    // Expected values come from the live table, so rebalancing a level needs no change here; only
    // _fire is pinned, to 2. Nothing clears the log between calls, so once a fallback has been
    // logged, a later level with a row of its own would fail the last check.
    const auto expectRow = [&](int level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const T::EnemyRules& row = T::Row(T::kEnemy, level);
        EXPECT_EQ(e->_fire, 2);
        EXPECT_EQ(e->_bulletPlayer, row.bulletPlayer);
        EXPECT_EQ(e->_fireAgain, row.fireAgain);
        EXPECT_EQ(f.e.GetLog().Contains("default"), row.fallback);
    };
    expectRow(4);
    // A pool member sent out again reads the level afresh.
    f.e.Store().SetInt("Level", 5);
    e->SetStart();
    expectRow(5);
}

TEST_F(EnemyTest, FiresAtTheHeightTheAgentPresents) {
    // The kind picks a pair of muzzle heights and the agent's posture picks within it: Enemy1
    // fires at 0.997 at a standing agent and at 0.689 at a sitting one.
    struct Case {
        const char* kind;
        bool agentSits;
        const char* posture;
        const char* animation;
        float muzzleY;
    };
    for (const Case& c :
         {Case{"Enemy1", false, "Stand", "attack", 0.997f}, Case{"Enemy1", true, "Sit", "sit-fire", 0.689f},
          Case{"Enemy2", false, "Stand", "attack", 0.69f}, Case{"Enemy2", true, "Sit", "sit-fire", 0.48f},
          Case{"Enemy3", false, "Stand", "attack", 1.0f}}) {
        Build();
        // The recorder belongs to the fixture and Build leaves it alone, so without this the
        // previous case's shot would be read as shots[0].
        gun.shots.clear();
        e->enemyName = c.kind;
        agent->sit = c.agentSits;
        Ready();
        // fire means free to begin: it is false while a firing cycle is under way and true again
        // when the next may start.
        EXPECT_FALSE(e->fire) << "a cycle began as soon as he saw the agent";
        // The pose may take up to 1.2 s to come, but the shot must be there within 0.1 s of it, so
        // a gun that lags behind its animation fails.
        ASSERT_TRUE(Until([&] { return e->currentAnimation == c.animation; }, 1.2)) << c.kind;
        ASSERT_TRUE(Until([&] { return !gun.shots.empty(); }, 0.1)) << c.kind;
        EXPECT_EQ(gun.shots[0].st, c.posture);
        EXPECT_TRUE(gun.shots[0].dir) << "the agent is on his left";
        EXPECT_EQ(gun.shots[0].enemy, 7);
        EXPECT_FLOAT_EQ(gun.shots[0].muzzleY, c.muzzleY) << c.kind;
        // The shot's animation hands back to standing or crouching once it has started.
        ASSERT_TRUE(Until([&] { return e->currentAnimation == (c.agentSits ? "sit" : "idle"); }, 0.3));
        EXPECT_EQ(e->_State, c.agentSits ? State::Sit : State::Idle);
    }
}

TEST_F(EnemyTest, ALostLevelStartsNoNewCycleButLetsAWaitingOneFinish) {
    Build();
    Ready();
    // Set a frame after he began to look, when a cycle is already waiting. That one must still
    // fire within 1.3 s, and the four seconds after it must bring no second shot.
    referee.deathUnderWay = true;
    ASSERT_TRUE(Until([&] { return !gun.shots.empty(); }, 1.3));
    Seconds(4);
    EXPECT_EQ(gun.shots.size(), 1u);
    // The finished cycle has handed the flag back, so it is the lost level that holds further
    // shots off and not a cycle that got stuck.
    EXPECT_TRUE(e->fire);
}

TEST_F(EnemyTest, AnInvisibleAgentIsNeitherShotNorDodgedAndIsFollowedEverySecond) {
    Build();
    agent->_Floor = 3;  // the table would send him somewhere
    e->_Floor = 2;
    agent->Invisible = true;
    Ready();
    // With 1 he dodges whenever he may, so nothing but the agent's invisibility is left to keep
    // him from jumping below. It has to follow Build, because SetStart fills the field from the
    // table.
    e->_bulletPlayer = 1;
    Seconds(8);
    EXPECT_TRUE(gun.shots.empty());
    EXPECT_EQ(e->posGoal, (Vector3{0, 0, 0})) << "no goal asked for";
    e->BulletPlayer("Sit", false, -1);
    EXPECT_NE(e->currentAnimation, "jump");
    agent->Invisible = false;
    agent->transform().SetPosition({-1, 3, -4});  // out of sight, so he walks instead of firing
    // One retry interval plus 0.05 s of slack: if he waited longer between tries, posGoal would
    // still be zero here. The agent's floor 3 and his own floor 2 give x 1.8 on level 1.
    Seconds(1.05);
    EXPECT_EQ(e->posGoal, (Vector3{1.8f, 0, -4})) << "the next second's retry finds him free to go";
}

TEST_F(EnemyTest, DodgesAsTheBulletAndHisPostureAllow) {
    struct Case {
        const char* before;
        const char* posture;
        bool fromLeft, flyingRight;
        const char* after;
    };
    // The answer depends on the agent's posture at the shot: Sit calls for a jump, Jump for a
    // crouch, Stand for nothing. A bullet from the left that flies left is moving away from him
    // and is ignored, and a man in mid-attack does not break off.
    const Case cases[] = {
        {"idle", "Sit", true, true, "jump"},     {"walk", "Sit", true, true, "jump"},
        {"sit", "Sit", true, true, "jump"},      {"idle", "Jump", true, true, "sit"},
        {"walk", "Jump", true, true, "sit"},     {"sit", "Jump", true, true, "sit"},
        {"attack", "Sit", true, true, "attack"}, {"idle", "Sit", true, false, "idle"},
        {"idle", "Sit", false, false, "jump"},   {"idle", "Stand", true, true, "idle"},
    };
    for (const Case& c : cases) {
        Build();
        referee.deathUnderWay = true;  // keeps firing cycles out of the way
        Ready();
        e->_bulletPlayer = 1;
        e->SetAnimation(0, c.before, true);
        // The second argument is true for a bullet flying left and the third is the x it comes
        // from. He stands at x 2, so -1 is on his left and 5 on his right.
        e->BulletPlayer(c.posture, !c.flyingRight, c.fromLeft ? -1.0f : 5.0f);
        const std::string what = std::string(c.before) + " " + c.posture;
        EXPECT_EQ(e->currentAnimation, c.after) << what;
        // bulletPlayer has to be set just when the pose changed: idle to jump gives true, while
        // sit to sit gives false because he was already down.
        EXPECT_EQ(e->bulletPlayer, std::string(c.after) != c.before) << what;
    }
    // A jump is over after a second; a crouch lasts until something else is asked of him.
    Build();
    referee.deathUnderWay = true;
    Ready();
    e->_bulletPlayer = 1;
    e->BulletPlayer("Sit", false, -1);
    EXPECT_EQ(e->_State, State::Jump);
    ASSERT_TRUE(Until([&] { return e->_State == State::Idle; }, 1.2));
    e->BulletPlayer("Jump", false, -1);
    Seconds(3);
    EXPECT_EQ(e->_State, State::Sit);
    // Not yet looking, or not seeing the agent: no dodge.
    for (bool looking : {false, true}) {
        Build();
        referee.deathUnderWay = true;
        if (looking) {
            Ready();
            // A height difference of 0.6 is enough to lose sight of the agent. He moves after
            // Ready, so the gunman has begun to look, and the next frame lets him notice the
            // change.
            agent->transform().SetPosition({-1, 0.6f, -4});
            f.Frames(1);
        }
        e->_bulletPlayer = 1;
        e->BulletPlayer("Sit", false, -1);
        EXPECT_EQ(e->currentAnimation, "idle") << looking;
    }
}

TEST_F(EnemyTest, ABulletKillScoresAndABlastDoesNotBothDropMoneyAndFadeOut) {
    // Both rounds go through the same death. Only the reward and the bullet's return depend on the
    // cause: a hit adds 100 points and one to gunmenShot, a blast adds neither.
    for (bool bullet : {true, false}) {
        Build();
        referee.deathUnderWay = true;
        Ready();
        // Put into the manager's slot by hand, so that finding it null after the death proves that
        // dying cleared it.
        manager->enemy3 = &e->gameObject();
        const int score = Score();
        const int shotDown = referee.gunmenShot;
        GameObject& pool = *f.e.GetWorld().FindByPath("Gunman/Bullets");
        GameObject* shot = &pool.transform().GetChild(0)->gameObject();
        shot->transform().SetParent(nullptr);  // in flight
        shot->SetActive(true);
        if (bullet)
            e->Death(shot, &pool);
        else
            e->DeathDynamite();
        EXPECT_EQ(e->_State, State::Die);
        EXPECT_TRUE(e->_Death);
        EXPECT_EQ(manager->enemy3, nullptr) << "the spawner let go of him";
        for (auto* c : e->_collider) EXPECT_FALSE(c->Enabled());
        EXPECT_EQ(Score(), score + (bullet ? 100 : 0));
        EXPECT_EQ(referee.gunmenShot, shotDown + (bullet ? 1 : 0)) << "the blast shot nobody down";
        EXPECT_EQ(shot->ActiveSelf(), !bullet) << "a counted hit returns the bullet";
        if (bullet) {
            // Index 1 because the bullet that stayed behind moved up to 0 when this one left, and
            // the returned one is appended.
            EXPECT_EQ(pool.transform().GetChild(1), &shot->transform()) << "as the pool's last";
        }
        EXPECT_FLOAT_EQ(e->transform().EulerAngles().y, 0) << "fallen towards the agent";

        // From here the end of his life is followed in order: money about 1 s after the death, the
        // fade down to zero, the move to (0, 5, 0) about 1 s later while he is still active, and
        // switching off about 2 s after that. The waits of 0.15, 1.05 and 2.05 s overshoot
        // slightly, so a longer delay in the gunman breaks the check that follows it.
        Seconds(0.9);
        EXPECT_EQ(Money(), 0);
        Seconds(0.15);
        EXPECT_EQ(Money(), 1);
        ASSERT_TRUE(Until([&] { return e->co.a == 0; }, 1));
        EXPECT_FLOAT_EQ(e->skA->Tint().a, 0);
        Seconds(1.05);
        EXPECT_EQ(e->transform().Position(), (Vector3{0, 5, 0}));
        EXPECT_TRUE(e->gameObject().ActiveSelf());
        Seconds(2.05);
        EXPECT_FALSE(e->gameObject().ActiveSelf());
        // Opaque again once he is off, so that a later sending out does not show an invisible man.
        // The last check makes sure that no second drop came during the fade or after it.
        EXPECT_FLOAT_EQ(e->co.a, 1);
        EXPECT_EQ(Money(), 1);
    }
}

TEST_F(EnemyTest, TheFadeTakesTwentyPhysicsSteps) {
    Build();
    referee.deathUnderWay = true;
    Ready();
    e->DeathDynamite();
    int steps = 0;
    float last = e->co.a;
    // 180 frames are 3 s, more than the 2 s or so in which the kill test expects the fade to be
    // over. A fade that never ends thus fails the checks below instead of hanging the test.
    for (int frame = 0; frame < 180 && e->co.a > 0; ++frame) {
        f.Frames(1);
        // Frames of 1/60 s hold one physics step or none, so each change is one step.
        if (e->co.a != last) ++steps, last = e->co.a;
    }
    // Taking 0.05 from 1 twenty times in float need not end on 0. Together these two checks demand
    // that the twentieth step lands there, with no sliver left for another.
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(e->co.a, 0);
}

TEST_F(EnemyTest, AJumpingManIsMissedButNotSparedByABlastAndTheStairsSpareHimBoth) {
    Build();
    referee.deathUnderWay = true;
    Ready();
    // SetAnimation also sets _State, so this call is enough to make him a jumping man.
    e->SetAnimation(0, "jump", false);
    GameObject& pool = *f.e.GetWorld().FindByPath("Gunman/Bullets");
    GameObject* shot = &pool.transform().GetChild(0)->gameObject();
    shot->SetActive(true);
    e->Death(shot, &pool);
    EXPECT_EQ(e->_State, State::Jump);
    EXPECT_TRUE(shot->ActiveSelf()) << "the bullet flies on";
    e->DeathDynamite();
    EXPECT_EQ(e->_State, State::Die);

    Build();
    // The referee allows firing here, so that at the end only the stairs can be what keeps a cycle
    // from starting.
    referee.deathUnderWay = false;
    Ready();
    const bool saw = e->viewPlayer;
    const float facing = e->transform().EulerAngles().y;
    e->_Step = true;
    e->Death(shot, &pool);
    e->DeathDynamite();
    EXPECT_NE(e->_State, State::Die);
    EXPECT_FALSE(e->_Death);
    // Anywhere else this would end his sight of the agent, who is now three units up and on his
    // other side.
    agent->transform().SetPosition({5, 3, -4});
    gun.shots.clear();
    // Ready let a cycle begin, which cleared the flag. Set back by hand, it would be cleared again
    // by any new cycle within the two seconds.
    e->fire = true;
    Seconds(2);
    EXPECT_EQ(e->viewPlayer, saw) << "on the stairs he keeps what he saw when he stepped on";
    EXPECT_FLOAT_EQ(e->transform().EulerAngles().y, facing);
    EXPECT_TRUE(e->fire) << "no cycle starts on the stairs";
}

TEST_F(EnemyTest, WalksToHisGoalByBoundedStepsAndStopsExactlyThere) {
    Build();
    agent->transform().SetPosition({-1, 2, -4});  // a floor up: out of sight
    agent->_Floor = 1;
    e->_Floor = 2;  // the first level's table sends him to +1.8 on the right half
    Ready();
    ASSERT_TRUE(Until([&] { return e->moveEnemy; }, 5.1));
    EXPECT_EQ(e->posGoal, (Vector3{1.8f, 0, -4}));
    // The way from x 2 to 1.8 is only 0.2 long, so he is looked at after three frames, while he is
    // still walking.
    f.Frames(3);
    EXPECT_EQ(e->currentAnimation, "walk");
    EXPECT_EQ(e->_State, State::Walk);
    ASSERT_TRUE(Until([&] { return !e->moveEnemy; }, 0.2));
    // The last step has to be cut to the distance left, since one of full length could carry him
    // past 1.8.
    EXPECT_EQ(e->transform().Position(), (Vector3{1.8f, 0, -4}));
    EXPECT_EQ(e->currentAnimation, "idle");
    // There already: the next request starts no walk and no further request.
    e->transform().SetPosition({1.8f, 0, -4});
    Seconds(5.1);
    // Moved off the goal once that request is used up: another one within the six seconds would
    // send him back from 3 towards 1.8, and the checks below would see it.
    e->transform().SetPosition({3, 0, -4});
    Seconds(6);
    EXPECT_FALSE(e->moveEnemy);
    EXPECT_EQ(e->transform().Position(), (Vector3{3, 0, -4}));
}

TEST_F(EnemyTest, FarAboveOrBelowTheAgentHeQuietlyLeavesPlay) {
    // The limit itself still counts as in play: at 9.0 he stays active, at 9.01 he is switched
    // off, in both directions.
    for (float dy : {9.0f, -9.0f, 9.01f, -9.01f}) {
        Build();
        // He stays at height 0 and the agent is moved the opposite way, so dy is his height
        // relative to the agent: 9.01 puts the agent at -9.01 and him far above.
        agent->transform().SetPosition({-1, -dy, -4});
        f.Frames(1);
        EXPECT_EQ(e->gameObject().ActiveSelf(), std::fabs(dy) <= 9.0f) << dy;
        EXPECT_FALSE(e->_Death);
        EXPECT_EQ(Score(), 0);
    }
}

TEST_F(EnemyTest, AskingForTheCurrentAnimationChangesNothing) {
    Build();
    EXPECT_EQ(e->currentAnimation, "idle");
    // A state that "idle" would not give, so that a repeated request which did its work again
    // would show by turning it back to Idle.
    e->_State = State::Sit;
    e->SetAnimation(0, "idle", true);
    EXPECT_EQ(e->_State, State::Sit);
    // Box 0 belongs to the crouched pose and box 1 to the upright one, so going from "sit-fire" to
    // "attack" has to swap them.
    e->SetAnimation(0, "sit-fire", false);
    EXPECT_TRUE(e->_collider[0]->Enabled());
    EXPECT_FALSE(e->_collider[1]->Enabled());
    e->SetAnimation(0, "attack", false);
    EXPECT_FALSE(e->_collider[0]->Enabled());
    EXPECT_TRUE(e->_collider[1]->Enabled());
}

// How far the drawn parts but the shadow reach, in skeleton space: his feet stand at 0 and the
// art faces left, so his back is on the right.
struct DrawnReach {
    // Starting at 0 means that a pose wholly above the floor still reports 0, while rightmost
    // starts far below any real art and takes the first corner it meets.
    float lowest = 0;
    float rightmost = -1e9f;
};
// Sets the pose for time t, works out the world transforms and only then reads the draw list,
// which depends on both. Each call builds its own pose, so samples cannot influence one another.
DrawnReach Reach(const std::shared_ptr<const engine::SkeletonData>& data,
                 const engine::AnimationData& animation, float t) {
    engine::SkeletonPose pose(data);
    pose.ApplyAnimation(animation, t);
    pose.UpdateWorld();
    DrawnReach reach;
    for (const engine::DrawItem& d : pose.DrawList()) {
        if (data->slots[static_cast<size_t>(d.slot)].name == "shadow") continue;
        // Corners are enough, as a turned or scaled rectangle reaches furthest at one of them. A
        // part 2 wide and 1 high, unturned at (3, 0.2), spans y -0.3 to 0.7 and x 2 to 4, giving
        // lowest -0.3 and rightmost 4.
        const float w = d.attachment->width / 2, h = d.attachment->height / 2;
        for (float x : {-w, w})
            for (float y : {-h, h}) {
                const engine::Vector2 p = d.transform.Apply({x, y});
                reach.lowest = std::min(reach.lowest, p.y);
                reach.rightmost = std::max(reach.rightmost, p.x);
            }
    }
    return reach;
}

TEST(GunmanArtTest, ADyingGunmanStaysOnHisFloor) {
    // His legs once sank most of a metre into the storey below as he fell.
    for (const char* kind : {"gunman1", "gunman2"}) {
        SCOPED_TRACE(kind);
        engine::SkeletonLoadResult r =
            engine::LoadSkeletonData(std::string(SL_SOURCE_DIR) + "/data/skeletons/" + kind + ".json");
        ASSERT_TRUE(r) << r.error;
        const engine::AnimationData* idle = r.data->FindAnimation("idle");
        const engine::AnimationData* death = r.data->FindAnimation("death");
        ASSERT_TRUE(idle && death);
        // The standing pose is the yardstick rather than 0, so feet drawn slightly below the line
        // are not blamed on the fall.
        const float standing = Reach(r.data, *idle, 0).lowest;
        // The extra 1e-4 keeps rounding in the repeated additions from dropping the final sample:
        // an animation of 1 s is looked at 51 times, from 0 to 1.00.
        for (float t = 0; t <= death->duration + 1e-4f; t += 0.02f)
            EXPECT_GE(Reach(r.data, *death, t).lowest, standing - 0.01f) << "at " << t << " s";
        // Lying, he keeps clear of the outer wall behind a man shot where the gunmen go nearest it.
        EXPECT_LE(Reach(r.data, *death, death->duration).rightmost, 0.7f);
    }
}

TEST(BossArtTest, HeStandsAndFallsDrawnInsideTheTowerAndHisBarOverTheWall) {
    // He once stood half in the wall's line, fell out through it, and his bar slid under the wall
    // above the boss floor's opening.
    constexpr float kWallX = 7.4f;  // the towers' outer wall line
    testing_support::EngineFixture f;
    game::RegisterGameComponents(f.e.Components());
    GameObject* boss = nullptr;
    GameObject* wall = nullptr;
    f.Load([&](engine::World& w) {
        std::string error;
        for (auto [name, out] : {std::pair{"boss", &boss}, std::pair{"wall_outer", &wall}}) {
            auto prefab = w.engine().Prefabs().Get(name, error);
            ASSERT_TRUE(prefab) << error;
            *out = prefab->Instantiate(w, nullptr, error, false);
            ASSERT_NE(*out, nullptr) << error;
        }
    });
    // An ASSERT inside the load callback leaves only the callback, so the test itself has to stop
    // here when a prefab did not come.
    ASSERT_TRUE(boss && wall);
    boss->transform().SetPosition({game::level_tables::kBossStandX, 0, 0});  // facing left, as drawn
    // The wall keeps the z of its prefab, because the depth comparison below rests on it.
    wall->transform().SetPosition({kWallX, 0, wall->transform().Position().z});

    const auto* pillar = wall->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(pillar, nullptr);
    // Depth as drawn: DrawNearer is taken off z and the smaller result is in front, so each part
    // of the bar must come out below this.
    const float wallZ = wall->transform().Position().z - pillar->DrawNearer();
    // The sprite's left edge, which faces the tower's middle. A width of 0.8 with a pivot of 0.5,
    // for example, would put it at 7.4 - 0.4 = 7.0.
    const float innerFace = kWallX - pillar->Size().x * pillar->Pivot().x;
    const engine::Transform* bar = boss->transform().Find("HealthBar");
    ASSERT_NE(bar, nullptr);
    int parts = 0;
    for (int i = 0; i < bar->ChildCount(); ++i) {
        const engine::Transform* part = bar->GetChild(i);
        const auto* sprite = part->gameObject().GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_LT(part->Position().z - sprite->DrawNearer(), wallZ) << part->gameObject().Name();
        ++parts;
    }
    // Without the count, a bar with no children would pass the loop unchecked. A part added to the
    // prefab means changing this number.
    EXPECT_EQ(parts, 4);

    // Standing and fallen, facing the middle or (with the agent unseen) the way he came in, on
    // either side. His gun arm points where he faces, out through the boss floor's opening when
    // he faces out; the rest of him stays inside.
    const auto& art = boss->GetComponent<engine::SkeletonAnimation>()->Pose().DataPtr();
    // rfind from position 0 is a prefix test, so each slot whose name begins with "arm-front" is
    // left out as well.
    const auto gunArm = [&](const engine::DrawItem& d) {
        const std::string& slot = art->slots[static_cast<size_t>(d.slot)].name;
        return slot == "gun" || slot == "muzzle" || slot.rfind("arm-front", 0) == 0;
    };
    for (float side : {1.0f, -1.0f})
        for (bool facesMiddle : {true, false})
            for (const char* name : {"idle", "death"}) {
                SCOPED_TRACE(testing::Message()
                             << "side " << side << (facesMiddle ? ", facing in, " : ", facing out, ")
                             << name);
                const float x = side * game::level_tables::kBossStandX;
                // Left leads to the middle only from the right-hand side. On side -1, facing the
                // middle compares true with false and gives facing right.
                const bool facesLeft = facesMiddle == (side > 0);
                // Shift and mirroring come from the boss's own function, not from numbers repeated
                // here. Its last argument is true for the fallen pose, as only "death" begins with
                // d.
                const game::Sc_Boss::Drawn drawn =
                    game::Sc_Boss::InsideTower(x, facesLeft ? 1.0f : -1.0f, name[0] == 'd');
                // Art x to world x: mirrored by his turn to the right, and again by the drawing.
                const float artToWorld = (facesLeft ? 1.0f : -1.0f) * (drawn.mirrored ? -1.0f : 1.0f);
                const engine::AnimationData* animation = art->FindAnimation(name);
                ASSERT_NE(animation, nullptr);
                engine::SkeletonPose pose(art);
                float outermost = -1e9f;
                for (float t = 0; t <= animation->duration + 1e-4f; t += 0.02f) {
                    pose.ApplyAnimation(*animation, t);
                    pose.UpdateWorld();
                    for (const engine::DrawItem& d : pose.DrawList()) {
                        if (art->slots[static_cast<size_t>(d.slot)].name == "shadow" || gunArm(d)) continue;
                        const float w = d.attachment->width / 2, h = d.attachment->height / 2;
                        for (float cx : {-w, w})
                            for (float cy : {-h, h}) {
                                // Facing left and not mirrored, a corner at art x 0.5 lies at x +
                                // shiftX + 0.5; either turn alone makes it x + shiftX - 0.5, and
                                // both together cancel out.
                                const float worldX =
                                    x + drawn.shiftX + artToWorld * d.transform.Apply({cx, cy}).x;
                                // Multiplying by side measures outwards in both towers: a world x
                                // of -6 on side -1 counts as 6, so one innerFace serves for both.
                                outermost = std::max(outermost, side * worldX);
                            }
                    }
                }
                EXPECT_LE(outermost, innerFace + 0.05f);
            }
}

}  // namespace
