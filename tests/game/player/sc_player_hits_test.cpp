// The agent hit, killed and put back: the shield's charges and the bullet it turns round, the deaths
// by bullet and by dynamite with their causes, money pick-ups, the safe x after a fall and where the
// respawn puts him.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/scene/prefab.h"
#include "support/fight_rig.h"

namespace {

using engine::Vector2;
using game::Sc_Player;
using testing_support::FightRig;
using State = Sc_Player::ItemState;

// The second argument tells which way the enemy bullet flew, true for left. The bullet sent back
// starts at the point of the hit with the opposite `_Dir` and the same posture, and one charge is
// spent instead of a life.
TEST(PlayerHitsTest, AShieldedHitCostsAChargeShowsTheHitAndSendsTheBulletBack) {
    FightRig r;
    r.Prefs().SetInt("Shield", 2);
    r.Prefs().SetInt("Health", 2);
    r.p->CheckDeathBullet({0.2f, 0.9f}, /*_d=*/true, "Stand");
    EXPECT_EQ(r.Prefs().GetInt("Shield"), 1);
    EXPECT_EQ(r.p->_State, State::Die2);
    EXPECT_EQ(r.Showing(), "death2");
    EXPECT_FALSE(r.manager->_Death) << "no death reported";
    EXPECT_EQ(r.Prefs().GetInt("Health"), 2);
    std::vector<game::Sc_Bullet*> back = r.Flying();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->state, "Stand") << "it carries the enemy bullet's posture";
    EXPECT_FALSE(back[0]->_Dir) << "the enemy's flew left, his flies right";
    EXPECT_EQ(back[0]->transform().Position(), (engine::Vector3{0.2f, 0.9f, 0}));
    r.Steps(1);
    EXPECT_GT(back[0]->transform().Position().x, 0.2f);

    // 0.6 s of the hit; then the pose asks for "walk", which with the stick centred settles to idle.
    r.Seconds(0.5);
    EXPECT_EQ(r.Showing(), "death2");
    r.Seconds(0.2);
    EXPECT_NE(r.p->_State, State::Die2);
    EXPECT_EQ(r.Showing(), "idle");
}

// The crouched hit has its own state and pose, and he returns to "sit" with the `sit` flag still
// set instead of standing up. The last charge protects like the others: it goes from 1 to 0 and
// the bullet is still turned round.
TEST(PlayerHitsTest, ACrouchedShieldedHitCrouchesAgainAfterTheHit) {
    FightRig r;
    r.Prefs().SetInt("Shield", 1);
    r.Crouch();
    r.p->CheckDeathBullet({-0.2f, 0.5f}, /*_d=*/false, "Sit");
    EXPECT_EQ(r.p->_State, State::Die2sit);
    EXPECT_EQ(r.Showing(), "death2-sit");
    ASSERT_EQ(r.Flying().size(), 1u);
    EXPECT_TRUE(r.Flying()[0]->_Dir);
    r.Seconds(0.7);
    EXPECT_EQ(r.p->_State, State::Sit);
    EXPECT_EQ(r.Showing(), "sit");
    EXPECT_TRUE(r.p->sit);
    EXPECT_EQ(r.Prefs().GetInt("Shield"), 0);
}

TEST(PlayerHitsTest, ASecondShieldedHitCostsAChargeButDoesNotLengthenTheFirst) {
    FightRig r;
    r.Prefs().SetInt("Shield", 2);
    r.p->CheckDeathBullet({0, 0.9f}, true, "Stand");
    r.Seconds(0.3);
    r.p->CheckDeathBullet({0, 0.9f}, true, "Stand");
    EXPECT_EQ(r.Prefs().GetInt("Shield"), 0);
    EXPECT_EQ(r.Flying().size(), 2u);
    // If the second hit had restarted the 0.6 s, "death2" would show until 0.9 s. At 0.65 s it is
    // already gone, so the time runs from the first hit, though both hits cost a charge and both
    // send a bullet back.
    r.Seconds(0.35);  // 0.65 s after the first hit
    EXPECT_NE(r.Showing(), "death2");
}

