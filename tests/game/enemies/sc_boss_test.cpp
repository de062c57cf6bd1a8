// The boss from his real prefab on the agent's floor, brought in the way the enemy manager does it:
// the walk-in and facing, the hits each level takes, which shots count in which posture, the dodges,
// the answer to a crouching agent, the death with its score, money, fade and the way down.

#include "game/enemies/sc_boss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/prefab.h"
#include "game/building/sc_elevator.h"
#include "game/rules/level_tables.h"
#include "support/alloc_counter.h"
#include "support/fight_rig.h"

namespace {

using engine::GameObject;
using game::Sc_Boss;
using game::Sc_Player;
using testing_support::FightRig;
using S = Sc_Boss::ItemState;

class BossRig {
public:
    explicit BossRig(int level = 1, FightRig::Extra more = {})
        : r([this, level, more](engine::World& w, FightRig& rig) {
              rig.Prefs().SetInt("Level", level);
              std::string error;
              auto prefab = w.engine().Prefabs().Get("boss", error);
              ASSERT_TRUE(prefab) << error;
              object = prefab->Instantiate(w, nullptr, error, false);
              ASSERT_NE(object, nullptr) << error;
              object->transform().SetPosition({11, 0, 0});
              object->GetComponent<Sc_Boss>()->_manager = rig.manager;
              object->GetComponent<Sc_Boss>()->_Player = rig.p;
              auto money = w.engine().Prefabs().Get("money", error);
              ASSERT_TRUE(money) << error;
              rig.manager->Money = &money->AddTemplate(w, "Money");
              if (more) more(w, rig);
          }) {
        boss = object->GetComponent<Sc_Boss>();
    }

    /// As the enemy manager brings him in: on the side away from the agent, then the walk-in.
    void BringIn() {
        const bool agentLeft = r.p->transform().Position().x <= 0;
        object->transform().SetPosition({agentLeft ? 11.0f : -11.0f, 0, 0});
        object->transform().SetLocalRotation(engine::Quaternion::Euler(0, -180, 0));
        boss->_Dir = agentLeft ? "Left" : "Right";
        object->SetActive(true);
        boss->WalkStart(agentLeft ? "Right" : "Left");
    }
    /// Brought in and standing at his place.
    void Standing() {
        BringIn();
        ASSERT_GT(r.StepsUntil([&] { return boss->stateWalkStart == 2; }), 0);
    }
    /// A bullet of the agent's kind reaching his body with posture `st`.
    GameObject& Hit(std::string_view st) {
        GameObject* b = engine::TakeFromPool(r.pool);
        b->SetActive(true);
        b->transform().SetParent(nullptr);
        boss->CheckHitBulletPlayer(*b, st, &r.pool->transform());
        return *b;
    }
    int Money() { return testing_support::LiveTagged(r.world(), "Money"); }
    /// His bullets out of the pool, in flight.
    std::vector<game::Sc_BulletBoss*> Shots() {
        std::vector<game::Sc_BulletBoss*> out;
        for (const auto& o : r.world().Objects())
            if (auto* b = o->GetComponent<game::Sc_BulletBoss>();
                b && o->ActiveSelf() && !o->transform().Parent())
                out.push_back(b);
        return out;
    }
    bool Standing0() const { return boss->_collider[0]->Enabled() && !boss->_collider[1]->Enabled(); }
    bool Crouched1() const { return !boss->_collider[0]->Enabled() && boss->_collider[1]->Enabled(); }

