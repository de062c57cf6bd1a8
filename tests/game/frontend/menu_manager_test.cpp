/*
 * Drives the real menu scene and checks what reaches the settings store and what the controls
 * show. The fixture seeds the store, loads the scene and finds the menu and its name field; tests
 * then press UI operations, type into the field or call the menu's methods. Name registration and
 * score collection are static functions over the store, so some tests call them directly with keys
 * written by hand. Saved keys are the shared state, and a test that changes switch keys from
 * outside loads the scene again to have them read.
 */
#include "game/frontend/sc_menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/open_url.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "front_end_fixture.h"
#include "game/frontend/sc_splash.h"
#include "game/frontend/sc_test_alpha.h"
#include "game/services/sc_ad_banner.h"
#include "support/alloc_counter.h"

namespace {

using testing_support::FrontEnd;

class MenuTest : public ::testing::Test {
protected:
    FrontEnd f;
    // Both pointers belong to the scene loaded last; OpenMenu must find them again after every
    // load.
    game::Sc_MenuManager* menu = nullptr;
    engine::TextField* field = nullptr;

    // Seeding comes before loading, since the menu sets its switches from the store as the scene
    // opens.
    void SetUp() override {
        game::Sc_Splash::FirstRunSetUp(f.Store());
        OpenMenu();
    }
    // Loads the scene over the store as it stands, without seeding again. One frame runs before
    // the lookups. Called from SetUp, a failed ASSERT here keeps the test body from running.
    void OpenMenu() {
        f.Load("SceneMenu");
        f.Frames(1);
        menu = f.Find<game::Sc_MenuManager>();
        field = f.Find<engine::TextField>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(field, nullptr);
    }
    /// Types `name` into the field and confirms it with the OK control, as a player does.
    void Enter(const std::string& name) {
        // The field is emptied first so that `name` is its whole value, whatever an earlier call
        // left there. The press succeeds even for a name that is then refused, so refusal has to
        // be read from the store.
        field->Focus();
        field->SetValue("");
        field->Insert(name);
        ASSERT_TRUE(f.e.Ui().PressOperation("BtnOkName"));
    }
    // Copies a column's texts, blank rows included, so that one comparison covers order, content
    // and the number of rows.
    std::vector<std::string> Rows(const std::vector<engine::Text*>& column) {
        std::vector<std::string> out;
        for (engine::Text* t : column) out.push_back(t->GetText());
        return out;
    }
};

TEST_F(MenuTest, FirstStartSeedsTheStoreOnceAndSetsTheSwitchesFromTheSavedKeys) {
    engine::SettingsStore& s = f.Store();
    EXPECT_EQ(s.GetInt("VideoShield1"), 3);
    EXPECT_EQ(s.GetInt("VideoShield2"), 5);
    EXPECT_EQ(s.GetInt("VideoInvisible"), 3);
    EXPECT_EQ(s.GetInt("VideoMoney"), 3);
    EXPECT_EQ(s.GetInt("Shield1"), 1);
    EXPECT_EQ(s.GetInt("Shield2"), 1);
    EXPECT_EQ(s.GetInt("Invisible"), 1);
    EXPECT_TRUE(menu->so);
    EXPECT_TRUE(menu->mo);
    EXPECT_EQ(menu->music[0]->Sprite(), "ui/hud/sound_on.svg");

    // A later visit keeps what the player has; the switches read their keys again.
    s.SetInt("Shield1", 9);
    // The seeded value was 5, so reading 2 after the reload shows that opening the menu does not
    // fill the counts up again.
    s.SetInt("VideoShield2", 2);
    // The switch keys are inverted: 1 means off. With SFX at 1 the reopened menu has `so` false
    // and the sound_off picture, while Music is untouched and stays on.
    s.SetInt("SFX", 1);
    OpenMenu();
    EXPECT_EQ(s.GetInt("Shield1"), 9);
    EXPECT_EQ(s.GetInt("VideoShield2"), 2);
    EXPECT_FALSE(menu->so);
    EXPECT_EQ(menu->music[0]->Sprite(), "ui/hud/sound_off.svg");
    EXPECT_EQ(menu->music[1]->Sprite(), "ui/hud/music_on.svg");
}

TEST_F(MenuTest, NamesRegisterOnceSelectKnownOnesAndRefuseShortOnes) {
    engine::SettingsStore& s = f.Store();
    Enter("Player");
    EXPECT_EQ(s.GetInt("CountName"), 1);
    Enter("Mara");
    Enter("Mara");
    // The seeded store already holds Player in slot 1, so entering it added nothing. Mara took
    // slot 2, and her second entry found the marker NMara and only selected her.
    EXPECT_EQ(s.GetInt("CountName"), 2);
    EXPECT_EQ(s.GetString("N2"), "Mara");
    EXPECT_EQ(s.GetInt("NMara"), 1);
    EXPECT_EQ(s.GetString("Name"), "Mara");
    Enter("Player");
    EXPECT_EQ(s.GetString("Name"), "Player");
    EXPECT_EQ(s.GetInt("CountName"), 2);
    EXPECT_EQ(menu->txPlayer->GetText(), "Playing as Player");

    // Two characters are refused, whether two letters or one emoji (two 16-bit units, so it passes).
    Enter("Jo");
    // Refusal leaves the selected name and the count as they were.
    EXPECT_EQ(s.GetString("Name"), "Player");
    EXPECT_EQ(s.GetInt("CountName"), 2);
    f.Frames(1);
    // The OK picture is dimmed to 0.3 while the text in the field is too short to accept, and is
    // back at 1 below once it is long enough.
    EXPECT_FLOAT_EQ(menu->imgOkName->GetColor().a, 0.3f);
    Enter("\xF0\x9F\x98\x80");  // one grinning face: two units
    EXPECT_EQ(s.GetString("Name"), "Player");
    // Length is counted in 16-bit units, not bytes or visible characters: the face is two units
    // and J makes three, which is enough. Counted in bytes, the face alone would already have
    // passed with four.
    Enter("\xF0\x9F\x98\x80J");
    EXPECT_EQ(s.GetString("Name"), "\xF0\x9F\x98\x80J");
    f.Frames(1);
    EXPECT_FLOAT_EQ(menu->imgOkName->GetColor().a, 1.0f);
}

TEST_F(MenuTest, DigitNameMeetingAnExistingSlotIsTakenAsKnown) {
    // The name slot N123 and the marker of the name "123" are one key. Kept as the saved format has
    // it: registering would overwrite slot 123 with a marker.
    engine::SettingsStore& s = f.Store();
    s.SetInt("CountName", 123);
    s.SetString("N123", "Someone");
    // The key N123 exists, so the name counts as known: it is selected, but neither the count nor
    // slot 123 changes.
    ASSERT_TRUE(game::Sc_MenuManager::RegisterName(s, "123"));
    EXPECT_EQ(s.GetString("Name"), "123");
    EXPECT_EQ(s.GetInt("CountName"), 123);
    EXPECT_EQ(s.GetString("N123"), "Someone");
    // The name that is the number of the slot it takes keeps that slot as its name.
    ASSERT_TRUE(game::Sc_MenuManager::RegisterName(s, "124"));
    // The count moves from 123 to 124, so the slot key and the marker key are both N124. The
    // slot's text must win, or the score list could not get from slot 124 to the name and its key
    // 124Score1.
    EXPECT_EQ(s.GetInt("CountName"), 124);
    EXPECT_EQ(s.GetString("N124"), "124");
    EXPECT_EQ(game::Sc_MenuManager::CollectScores(s).size(), 0u);
    s.SetInt("124Score1", 50);
    ASSERT_EQ(game::Sc_MenuManager::CollectScores(s).size(), 1u);
    EXPECT_EQ(game::Sc_MenuManager::CollectScores(s)[0].first, "124");
    // The slot's text also serves as the marker here, so a second registration finds the name and
    // adds no slot 125.
    ASSERT_TRUE(game::Sc_MenuManager::RegisterName(s, "124"));
    EXPECT_EQ(s.GetInt("CountName"), 124);
}

// The count of names is a saved value like any other: one edited to the largest int must not make
// the score view count that far, and the names that are there still show.
TEST_F(MenuTest, AHugeNameCountListsTheNamesThatExistWithoutCountingToIt) {
    engine::SettingsStore& s = f.Store();
    // Removes the seeded Player too, leaving only the names written below.
    s.DeleteAll();
    s.SetInt("CountName", 2147483647);
    s.SetString("N1", "Alice");
    s.SetString("N2000000000", "Zed");
    s.SetString("N02", "Nobody");  // not a slot's key: slots are named without leading zeros
    s.SetInt("AliceScore1", 300);
    s.SetInt("ZedScore2", 400);
    s.SetInt("NobodyScore1", 999);
    const auto list = game::Sc_MenuManager::CollectScores(s);
    // Highest score first, whichever score slot it came from. Nobody's 999 would lead the list if
    // N02 were taken for slot 2.
    EXPECT_EQ(list, (std::vector<std::pair<std::string, int>>{{"Zed", 400}, {"Alice", 300}}));
    // A name beyond the count is not registered yet, as before.
    s.SetInt("CountName", 1);
    EXPECT_EQ(game::Sc_MenuManager::CollectScores(s),
              (std::vector<std::pair<std::string, int>>{{"Alice", 300}}));
}

TEST_F(MenuTest, ClearingTheFieldShowsTheHintAfterAMoment) {
    // The hint is blanked by hand so that its return can only come from the menu reacting to the
    // emptied field.
    menu->EnterName->SetText("");
    field->Focus();
    field->Insert("Ab");
    field->Backspace();
    field->Backspace();
    // Deleting the last character does not bring the hint back at once; it appears within the next
    // two frames.
    EXPECT_EQ(menu->EnterName->GetText(), "");
    f.Frames(2);
    EXPECT_EQ(menu->EnterName->GetText(), "Enter Your name...");
}

TEST_F(MenuTest, ScoreViewRanksEveryNamesSlotsAndFillsAtMostTenRows) {
    engine::SettingsStore& s = f.Store();
    EXPECT_EQ(game::Sc_MenuManager::CollectScores(s).size(), 0u);
    menu->BtnScore();
    // With no scores, all ten rows are written as empty text and the panel still opens.
    EXPECT_EQ(Rows(menu->txNames), std::vector<std::string>(10, ""));
    EXPECT_TRUE(menu->panelScore->ActiveSelf());

    ASSERT_TRUE(game::Sc_MenuManager::RegisterName(s, "A-team"));
    ASSERT_TRUE(game::Sc_MenuManager::RegisterName(s, "B-side"));
    s.SetInt("A-teamScore1", 900);
    s.SetInt("A-teamScore2", 500);
    s.SetInt("B-sideScore1", 700);
    menu->BtnScore();
    // Rows are ranked by score, not grouped by name, so A-team appears twice with B-side's 700
    // between its 900 and 500.
    EXPECT_EQ(Rows(menu->txNames),
              (std::vector<std::string>{"A-team", "B-side", "A-team", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Rows(menu->txScores),
              (std::vector<std::string>{"900", "700", "500", "", "", "", "", "", "", ""}));

    // Eleven scores: the ten highest are written; the Player's 100 stays out.
    for (int j = 1; j <= 8; ++j) s.SetInt("B-sideScore" + std::to_string(j + 1), 1000 + j);
    s.SetInt("PlayerScore1", 100);
    // A-team has 2 scores, B-side 9 (700 and 1001 to 1008) and Player 1, which makes 12. The ten
    // rows take 1008 down to 1001, then 900 and 700; 500 and 100 find no row.
    ASSERT_EQ(game::Sc_MenuManager::CollectScores(s).size(), 12u);
    menu->BtnScore();
    const auto scores = Rows(menu->txScores);
    EXPECT_EQ(scores.front(), "1008");
    EXPECT_EQ(scores.back(), "700");
    EXPECT_EQ(std::count(scores.begin(), scores.end(), "100"), 0);
}

TEST_F(MenuTest, StrangeNamesAreStoredWholeAndRankedButShownCutToTheirRow) {
    engine::SettingsStore& s = f.Store();
    const std::string paste(10 * 1024, 'x');
    const std::vector<std::string> names = {"O'Brien \"Bob\"", "\xF0\x9F\x94\xA5 Fire \xF0\x9F\x94\xA5",
                                            "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",  // Hebrew, right to left
                                            "x'); DROP TABLE settings; --", paste};
    int score = 100;
    for (const std::string& n : names) {
        ASSERT_TRUE(game::Sc_MenuManager::RegisterName(s, n));
        // Scores run from 200 for the first name to 600 for the last, so the rows show the names
        // in reverse order.
        s.SetInt(n + "Score1", score += 100);
    }
    EXPECT_EQ(s.GetInt("CountName"), 6);
    // Slot 1 belongs to the seeded Player, so the five names fill N2 to N6, each stored at full
    // length.
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(s.GetString("N" + std::to_string(i + 2)), names[i]);
    menu->BtnScore();
    EXPECT_EQ(menu->txScores[0]->GetText(), "600");
    // A long name is cut to 15 characters plus an ellipsis. The cut is for display only, as the
    // stored value above is still whole.
    EXPECT_EQ(menu->txNames[0]->GetText(), std::string(15, 'x') + "\xE2\x80\xA6");
    EXPECT_EQ(menu->txNames[1]->GetText(), "x'); DROP TABLE\xE2\x80\xA6");
    // Four letters fit, so the name is shown unchanged; the same goes for the 13 characters of
    // names[0].
    EXPECT_EQ(menu->txNames[2]->GetText(), names[2]);
    EXPECT_EQ(menu->txNames[4]->GetText(), names[0]);
    EXPECT_EQ(s.GetInt("VideoShield1"), 3);  // the store survived the SQL-looking one
}

TEST_F(MenuTest, PanelsOpenAndCloseTogetherAndANewGameWritesItsKeys) {
    engine::SettingsStore& s = f.Store();
    s.SetInt("TotalMoeny", 640);
    s.SetInt("Shield", 1);
    ASSERT_TRUE(f.e.Ui().PressOperation("BtnStore"));
    EXPECT_EQ(menu->txMoneyStore->GetText(), "640");
    ASSERT_TRUE(f.e.Ui().PressOperation("BtnSetting"));
    ASSERT_TRUE(f.e.Ui().PressOperation("BtnStory"));
    // Opening one panel leaves the others open, so all three are up at once here.
    for (auto* panel : {menu->panelStore, menu->panelSetting, menu->panelStory})
        EXPECT_TRUE(panel->ActiveSelf());
    // One exit operation closes every panel, the score panel included, although it was not opened
    // here.
    ASSERT_TRUE(f.e.Ui().PressOperation("BtnExit"));
    for (auto* panel : {menu->panelStore, menu->panelSetting, menu->panelStory, menu->panelScore})
        EXPECT_FALSE(panel->ActiveSelf());

    // Leftovers of an earlier game, each different from what a new game writes, so every reset
    // below is visible.
    s.SetInt("Score", 880);
    s.SetInt("Health", 0);
    s.SetInt("Level", 4);
    s.SetInt("Video", 0);
    ASSERT_TRUE(f.e.Ui().PressOperation("BtnGame"));
    f.Frames(1);
    EXPECT_EQ(f.Scene(), "Level1");
    EXPECT_EQ(s.GetInt("Score"), 0);
    EXPECT_EQ(s.GetInt("Health"), 2);
    EXPECT_EQ(s.GetInt("Level"), 1);
    EXPECT_EQ(s.GetInt("Video"), 2);
    EXPECT_TRUE(s.HasKey("Moeny"));
    // The total and the shields outlast a game: starting a new one resets only that game's own
    // values.
    EXPECT_EQ(s.GetInt("TotalMoeny"), 640);
    EXPECT_EQ(s.GetInt("Shield"), 1);
}

TEST_F(MenuTest, SwitchesFlipTheirPicturesAndTheSavedKeys) {
    menu->BtnSound();
    EXPECT_EQ(f.Store().GetInt("SFX"), 1);
    EXPECT_EQ(menu->music[0]->Sprite(), "ui/hud/sound_off.svg");
    menu->BtnMusic();
    EXPECT_EQ(f.Store().GetInt("Music"), 1);
    EXPECT_EQ(menu->music[1]->Sprite(), "ui/hud/music_off.svg");
    menu->BtnSound();
    EXPECT_EQ(f.Store().GetInt("SFX"), 0);
    EXPECT_EQ(menu->music[0]->Sprite(), "ui/hud/sound_on.svg");
}

TEST_F(MenuTest, BannerIsHiddenOnceAVisitAndTheFigureStaysTranslucent) {
    auto* figure = f.Find<game::Sc_TestAlpha>();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->skeletonAnimation, nullptr);
    EXPECT_FLOAT_EQ(figure->skeletonAnimation->Tint().a, 0.2f);
    // The figure takes its tint from `co` again during a frame, so a colour changed at run time
    // shows after the next one.
    figure->co = {1, 0.5f, 0.5f, 0.6f};
    f.Frames(1);
    EXPECT_FLOAT_EQ(figure->skeletonAnimation->Tint().a, 0.6f);

    EXPECT_FALSE(menu->onVisible);
    engine::GameObject& banner = f.e.GetWorld().CreateObject("Banner");
    // The banner may turn up after the menu has opened; the menu notices it within one frame and
    // records that in onVisible.
    banner.AddComponent<game::Sc_AdBanner>();
    f.Frames(1);
    EXPECT_TRUE(menu->onVisible);
}

TEST_F(MenuTest, SteadyMenuFramesWhileTypingAllocateNothing) {
    SKIP_ALLOCATION_CHECK_UNDER_SANITIZER();
    // Focus and text keep the caret and the field at work during the measured frames.
    field->Focus();
    field->Insert("Mara");
    f.Frames(120);  // the caret has blinked and the video has loaded
    const uint64_t before = testing_support::AllocationCount();
    f.Frames(120);
    EXPECT_EQ(testing_support::AllocationCount(), before);
}

TEST_F(MenuTest, RateBadgeOpensTheStorePageOnly) {
    std::vector<std::string> opened;
    // Stands in for the real opener, so no browser starts; returning true reports success. It
    // refers to the local list, so the previous opener is kept and put back at the end.
    engine::UrlOpener previous = engine::SetUrlOpener([&](const std::string& url, std::string&) {
        opened.push_back(url);
        return true;
    });
    ASSERT_TRUE(f.e.Ui().PressOperation("OnPointerUp"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://"));
    engine::SetUrlOpener(previous);
}

}  // namespace