TEST(PlayerHitsTest, WithoutAShieldABulletKillsOnceAndAnotherDuringTheDeathIsIgnored) {
    // A count below zero protects no more than zero does.
    for (int shield : {0, -1}) {
        SCOPED_TRACE(shield);
        FightRig r;
        r.Prefs().SetInt("Shield", shield);
        r.Prefs().SetInt("Health", 2);
        r.p->CheckDeathBullet({0, 0.9f}, true, "Stand");
        EXPECT_EQ(r.p->whyDie, "Bullet");
        EXPECT_EQ(r.p->dieReason, 4);
        EXPECT_EQ(r.p->_State, State::Die);
        EXPECT_EQ(r.Showing(), "death");
        EXPECT_TRUE(r.p->_Death);
        EXPECT_FALSE(r.p->movePlayer);
        EXPECT_TRUE(r.manager->_Death);
        EXPECT_EQ(r.Prefs().GetInt("Health"), 1);
        EXPECT_TRUE(r.Flying().empty());
        // Both ways of being killed are tried again during the death. Neither may take a second
        // life or overwrite the cause, so Health stays at 1 and `whyDie` stays "Bullet".
        r.p->CheckDeathBullet({0, 0.9f}, true, "Stand");
        r.p->DeatchDynamite();
        EXPECT_EQ(r.Prefs().GetInt("Health"), 1) << "one death, one life";
        EXPECT_EQ(r.p->whyDie, "Bullet");
    }
}

TEST(PlayerHitsTest, KilledAsACrouchedShotBeginsHeStillShowsHisDeath) {
    // The shot's pose mixes in over the shown "sit" for a tenth of a second; "sit" ends only when
    // that mix is over, which is after a death at any of these moments.
    for (int afterPress : {0, 2, 4}) {
        for (bool dynamite : {false, true}) {
            SCOPED_TRACE(testing::Message() << afterPress << " steps, dynamite " << dynamite);
            FightRig r;
            r.Prefs().SetInt("Shield", 0);
            r.Prefs().SetInt("Health", 3);
            r.Crouch();
            // Leaves him in the settled crouch before the shot, so that the shot's pose mixes in
            // over "sit" and not over the change into it.
            r.Seconds(0.3);
            r.p->Fire();
            ASSERT_EQ(r.Showing(), "sit-fire2");
            r.Steps(afterPress);
            if (dynamite) {
                r.p->DeatchDynamite();
            } else {
                r.p->CheckDeathBullet({0, 0.5f}, true, "Sit");
            }
            // The put-back comes half a second after the death, so 0.45 s is late enough for the
            // mix to be over and early enough to find him still dead.
            r.Seconds(0.45);  // up to the respawn
            EXPECT_EQ(r.Showing(), "death");
            EXPECT_EQ(r.p->_State, State::Die);
        }
    }
}

TEST(PlayerHitsTest, DynamiteKillsOffTheStairsOnly) {
    // An empty `stateStep` means he is on no stairs and in no door. Any of the other values spares
    // him: no cause is recorded, `dieReason` keeps its -1 and Health stays at 2.
    for (const char* step : {"", "UP", "DOWN", "Door1"}) {
        SCOPED_TRACE(step);
        FightRig r;
        r.Prefs().SetInt("Health", 2);
        r.p->stateStep = step;
        r.p->DeatchDynamite();
        const bool dies = std::string(step).empty();
        EXPECT_EQ(r.p->whyDie, dies ? "Dynamite" : "");
        EXPECT_EQ(r.p->dieReason, dies ? 5 : -1);
        EXPECT_EQ(r.p->_Death, dies);
        EXPECT_EQ(r.Prefs().GetInt("Health"), dies ? 1 : 2);
    }
}

TEST(PlayerHitsTest, WalkingIntoMoneyAddsFifteenAndTakesThePickUp) {
    FightRig r([](engine::World& w, FightRig&) {
        std::string error;
        auto money = w.engine().Prefabs().Get("money", error);
        ASSERT_TRUE(money) << error;
        // The pick-up lies at x = 1, out of his reach at the start, so the first check shows that
        // nothing is paid before contact.
        w.Instantiate(money->AddTemplate(w, "Money"), {1, 0.2f, 0});
    });
    r.Prefs().SetInt("TotalMoeny", 100);
    r.Steps(2);
    EXPECT_EQ(r.Prefs().GetInt("TotalMoeny"), 100) << "not reached yet";
    // Moved to 0.9 he overlaps the pick-up. The two steps let the contact be reported and the
    // object be removed, and the amount is added once: 100 + 15 = 115.
    r.p->transform().SetPosition({0.9f, 0, -4});
    r.Steps(2);
    EXPECT_EQ(r.Prefs().GetInt("TotalMoeny"), 115);
    EXPECT_EQ(r.world().FindByPath("Money"), nullptr);
    EXPECT_EQ(r.Played("money"), 1);
}