    GameObject* object = nullptr;
    FightRig r;
    Sc_Boss* boss = nullptr;
};

TEST(BossTest, WalksInFromTheFarSideToHisStandFacesTheAgentAndFirstAttacksFiveSecondsLater) {
    BossRig b;
    b.BringIn();
    EXPECT_EQ(b.boss->_State, S::Walk);
    EXPECT_EQ(b.boss->currentAnimation, "walk");
    b.r.Steps(1);
    EXPECT_EQ(b.boss->_State, S::Idle) << "the walk-in goes on in Idle once he has started";
    EXPECT_GT(b.r.StepsUntil([&] { return b.boss->stateWalkStart == 2; }), 0);
    EXPECT_EQ(b.object->transform().Position(), (engine::Vector3{7, 0, 0}));
    EXPECT_EQ(b.boss->currentAnimation, "idle");
    EXPECT_TRUE(b.Standing0());
    EXPECT_EQ(b.boss->_Dir, "Left");
    EXPECT_EQ(b.boss->goalRot, engine::Quaternion::Euler(0, 0, 0));
    EXPECT_TRUE(b.boss->viewPlayer);

    // The agent walks past him: he turns to -180 and his health bar stays upright.
    b.r.p->transform().SetPosition({8, 0, -4});
    b.r.Steps(1);
    EXPECT_EQ(b.boss->_Dir, "Right");
    EXPECT_EQ(b.boss->goalRot, engine::Quaternion::Euler(0, -180, 0));
    b.r.Steps(60);
    EXPECT_EQ(b.boss->gmHealth->transform().Rotation(), engine::Quaternion::Identity());

    // Off his floor, the agent is out of his sight.
    b.r.p->transform().SetPosition({0, -3, -4});
    b.r.Steps(1);
    EXPECT_FALSE(b.boss->viewPlayer);
}

TEST(BossTest, HisAttackRhythmFirstTriesFiveSecondsAfterHeAppearsThenEveryDelayFire) {
    BossRig b;
    b.BringIn();
    auto& log = b.r.f.e.GetLog();
    const int steps = b.r.StepsUntil([&] { return log.Contains("FireBoss1"); }, 2000);
    // Each try is an even chance; the first is due at 5 s (250 steps), then every 1.5 s (75 steps).
    ASSERT_GE(steps, 250);
    EXPECT_LE((steps - 250) % 75, 1) << steps;
    EXPECT_EQ(b.boss->DelayFire, 1.5f);
}

TEST(BossTest, EachLevelTakesItsNumberOfHitsAndTheLogCountsHisHealthDown) {
    struct Case {
        int level, hits;
    };
    for (const Case c : {Case{1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {9, 8}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        BossRig b(c.level);
        b.Standing();
        const game::level_tables::BossTuning& row =
            game::level_tables::Row(game::level_tables::kBoss, c.level);
        EXPECT_EQ(b.boss->DetectBullet, row.detectBullet);
        EXPECT_EQ(b.boss->DelayFire, row.delayFire);
        EXPECT_EQ(b.boss->_addHealth, row.addHealth);
        for (int i = 1; i < c.hits; ++i) {
            b.Hit("Jump");
            ASSERT_EQ(b.boss->_State, S::Die2) << "hit " << i << " staggers him";
            EXPECT_GE(b.boss->_health, Sc_Boss::kDeadHealth);
        }
        b.Hit("Jump");
        EXPECT_EQ(b.boss->_State, S::Die);
        EXPECT_EQ(b.boss->_health, 0);
        EXPECT_EQ(b.boss->_gmHealth->LocalPosition(), (engine::Vector3{0, 0, 0}));
        const auto lines = b.r.f.e.GetLog().All();
        EXPECT_EQ(lines.back(), "0");
    }
    // Level 1 reads 0.25, 0.15, 0.05 and then 0.
    BossRig b(1);
    b.Standing();
    for (int i = 0; i < 4; ++i) b.Hit("Jump");
    std::vector<std::string> health;
    for (const auto& l : b.r.f.e.GetLog().All())
        if (l.starts_with("0")) health.push_back(l);
    EXPECT_EQ(health, (std::vector<std::string>{"0.25", "0.15", "0.05", "0"}));
}

TEST(BossTest, AShotCountsOnlyAgainstThePostureItCanReach) {
    struct Case {
        S state;
        const char* shot;
        bool counts;
    };
    const Case cases[] = {
        {S::Idle, "Jump", true},     {S::Idle, "Sit", true},      {S::Attack, "Jump", true},
        {S::Die2, "Jump", true},     {S::Jump, "Jump", true},     {S::Jump, "Sit", false},
        {S::Sit, "Jump", false},     {S::Sit, "Sit", true},       {S::SitAttack, "Jump", false},
        {S::SitAttack, "Sit", true}, {S::Die2sit, "Jump", false}, {S::Die2sit, "Sit", true},
        {S::Idle, "Stand", false},   {S::Die, "Sit", false},      {S::Die, "Jump", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Sc_Boss::StateName(c.state)) + " against " + c.shot);
        BossRig b;
        b.Standing();
        b.boss->_State = c.state;
        GameObject& bullet = b.Hit(c.shot);
        EXPECT_EQ(b.boss->_health < Sc_Boss::kStartHealth, c.counts);
        EXPECT_EQ(bullet.ActiveSelf(), !c.counts) << "a counted bullet goes back to the agent's pool";
        if (c.counts) {
            EXPECT_EQ(bullet.transform().Parent(), &b.r.pool->transform());
        }
    }
    // A crouched hit staggers him crouched; the stagger ends back in his crouch, standing ones stand.
    BossRig b;
    b.Standing();
    b.boss->_State = S::Sit;
    b.Hit("Sit");
    EXPECT_EQ(b.boss->_State, S::Die2sit);
    EXPECT_EQ(b.boss->currentAnimation, "death2-sit");
    b.r.Seconds(0.52);
    EXPECT_EQ(b.boss->_State, S::Sit);
    EXPECT_TRUE(b.Crouched1());
}

TEST(BossTest, DodgesAboutTwoShotsInThreeJumpingLowOnesAndCrouchingUnderHighOnes) {
    BossRig b;
    b.Standing();
    b.r.f.e.Rand().Seed(7);
    int dodged = 0;
    constexpr int kTries = 3000;
    for (int i = 0; i < kTries; ++i) {
        b.boss->_State = S::Idle;
        b.boss->BoxBulletPlayer("Sit");
        dodged += b.boss->_State == S::Jump;
    }
    EXPECT_NEAR(static_cast<double>(dodged) / kTries, 0.65, 0.03);

    BossRig low;
    low.Standing();
    low.boss->DetectBullet = 101;  // every shot is seen
    low.boss->BoxBulletPlayer("Sit");
    EXPECT_EQ(low.boss->_State, S::Jump);
    EXPECT_FALSE(low.boss->_collider[0]->Enabled() || low.boss->_collider[1]->Enabled());
    EXPECT_TRUE(low.r.f.e.GetLog().Contains("BoxBulletPlayer:Sit"));
    low.boss->BoxBulletPlayer("Jump");
    EXPECT_EQ(low.boss->_State, S::Jump) << "a high shot does not pull a jumping boss down";
    low.r.Seconds(0.82);
    EXPECT_EQ(low.boss->_State, S::Idle);
    EXPECT_TRUE(low.Standing0());

    low.boss->BoxBulletPlayer("Jump");
    EXPECT_EQ(low.boss->_State, S::Sit);
    EXPECT_TRUE(low.Crouched1());
    low.r.Seconds(3);
    EXPECT_EQ(low.boss->_State, S::Sit) << "nothing stands him up but a jump or a lost target";
}

TEST(BossTest, ACrouchingAgentMakesHimCrouchFirstAndFireLowHalfASecondLater) {
    BossRig b;
    b.Standing();
    b.r.Crouch();
    ASSERT_EQ(b.r.p->_State, Sc_Player::ItemState::Sit);
    b.boss->Fire();
    EXPECT_EQ(b.boss->_State, S::Sit);
    EXPECT_TRUE(b.Crouched1());
    EXPECT_TRUE(b.Shots().empty());
    b.r.Seconds(0.5);
    EXPECT_EQ(b.boss->_State, S::SitAttack);
    EXPECT_EQ(b.boss->currentAnimation, "sit-fire");
    EXPECT_FLOAT_EQ(b.boss->_Bullets->LocalPosition().y, Sc_Boss::kMuzzleSit);
    b.r.Steps(3);
    ASSERT_EQ(b.Shots().size(), 1u);
    EXPECT_EQ(b.Shots()[0]->_state, "Sit");
    EXPECT_TRUE(b.Shots()[0]->_Dir) << "towards the agent on his left";
    b.r.Seconds(0.5);
    EXPECT_EQ(b.boss->_State, S::Sit) << "back in his crouch after the shot";

    // Firing crouched is not crouching: a standing boss answers with a standing shot at once.
    BossRig f;
    f.Standing();
    f.r.p->_State = Sc_Player::ItemState::SitAttack;
    f.boss->Fire();
    EXPECT_EQ(f.boss->_State, S::Attack);
    EXPECT_FLOAT_EQ(f.boss->_Bullets->LocalPosition().y, Sc_Boss::kMuzzleStand);
    f.r.Steps(3);
    ASSERT_EQ(f.Shots().size(), 1u);
    EXPECT_EQ(f.Shots()[0]->_state, "Jump");
}

TEST(BossTest, AnInvisibleOrDeadAgentIsNotShotAtAndHeStandsDown) {
    for (const char* how : {"invisible", "dead", "off his floor"}) {
        SCOPED_TRACE(how);
        BossRig b;
        b.Standing();
        b.boss->BoxBulletPlayer("Jump");
        b.boss->_State = S::Sit;  // crouched, as after a dodge
        if (std::string(how) == "invisible") b.r.p->Invisible = true;
        if (std::string(how) == "off his floor") b.boss->endLevel = 3;
        b.r.Steps(1);
        if (std::string(how) == "dead") b.r.p->_State = Sc_Player::ItemState::Die;
        b.boss->Fire();
        EXPECT_EQ(b.boss->_State, S::Idle);
        EXPECT_TRUE(b.Standing0());
        b.r.Steps(5);
        EXPECT_TRUE(b.Shots().empty());
    }
}

TEST(BossTest, DeathScoresDropsThreeNotesFadesHimOutAndStillFiresAShotAlreadyUnderWay) {
    BossRig b;
    b.Standing();
    b.r.Prefs().SetInt("Score", 0);
    b.boss->_health = 0.05f;
    b.boss->Fire();  // a standing attack; its bullet leaves 0.05 s later
    b.Hit("Jump");
    EXPECT_EQ(b.boss->_State, S::Die);
    EXPECT_EQ(b.boss->currentAnimation, "death");
    EXPECT_TRUE(b.r.p->dieBoss);
    EXPECT_EQ(b.r.Prefs().GetInt("Score"), 300);
    EXPECT_FALSE(b.boss->_collider[0]->Enabled() || b.boss->_collider[1]->Enabled());
    b.r.Steps(3);
    EXPECT_EQ(b.Shots().size(), 1u) << "the trigger was already pulled";

    b.boss->Death();
    b.Hit("Jump");
    EXPECT_EQ(b.r.Prefs().GetInt("Score"), 300) << "only once";

    b.r.Seconds(1.0);
    EXPECT_EQ(b.Money(), 1);
    b.r.Seconds(0.2);
    EXPECT_EQ(b.Money(), 3);
    EXPECT_TRUE(b.boss->gmHealth->ActiveSelf());
    b.r.Seconds(0.35);
    EXPECT_FALSE(b.boss->gmHealth->ActiveSelf());

    // 2 s after the death the fade starts: 25 steps from opaque to gone.
    b.r.Seconds(0.3);  // 1.92 s since the death
    EXPECT_EQ(b.boss->co.a, 1);
    ASSERT_GT(b.r.StepsUntil([&] { return b.boss->co.a < 1; }, 10), 0);
    EXPECT_FLOAT_EQ(b.boss->co.a, 0.96f);
    EXPECT_EQ(b.r.StepsUntil([&] { return b.r.world().FindByPath("Boss") == nullptr; }, 100), 24);
}

TEST(BossTest, HisNotesFanOutWhereHeFellAndTheAgentPicksUpAllThreeWalkingToHisBound) {
    struct Case {
        float x;
        float notes[3];
    };
    // At his stand (+-7) the outermost note lies on the ledge, 0.7 past the agent's walk bound.
    const Case cases[] = {
        {-7.0f, {-7.7f, -7.0f, -6.3f}},
        {0.0f, {-0.7f, 0.0f, 0.7f}},
        {7.0f, {6.3f, 7.0f, 7.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("death at " + std::to_string(c.x));
        BossRig b;
        b.Standing();
        // Well away from the notes while they drop (his opening walk ends there too); then he walks
        // across them to his bound.
        const float side = c.x < 0 ? -1.0f : 1.0f;
        b.r.p->posStart = {-4 * side, 0, Sc_Player::kWalkZ};
        b.r.p->transform().SetPosition(b.r.p->posStart);
        const engine::Vector3 at = b.object->transform().Position();
        b.object->transform().SetPosition({c.x, at.y, at.z});
        b.boss->Death();
        b.r.Seconds(1.3);
        std::vector<float> xs;
        for (const auto& o : b.r.world().Objects())
            if (o->CompareTag("Money")) xs.push_back(o->transform().Position().x);
        ASSERT_EQ(xs.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(xs[i], c.notes[i], 1e-4f);

        const int before = b.r.Prefs().GetInt("TotalMoeny");
        b.r.f.e.Input().SetJoystick(side, 0);
        const float bound = side * Sc_Player::kWalkBound;
        ASSERT_GT(b.r.StepsUntil([&] { return b.r.p->transform().Position().x == bound; }), 0);
        b.r.Steps(5);
        EXPECT_EQ(b.r.p->transform().Position().x, bound) << "no farther than his bound";
        EXPECT_EQ(b.Money(), 0) << "every note is within reach of his bound";
        EXPECT_EQ(b.r.Prefs().GetInt("TotalMoeny"), before + 3 * 15);
    }
}

TEST(BossTest, ASteadyFightTakesNothingFromTheHeap) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    // A wall between them takes his bullets back, so the agent's own death stays out of it.
    BossRig b(1, [](engine::World& w, FightRig&) {
        FightRig::Box(w, "Wall", "WallBullet", engine::Layer::Wall, {3, 1}, {0.3f, 4});
    });
    b.Standing();
    b.boss->DelayFire = 0.3f;  // many attacks in a short run
    auto round = [&] {
        for (int i = 0; i < 150; ++i) {
            b.r.Steps(1);
            if (i % 40 == 0) b.boss->BoxBulletPlayer(i % 80 == 0 ? "Sit" : "Jump");
            if (i % 50 == 0)
                b.r.p->_State = i % 100 == 0 ? Sc_Player::ItemState::Sit : Sc_Player::ItemState::Idle;
        }
    };
    // The routines' frame pool grows until it has seen the most of them running at once, which
    // takes a few rounds of attacks, dodges and crouches overlapping; from then on it only recycles.
    for (int i = 0; i < 4; ++i) round();
    const uint64_t before = testing_support::AllocationCount();
    round();
    round();
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    EXPECT_TRUE(b.r.f.e.GetLog().Contains("FireBoss4"));
}

/// The way down opens once both are done, whichever comes last.
TEST(BossTest, TheWayDownOpensOnlyWithEveryDoorVisitedAndTheBossDead) {
    for (bool bossFirst : {false, true}) {
        SCOPED_TRACE(bossFirst ? "the boss, then the last door" : "the last door, then the boss");
        game::Sc_Elevator* el = nullptr;
        BossRig b(1, [&](engine::World& w, FightRig& rig) {
            el = &w.CreateObject("End").AddComponent<game::Sc_Elevator>();
            el->state = "Start";  // stands still: only its stop count matters here
            el->max_Floor = 3;
            rig.manager->Sc_elevators = {el};
            rig.manager->doors = 0;
        });
        b.Standing();
        auto door = [&] { b.r.manager->CheckDoor(); };
        auto kill = [&] {
            while (b.boss->_State != S::Die) b.Hit("Sit");
        };
        if (bossFirst)
            kill();
        else
            door();
        EXPECT_EQ(el->max_Floor, 3) << "one of the two is not enough";
        if (bossFirst)
            door();
        else
            kill();
        EXPECT_EQ(el->max_Floor, 4);
    }
}

}  // namespace
