// The start panel, the shield chosen on it and charged to its stock only when used up, the gadget
// icons, and the agent's invisibility that spends from the other stock.

#include <gtest/gtest.h>

#include <string>

#include "engine/data/settings_store.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "support/agent_skeleton.h"
#include "support/fixture.h"

namespace {

using engine::GameObject;
using game::Sc_GameManager;
using game::Sc_Player;

// Tests call Load before touching gm or player, which it sets. Both are plain pointers into the
// world that f holds, and a test that loads again in a loop gets new values for them.
class StartPanelTest : public ::testing::Test {
protected:
    /// The saved keys first, as the menu and the store leave them; then a level with the panel.
    void Load(int shield1, int shield2, int shield = 0, int invisible = 0) {
        engine::SettingsStore& prefs = f.e.Store();
        prefs.SetInt("Level", 3);
        prefs.SetInt("Shield1", shield1);
        prefs.SetInt("Shield2", shield2);
        prefs.SetInt("Shield", shield);
        prefs.SetInt("Invisible", invisible);
        f.Load([this](engine::World& w) {
            gm = &w.CreateObject("Camera").AddComponent<Sc_GameManager>();
            gm->panelStart = &w.CreateObject("StartPanel");
            gm->gmPanelStart = &w.CreateObject("ShieldChoice", gm->panelStart);
            gm->txlevelPanelStart = &w.CreateObject("Level", gm->panelStart).AddComponent<engine::Text>();
            for (int i = 0; i < 2; ++i) {
                GameObject& button = w.CreateObject("Shield" + std::to_string(i + 1), gm->gmPanelStart);
                button.AddComponent<engine::Image>();
                // The caption has to be the button's first child, because Count() reads it through
                // GetChild(0).
                w.CreateObject("Count", &button).AddComponent<engine::Text>();
                gm->btnPanelStart[i] = &button;
                // The slots are created without a parent, so closing the start panel does not take
                // the gadget icons with it.
                GameObject& slot = w.CreateObject("Slot" + std::to_string(i));
                slot.AddComponent<engine::Image>();
                gm->gmGadget[i] = &slot;
            }
            // The order matters: entry 0 is shown for a Shield value of 1, entry 1 for a value of
            // 2, and entry 2 in the invisibility slot.
            gm->sprGadget = {"shield1.svg", "shield2.svg", "invisible.svg"};
            GameObject& agent = w.CreateObject("Agent");
            player = &agent.AddComponent<Sc_Player>();
            player->skA = &agent.AddComponent<engine::SkeletonAnimation>(testing_support::AgentTestSkeleton());
            gm->_player = player;
            player->_manager = gm;
            player->gmInvisible = &w.CreateObject("InvisibleButton");
        });
    }
    // Reads the live store, so it sees what the manager and the player have written since Load.
    int Key(const char* key) { return f.e.Store().GetInt(key); }
    std::string Count(int i) {
        return gm->btnPanelStart[i]->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->GetText();
    }
    float Alpha(int i) { return gm->btnPanelStart[i]->GetComponent<engine::Image>()->GetColor().a; }
    /// What slot `i` shows: its sprite, or "" while it is hidden.
    std::string Slot(int i) {
        return gm->gmGadget[i]->ActiveSelf() ? gm->gmGadget[i]->GetComponent<engine::Image>()->Sprite() : "";
    }
    /// A bullet absorbed by the worn shield, as the agent's hit handling does it.
    void AbsorbHit() {
        // There is no floor at zero here, so call it only while Shield is above 0. The refresh
        // that follows does the bookkeeping: going from 2 to 1 changes the icon, and going from 1
        // to 0 hides it and takes one from the chosen kind's stock.
        f.e.Store().SetInt("Shield", Key("Shield") - 1);
        gm->MakeGmGadget(0);
    }

