/*
 * Drives the store panel in the loaded menu scene and checks what it writes to the settings store
 * against what it shows. Open has to come first: it seeds the balance, loads the scene and sets
 * the `store` pointer that the helpers and test bodies dereference. Purchases are made by calling
 * the panel's methods directly, while watched videos go through a UI press and the ad service,
 * whose reward then changes the stored counters and the labels. GoogleTest builds a new fixture
 * for each test, but scenes opened within one test share the same settings store.
 */
#include "game/frontend/sc_store_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ads/ad_service.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "front_end_fixture.h"
#include "game/frontend/sc_menu_manager.h"
#include "game/frontend/sc_splash.h"
#include "game/services/sc_ad_video.h"

namespace {

using testing_support::FrontEnd;

class StoreTest : public ::testing::Test {
protected:
    FrontEnd f;
    // Null until Open has found the component. Open looks it up again after each load, so a test
    // must not keep its own copy across two calls.
    game::Sc_StoreManager* store = nullptr;

    // The balance goes in after the first-run values and before the load, so it is the one the
    // panel opens with. It has to return void, because the ASSERT macros return without a value; a
    // failed one leaves only this helper.
    void Open(int money) {
        game::Sc_Splash::FirstRunSetUp(f.Store());
        f.Store().SetInt("TotalMoeny", money);
        f.Load("SceneMenu");
        f.Frames(1);
        ASSERT_TRUE(f.e.Ui().PressOperation("BtnStore"));
        store = f.Find<game::Sc_StoreManager>();
        ASSERT_NE(store, nullptr);
        // Six priced controls, one for each letter of the strings Dimmed is compared with.
        ASSERT_EQ(store->btnBuy.size(), 6u);
    }
    // Image and label alpha of each priced control: both must agree.
    std::string Dimmed() {
        // One letter per control in the order of btnBuy: 'd' when the shared alpha is below 1, 'b'
        // when it is full. With 300 in hand the two cheaper entries give "bb" and the other four
        // "dddd". A control whose image and label differ gives '?', which no expected string
        // contains.
        std::string out;
        for (engine::Button* b : store->btnBuy) {
            const float image = b->gameObject().GetComponent<engine::Image>()->GetColor().a;
            const float label =
                b->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->GetColor().a;
            out += image == label ? (image < 1 ? 'd' : 'b') : '?';
        }
        return out;
    }
    int Key(const char* k) { return f.Store().GetInt(k); }
    /// One store video of `control`'s series, watched to the end and closed.
    void Watch(const char* control) {
        // The next video may still be loading after the last close, so the press waits for it.
        // FinishVideo comes before CloseVideo because a video closed unfinished does not count.
        ASSERT_TRUE(f.Until([&] { return f.Find<game::Sc_AdVideo>()->CheckLoad; }, 5));
        ASSERT_TRUE(f.e.Ui().PressOperation(control));
        ASSERT_TRUE(f.e.Ads().FinishVideo());
        f.Frames(2);
        f.e.Ads().CloseVideo();
        f.Frames(2);
    }
};

TEST_F(StoreTest, PricesDimTheirControlsAndPacksAddThree) {
    // Entries 0 and 1 cost 300, the rest 600.
    struct Case {
        int money;
        const char* dim;
    };
    // The balances lie on both sides of each price, 299 and 300, 599 and 600: a balance equal to
    // the price is enough.
    for (const Case c : {Case{0, "dddddd"}, Case{299, "dddddd"}, Case{300, "bbdddd"}, Case{599, "bbdddd"},
                         Case{600, "bbbbbb"}}) {
        Open(c.money);
        EXPECT_EQ(Dimmed(), c.dim) << c.money;
    }

    // With 300 the 600 entry neither opens its panel nor sells, so Shield2 keeps its 1. Shield1
    // costs the whole 300 and goes from 1 to 1 + 3 = 4.
    Open(300);
    store->BtnShowShield2();
    EXPECT_FALSE(store->panelDataShield2->ActiveSelf());
    store->BtnBuyShield2();
    EXPECT_EQ(Key("Shield2"), 1);
    store->BtnShowShield1();
    EXPECT_TRUE(store->panelDataShield1->ActiveSelf());
    store->BtnBuyShield1();
    EXPECT_EQ(Key("TotalMoeny"), 0);
    EXPECT_EQ(Key("Shield1"), 4);
    EXPECT_EQ(store->txcountShield1->GetText(), "4");
    EXPECT_EQ(store->txShowCountShield1->GetText(), "4");
    EXPECT_EQ(store->txMoney->GetText(), "0");
    EXPECT_EQ(Dimmed(), "dddddd");
    // With nothing left a second purchase is refused, and the count stays at 4.
    store->BtnBuyShield1();
    EXPECT_EQ(Key("Shield1"), 4);
    store->BtnExitShowPanel();
    EXPECT_FALSE(store->panelDataShield1->ActiveSelf());

    // 1200 pays for exactly two entries at 600, leaving 0.
    Open(1200);
    store->BtnBuyInvisible();
    store->BtnBuyShield2();
    EXPECT_EQ(Key("TotalMoeny"), 0);
    EXPECT_EQ(Key("Invisible"), 4);
    EXPECT_EQ(Key("Shield2"), 4);
}

TEST_F(StoreTest, VideoSeriesCountDownPayOutAndStartAgain) {
    Open(0);
    EXPECT_EQ(store->txBuyDollar->GetText(), "Watch 3 Videos and get $1200");
    EXPECT_EQ(store->txInvisible->GetText(), "Watch 3 Videos and get 1 Invisibility");
    // The third video ends the series: it pays 1200 once and the line starts again from 3.
    for (const char* line :
         {"Watch 2 Videos and get $1200", "Watch 1 Videos and get $1200", "Watch 3 Videos and get $1200"}) {
        Watch("BtnVideoMoney");
        EXPECT_EQ(store->txBuyDollar->GetText(), line);
    }
    EXPECT_EQ(Key("TotalMoeny"), 1200);
    EXPECT_EQ(store->txMoney->GetText(), "1200");

    // The fifth video adds one to Shield2, from 1 to 2, and puts the counter back to 5. Shield1
    // stays at 1, so a series pays only its own item.
    for (int left : {4, 3, 2, 1, 5}) {
        Watch("BtnVideoShield2");
        EXPECT_EQ(store->txShield2->GetText(), "Watch " + std::to_string(left) + " Videos and get 1 Shield");
    }
    EXPECT_EQ(Key("Shield2"), 2);
    EXPECT_EQ(Key("Shield1"), 1);
}

TEST_F(StoreTest, EachRewardLineCountsTheVideosLeftAndNamesWhatTheyPay) {
    Open(0);
    ASSERT_EQ(store->txRewards.size(), 4u);
    struct Case {
        const char* counter;
        int left;
        size_t line;
        const char* reads;
    };
    const Case cases[] = {
        {"VideoShield1", 3, 0, "3 videos: 1 blue shield"},
        {"VideoShield1", 1, 0, "1 video: 1 blue shield"},
        {"VideoShield2", 5, 1, "5 videos: 1 gold shield"},
        {"VideoShield2", 2, 1, "2 videos: 1 gold shield"},
        {"VideoShield2", 1, 1, "1 video: 1 gold shield"},
        {"VideoInvisible", 1, 2, "1 video: 1 invisibility"},
        {"VideoInvisible", 3, 2, "3 videos: 1 invisibility"},
        {"VideoMoney", 2, 3, "2 videos: $1200"},
        {"VideoMoney", 1, 3, "1 video: $1200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads);
        f.Store().SetInt(c.counter, c.left);
        // CheckMoney rebuilds the lines from the stored counters, so no video has to be played to
        // reach a given count.
        store->CheckMoney();
        EXPECT_EQ(store->txRewards[c.line]->GetText(), c.reads);
    }
    // The shields are named as their cards name them.
    const auto card = [&](const char* path) {
        return f.e.GetWorld().FindByPath(path)->GetComponent<engine::Text>()->GetText();
    };
    EXPECT_EQ(card("StorePanel/Window/CardShield1/Name"), "Blue shield");
    EXPECT_EQ(card("StorePanel/Window/CardShield2/Name"), "Gold shield");
}

TEST_F(StoreTest, OnlyARewardCountsAndItCountsForTheSeriesChosenLast) {
    Open(0);
    ASSERT_TRUE(f.Until([&] { return f.Find<game::Sc_AdVideo>()->CheckLoad; }, 5));
    // Closed before its countdown ends: nothing counts.
    ASSERT_TRUE(f.e.Ui().PressOperation("BtnVideoShield1"));
    f.Frames(2);
    // The close asks for the next video, which finds no fill.
    f.e.Ads().FailNextLoad("No fill");
    // The failure has to be queued before this close, since the close itself starts the next load.
    // The frames after it let that load fail.
    ASSERT_TRUE(f.e.Ads().CloseVideo());
    f.Frames(90);
    EXPECT_EQ(Key("VideoShield1"), 3);

    // No video loaded: the press changes the series but shows nothing.
    ASSERT_FALSE(f.Find<game::Sc_AdVideo>()->CheckLoad);
    ASSERT_TRUE(f.e.Ui().PressOperation("BtnVideoInvisible"));
    EXPECT_FALSE(f.e.Ads().VideoInFront());
    EXPECT_EQ(store->statevideo, "Invisible");

    // A reward arriving after another series was picked counts for the one picked last.
    store->statevideo = "Shield1";
    // The press replaces "Shield1" with the money series before the reward is handled, so the
    // money counter drops from 3 to 2 and the shield's stays at 3.
    store->BtnVideoMoney();
    store->CheckVideo();
    EXPECT_EQ(Key("VideoMoney"), 2);
    EXPECT_EQ(Key("VideoShield1"), 3);
    // A name that matches no series leaves the money counter as it was.
    store->statevideo = "Nothing";
    store->CheckVideo();
    EXPECT_EQ(Key("VideoMoney"), 2);
}

}  // namespace