// --- The respawn -----------------------------------------------------------------------------------

TEST(PlayerRespawnTest, SafeXAfterAFallByFloorAndSide) {
    struct Case {
        int floor;
        float x;
        std::optional<float> safe;  // nothing: not moved
    };
    // An empty optional is the answer for a spot that needs no move, which differs from a safe x
    // of 0.
    const std::optional<float> stays;
    // The rows sit close to the limits between spots. On floor 16, -7.4 stays while -7.5 goes to
    // -6.7; on floor 20, 3 goes to 1.7 while 3.1 goes to 5.7. The side is not always kept: on
    // floor 21 a fall at -3 ends at 5.7. The results are compared exactly, so a changed constant
    // shows up here.
    const Case cases[] = {
        {0, -3, -1.7f},     {14, 0.1f, 1.7f},   {7, 0, stays},      {15, -1, -1.7f},   {15, -2, -5.7f},
        {15, -7.4f, stays}, {15, -8, -6.7f},    {15, 0, stays},     {15, 4, 1.7f},     {16, 3, -5.7f},
        {16, -7.4f, stays}, {16, -7.5f, -6.7f}, {17, 1, stays},     {17, -3, stays},   {17, 3, stays},
        {17, -5, -5.7f},    {17, 5, 5.7f},      {17, 7.4f, stays},  {17, 8, 6.7f},     {18, 1, 1.7f},
        {19, 2.5f, stays},  {19, 2, stays},     {18, -4, -1.7f},    {19, 7.4f, stays}, {18, 7.5f, 6.7f},
        {20, -3, -1.7f},    {20, 3, 1.7f},      {20, 3.1f, 5.7f},   {20, 0, stays},    {20, -7.4f, stays},
        {21, -3, 5.7f},     {22, 7, 5.7f},      {21, -7.4f, stays}, {22, -5, -5.7f},   {23, -1, -5.4f},
        {23, 0, stays},     {24, -1, -4.0f},    {24, 1, 0.7f},      {25, -1, -6.5f},   {40, 1, 6.5f},
        {31, 0, stays},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sc_Player::SafeXAfterFall(c.floor, c.x), c.safe) << "floor " << c.floor << " at x " << c.x;
}

TEST(PlayerRespawnTest, PutBackHalfASecondAfterItStartsWhereTheCauseSays) {
    struct Case {
        const char* why;
        int floor;
        float x;
        engine::Vector3 at;
    };
    // The floor table here: floor k at -3k; the last x on ground on floor 17 was 4.5.
    const Case cases[] = {
        {"fall", 16, 3, {-5.7f, -48, -4}},
        {"fall", 17, 1, {1, -52, -4}},  // not moved: where he landed
        {"loseDown", 17, 1, {4.5f, -51, -4}},
        {"Bullet", 17, 1, {4.5f, -51, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FightRig r;
        r.p->posXFloor[17] = 4.5f;
        r.p->_Floor = c.floor;
        // The fall on floor 17 starts at -52, one below that floor's table height of -51, so
        // staying put can be told from being placed by the table. The others start at -40, which
        // is no expected height.
        r.p->transform().SetPosition(
            {c.x, c.floor == 17 && std::string(c.why) == "fall" ? -52.0f : -40.0f, -4});
        r.p->whyDie = c.why;
        r.p->dieReason = 3;
        // The flags are all set as a death leaves them, so the checks after the put-back show that
        // it clears them itself.
        r.p->loseFall = r.p->loseFall2 = true;
        r.p->_Death = true;
        r.p->movePlayer = false;
        r.p->SetAnimation(0, "death", false);
        r.p->_State = State::Die;
        r.manager->Move = false;  // nothing else moves him
        r.p->LoadAgain();
        // The two waits, 0.46 s and then 0.52 s in all, lie on either side of the half second.
        r.Seconds(0.46);
        EXPECT_EQ(r.p->_State, State::Die);
        r.Seconds(0.06);
        EXPECT_EQ(r.p->transform().Position(), c.at);
        EXPECT_EQ(r.p->_State, State::Idle);
        EXPECT_EQ(r.Showing(), "idle");
        EXPECT_TRUE(r.p->movePlayer);
        EXPECT_FALSE(r.p->_Death || r.p->loseFall || r.p->loseFall2);
        EXPECT_EQ(r.p->whyDie, c.why) << "the cause stays until the next death";
        EXPECT_EQ(r.p->dieReason, 3);
    }
}

}  // namespace