    testing_support::EngineFixture f;
    Sc_GameManager* gm = nullptr;
    Sc_Player* player = nullptr;
};

TEST_F(StartPanelTest, SecondKindShowsTwoChargesThenOneThenIsChargedToItsStock) {
    Load(1, 1);
    EXPECT_EQ(gm->txlevelPanelStart->GetText(), "LEVEL 3");
    EXPECT_EQ(Count(0), "1");
    EXPECT_EQ(Count(1), "1");
    EXPECT_TRUE(gm->gmPanelStart->ActiveSelf());
    gm->Btnshield2();
    EXPECT_EQ(Key("Shield"), 2);
    EXPECT_EQ(Key("Shield2"), 1);  // not charged yet
    EXPECT_EQ(Slot(0), "shield2.svg");
    // Frames run at 60 a second, so 8 frames are about 0.13 s, just past the 0.1 s delay.
    f.Frames(8);  // the panel closes 0.1 s after the choice and the agent sets off
    EXPECT_FALSE(gm->panelStart->ActiveSelf());
    AbsorbHit();
    EXPECT_EQ(Slot(0), "shield1.svg");
    AbsorbHit();
    EXPECT_EQ(Slot(0), "");
    EXPECT_EQ(Key("Shield2"), 0);
    // On its last charge the second kind wears the first kind's icon, yet the first stock must
    // stay at 1: the charge follows the choice, not the picture.
    EXPECT_EQ(Key("Shield1"), 1);
    EXPECT_EQ(gm->chooseShield, -1);
}

TEST_F(StartPanelTest, AShieldNeverUsedUpCostsNothing) {
    Load(2, 0);
    gm->Btnshield1();
    f.Frames(10);
    EXPECT_EQ(Key("Shield"), 1);
    EXPECT_EQ(Key("Shield1"), 2);
}

TEST_F(StartPanelTest, BothStocksEmptyShowsTheCaptionAloneAndACarriedShieldIsFree) {
    Load(0, 0, /*shield=*/1);
    EXPECT_FALSE(gm->gmPanelStart->ActiveSelf());
    EXPECT_EQ(Slot(0), "shield1.svg");
    // 114 frames leave the panel open and 8 more make 122, about 2.03 s, so the two checks bracket
    // a closing time of 2 s.
    f.Frames(114);  // 1.9 s
    EXPECT_TRUE(gm->panelStart->ActiveSelf());
    f.Frames(8);
    EXPECT_FALSE(gm->panelStart->ActiveSelf());
    AbsorbHit();
    EXPECT_EQ(Slot(0), "");
    // Nothing was chosen on this level, so using up the carried shield must not push an empty
    // stock to -1.
    EXPECT_EQ(Key("Shield1"), 0);
    EXPECT_EQ(Key("Shield2"), 0);
}

TEST_F(StartPanelTest, AnEmptyKindIsDimmedAndIgnoresTaps) {
    Load(0, 3);
    EXPECT_FLOAT_EQ(Alpha(0), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f);
    gm->Btnshield1();
    EXPECT_EQ(gm->chooseShield, -1);
    EXPECT_TRUE(gm->panelStart->ActiveSelf());
    // Ten frames outlast the 0.1 s closing delay, so a tap that had wrongly started the closing
    // would show here.
    f.Frames(10);
    EXPECT_TRUE(gm->panelStart->ActiveSelf());
    gm->BtnNextStart();
    EXPECT_EQ(Key("Shield"), 0);
    // Going on without a shield records 0, which differs from the -1 of no choice yet.
    EXPECT_EQ(gm->chooseShield, 0);
    f.Frames(10);
    EXPECT_FALSE(gm->panelStart->ActiveSelf());
}

TEST_F(StartPanelTest, TheInvisibilitySlotFollowsItsStock) {
    Load(1, 1, 0, /*invisible=*/0);
    gm->BtnNextStart();
    EXPECT_EQ(Slot(0), "");
    EXPECT_EQ(Slot(1), "");
    f.e.Store().SetInt("Invisible", 2);
    // Although the call passes 0, the refresh also brings slot 1 up to date with its stock.
    gm->MakeGmGadget(0);
    EXPECT_EQ(Slot(1), "invisible.svg");
}

TEST_F(StartPanelTest, TheInvisibilityButtonIsThereFromTheStartOnlyWithAUseInStock) {
    for (int stock : {0, 1, 3}) {
        Load(1, 1, 0, stock);
        EXPECT_EQ(player->gmInvisible->ActiveSelf(), stock > 0) << "stock " << stock;
    }
}

// The button comes back only if a use is left after this one: a stock of 1 drops to 0 and keeps it
// hidden, a stock of 3 drops to 2 and shows it again.
struct Fade {
    int stock;
    bool buttonAfter;
};

TEST_F(StartPanelTest, InvisibilityFadesOutHoldsNineSecondsAndFadesBackIn) {
    for (const Fade c : {Fade{1, false}, Fade{3, true}}) {
        Load(0, 0, 0, c.stock);
        player->BtnInvisible();
        // The use is spent on the press itself, not when the effect ends.
        EXPECT_EQ(Key("Invisible"), c.stock - 1);
        EXPECT_FALSE(player->gmInvisible->ActiveSelf());
        EXPECT_TRUE(player->Invisible);
        EXPECT_EQ(player->_State, Sc_Player::ItemState::Invisible);
        // Fifteen physics steps of 0.02 s fade him to just under 0.4.
        f.Frames(18);
        // Going from 1.0 to about 0.4 in fifteen steps is 0.04 a step. Repeated float subtraction
        // need not land exactly on 0.4, hence a narrow band rather than an equality.
        EXPECT_LT(player->co.a, 0.4f);
        EXPECT_GT(player->co.a, 0.39f);
        EXPECT_FLOAT_EQ(player->skA->Tint().a, player->co.a);
        f.Frames(9 * 60);
        // Fading back in he still lets bullets pass, until the very last step.
        while (player->co.a < 0.6f) f.Frames(1);
        EXPECT_TRUE(player->Invisible);
        // 30 frames are 0.5 s, or 25 physics steps, more than enough for the remaining 0.4 of
        // alpha at 0.04 a step.
        f.Frames(30);
        EXPECT_FALSE(player->Invisible);
        // Compared exactly on purpose: the fade must finish on full opacity, not merely near it.
        EXPECT_EQ(player->co.a, 1.0f);
        EXPECT_EQ(player->skA->Tint().a, 1.0f);
        EXPECT_EQ(player->gmInvisible->ActiveSelf(), c.buttonAfter) << "stock " << c.stock;
    }
}

TEST_F(StartPanelTest, InvisibilityWithAnEmptyStockDoesNothing) {
    Load(0, 0, 0, 0);
    player->BtnInvisible();
    EXPECT_FALSE(player->Invisible);
    EXPECT_EQ(Key("Invisible"), 0);
}

}  // namespace
