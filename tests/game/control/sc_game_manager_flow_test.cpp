// The lose, continue and win flow with the real agent: lives spent on the put-back timeline, the
// game-over panel with its paid continue and its video offer, the score table, the way down to the
// street by level and by the agent's x, and the level-complete panel leading to the next scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/building/sc_elevator.h"
#include "game/frontend/sc_menu_manager.h"
#include "game/player/sc_camera.h"
#include "game/services/sc_ad_video.h"
#include "support/fight_rig.h"

namespace {

using engine::GameObject;
using testing_support::FightRig;

struct Options {
    // When false, no video component is created and FlowParts::video stays null, so such a rig
    // must not use it.
    bool advert = true;  // a video component in the scene, its video loaded at once
};

/// What the scene build hands back; it is filled while the base rig is still being made.
struct FlowParts {
    // These pointers own nothing; the objects belong to the scene, so they are of use only while
    // the rig's first scene is loaded.
    engine::Text* counter = nullptr;
    engine::Text* countLabel = nullptr;
    engine::Text* payCaption = nullptr;
    engine::Image* payImage = nullptr;
    engine::Image* coin = nullptr;
    engine::Text* price = nullptr;
    game::Sc_Camera* follow = nullptr;
    game::Sc_AdVideo* video = nullptr;
};

/// The agent's floor with the game manager's panels, five end elevators with their markers and the
/// camera follow on the manager's object.
class FlowRig : public FightRig {
public:
    // The parts are made before the delegated constructor runs, because the base class builds the
    // scene while the `ui` member does not exist yet. Both then share the same FlowParts.
    explicit FlowRig(Options o = {}) : FlowRig(o, std::make_shared<FlowParts>()) {}

    // Reads the object's own switch, not its state in the hierarchy. A child such as panelLose2
    // can count as shown while its parent is hidden, so tests check panelLose separately where it
    // matters.
    bool Shown(const GameObject* o) const { return o->ActiveSelf(); }
    // In icon order: index 0 is the icon that goes out last.
    std::vector<bool> Hearts() const {
        std::vector<bool> out;
        for (GameObject* h : manager->gm_Health) out.push_back(h->ActiveSelf());
        return out;
    }
    /// A death by a blast where he stands, as a level would report it.
    void Die() { p->DeatchDynamite(); }

    std::shared_ptr<FlowParts> ui;

private:
    // Build takes its own copy of the pointer before `parts` is moved, since a base is initialised
    // before the members. The order is therefore sound even though the move appears in the same
    // list.
    FlowRig(Options o, std::shared_ptr<FlowParts> parts) : FightRig(Build(o, parts)), ui(std::move(parts)) {
        // Empty scenes under the names the buttons lead to, so that a test can check the active
        // name after a change. ScoreRun registers fuller ones for some of them.
        for (const char* name : {"SceneMenu", "Level1", "Level2", "Level3", "SceneGame"})
            f.e.Scenes().Register(name, [](engine::Engine&) {});
        Steps(1);  // the video has loaded
    }
    static Extra Build(Options o, std::shared_ptr<FlowParts> ui) {
        // Captures the shared pointer and the options by value, because the function runs later,
        // inside the base constructor.
        return [ui, o](engine::World& w, FightRig& r) {
            game::Sc_GameManager& m = *r.manager;
            // Panels start hidden, so any that a test finds shown was switched on by the code
            // under test. Without a parent the object is made at the top level.
            auto panel = [&w](const char* name, GameObject* parent = nullptr) {
                GameObject& g = w.CreateObject(name, parent);
                g.SetActive(false);
                return &g;
            };
            m.panelLoseagain = panel("PutBack");
            m.panelLose = panel("Lose");
            // Both variants are children of the lose panel: one is shown when no video can be
            // offered, the other carries the offer and its counter.
            m.panelLose1 = panel("NoVideo", m.panelLose);
            m.panelLose2 = panel("VideoOffer", m.panelLose);
            m.txCounter = &w.CreateObject("Counter", m.panelLose2);
            ui->counter = &m.txCounter->AddComponent<engine::Text>("5");
            ui->countLabel =
                &w.CreateObject("Label", &w.CreateObject("Video", m.panelLose2)).AddComponent<engine::Text>();
            ui->payCaption = &w.CreateObject("Caption", m.panelLose1).AddComponent<engine::Text>();
            m.panelWin = panel("Win");
            m.txlScore = &w.CreateObject("LoseScore").AddComponent<engine::Text>();
            m.txWScore = &w.CreateObject("WinScore").AddComponent<engine::Text>();
            m.BtnMoney = &w.CreateObject("Pay");
            ui->payImage = &m.BtnMoney->AddComponent<engine::Image>();
            ui->coin = &w.CreateObject("Coin", m.BtnMoney).AddComponent<engine::Image>();
            ui->price = &w.CreateObject("Price", m.BtnMoney).AddComponent<engine::Text>("300");
            // Elevators and markers are paired by index, so `_elevators[i]` belongs to
            // `Sc_elevators[i]`. The tests depend on that when they compare stops with markers.
            for (int i = 0; i < 5; ++i) {
                auto& el = w.CreateObject("End" + std::to_string(i)).AddComponent<game::Sc_Elevator>();
                m.Sc_elevators.push_back(&el);
                m._elevators.push_back(panel("WayDown"));
            }
            // The sixth marker, index 5, has no elevator and is the only one that starts shown.
            m._elevators.push_back(&w.CreateObject("StreetClosed"));
            ui->follow = &m.gameObject().AddComponent<game::Sc_Camera>();
            if (o.advert) {
                // The delay is set before the component exists, so its first load already uses it
                // and is done by the single step in the constructor.
                w.engine().Ads().SetLoadDelay(0);
                ui->video = &w.CreateObject("AdVideo").AddComponent<game::Sc_AdVideo>();
                // Makes the manager the receiver of the video's outcome, which is how a watched
                // video can put the agent back.
                ui->video->_rewards = &m;
            }
        };
    }
};

TEST(FlowTest, ThreeDeathsFromANewGameSpendTheIconsInTurnThenGameOver) {
    FlowRig r;
    // Health counts spare lives beyond the one being played: 2 here means three deaths to game
    // over. Video 0 rules out the offer, so the last death leads to panelLose1.
    r.Prefs().SetInt("Health", 2);
    r.Prefs().SetInt("Video", 0);
    for (GameObject* heart : r.manager->gm_Health) heart->SetActive(true);  // as a new game shows them
    const std::vector<std::vector<bool>> heartsAfter = {{true, true, false}, {true, false, false}};
    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        r.Die();
        EXPECT_EQ(r.Hearts(), heartsAfter[static_cast<size_t>(death)]);
        // Gives 1 after the first death and 0 after the second, one less than the number of icons
        // still shown.
        EXPECT_EQ(r.Prefs().GetInt("Health"), 1 - death);
        EXPECT_FALSE(r.manager->Move);
        EXPECT_TRUE(r.manager->_Death);
        EXPECT_EQ(r.Played("lose"), death + 1);
        // The put-back: overlay at 1.5 s, him on his feet 0.5 s later, overlay away at 3 s, and from
        // 4 s he can die again.
        r.Seconds(1.48);
        EXPECT_FALSE(r.Shown(r.manager->panelLoseagain));
        // The checks bracket each moment: 1.48 s is just before the overlay and 1.52 s just after
        // it. The later waits lead to 2.02 s, 3.02 s and 4.02 s, a little past each change.
        r.Seconds(0.04);
        EXPECT_TRUE(r.Shown(r.manager->panelLoseagain));
        EXPECT_TRUE(r.manager->Move);
        EXPECT_TRUE(r.p->_Death);
        r.Seconds(0.5);
        EXPECT_FALSE(r.p->_Death);
        EXPECT_EQ(r.p->_State, game::Sc_Player::ItemState::Idle);
        r.Seconds(1.0);
        EXPECT_FALSE(r.Shown(r.manager->panelLoseagain));
        // This flag on the manager outlasts the agent's own `_Death`: he is on his feet from 2 s
        // but cannot lose a life until it clears at 4 s.
        EXPECT_TRUE(r.manager->_Death);
        // A death reported during that time must leave the store as it was.
        r.Die();
        EXPECT_EQ(r.Prefs().GetInt("Health"), 1 - death) << "untouchable until 4 s";
        r.Seconds(1.0);
        EXPECT_FALSE(r.manager->_Death);
    }
    r.Die();
    EXPECT_EQ(r.Hearts(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(r.manager->_EndCreateEnemy);
    // Again a bracket, 0.96 s and then 1.02 s, around a panel due one second after the last death.
    r.Seconds(0.96);
    EXPECT_FALSE(r.Shown(r.manager->panelLose));
    r.Seconds(0.06);
    EXPECT_TRUE(r.Shown(r.manager->panelLose));
    EXPECT_TRUE(r.Shown(r.manager->panelLose1));
    EXPECT_FALSE(r.manager->Move);
    // The put-back would have had him standing 2 s after the death, so by now it would have shown.
    r.Seconds(3);
    EXPECT_EQ(r.p->_State, game::Sc_Player::ItemState::Die) << "no put-back after the last life";
}

TEST(FlowTest, PayingToPlayOnNeedsThreeHundredAndGivesExactlyOneLife) {
    // One coin short and exactly enough, the two sides of the price limit.
    for (int money : {299, 300}) {
        SCOPED_TRACE(money);
        FlowRig r;
        r.Prefs().SetInt("Health", 0);
        r.Prefs().SetInt("TotalMoeny", money);
        r.Prefs().SetInt("Score", 1200);
        r.Die();
        r.Seconds(1.1);
        ASSERT_TRUE(r.Shown(r.manager->panelLose));
        EXPECT_EQ(r.manager->txlScore->GetText(), "1200");
        // Out of reach, the button, its coin and its price are all drawn at half opacity.
        const float alpha = money < 300 ? 0.5f : 1.0f;
        EXPECT_EQ(r.ui->payImage->GetColor(), (engine::Color{1, 1, 1, alpha}));
        EXPECT_EQ(r.ui->coin->GetColor(), (engine::Color{1, 1, 1, alpha}));
        EXPECT_EQ(r.ui->price->GetColor(), (engine::Color{1, 1, 1, alpha}));
        // Out of reach, the caption says why rather than offering the continue.
        EXPECT_EQ(r.ui->payCaption->GetText(),
                  money < 300 ? "300 COINS NEEDED\nTO PLAY ON" : "PAY 300 COINS\nTO PLAY ON");

        r.manager->BtnMoney1();
        if (money < 300) {
            EXPECT_TRUE(r.Shown(r.manager->panelLose)) << "the dimmed control does nothing";
            EXPECT_EQ(r.Prefs().GetInt("TotalMoeny"), 299);
            // Goes on to the next amount, since nothing was bought and the checks below do not
            // apply.
            continue;
        }
        EXPECT_EQ(r.Prefs().GetInt("TotalMoeny"), 0);
        EXPECT_FALSE(r.Shown(r.manager->panelLose));
        EXPECT_TRUE(r.Shown(r.manager->panelLoseagain));
        EXPECT_TRUE(r.manager->Move);
        EXPECT_FALSE(r.manager->_EndCreateEnemy);
        // Health stays 0 although a life was given: the bought life is the one being played, not a
        // spare. Icon 0 stands for it.
        EXPECT_EQ(r.Prefs().GetInt("Health"), 0);
        EXPECT_TRUE(r.Shown(r.manager->gm_Health[0]));
        // The paid put-back is shorter than the one after an ordinary death: he is idle by 0.6 s
        // and can die again by 1.1 s.
        r.Seconds(0.6);
        EXPECT_EQ(r.p->_State, game::Sc_Player::ItemState::Idle);
        EXPECT_TRUE(r.manager->_Death);
        r.Seconds(0.5);
        EXPECT_FALSE(r.manager->_Death);
        EXPECT_FALSE(r.Shown(r.manager->panelLoseagain));

        // With no spare life behind the bought one, the next death must bring the lose panel back.
        r.Die();  // the one life was the last
        r.Seconds(1.1);
        EXPECT_TRUE(r.Shown(r.manager->panelLose));
    }
}

TEST(FlowTest, TheVideoOfferNeedsALoadedVideoAndAVideoLeft) {
    struct Case {
        const char* what;
        bool advert;
        int videos;
        bool offered;
    };
    // The first case meets both conditions and each of the others lacks one of them, so either
    // condition alone has to withdraw the offer.
    for (const Case c : {Case{"loaded, two left", true, 2, true}, Case{"no advert", false, 2, false},
                         Case{"none left", true, 0, false}}) {
        SCOPED_TRACE(c.what);
        FlowRig r({.advert = c.advert});
        r.Prefs().SetInt("Video", c.videos);
        r.Die();
        r.Seconds(1.1);
        EXPECT_EQ(r.Shown(r.manager->panelLose2), c.offered);
        EXPECT_EQ(r.Shown(r.manager->panelLose1), !c.offered);
    }
}

TEST(FlowTest, TheOfferCountsDownFourThreeTwoOneAndIsWithdrawnAfterFiveCounts) {
    FlowRig r;
    r.Prefs().SetInt("Video", 2);
    r.Die();
    // A positive count of steps is required: the offer must appear, and not at the moment of death
    // already.
    ASSERT_GT(r.StepsUntil([&] { return r.Shown(r.manager->panelLose2); }), 0);
    // Each list starts with the text on show when the offer opens, and later only changes are
    // added. A number that stays for many frames therefore appears once.
    std::vector<std::string> shown{r.ui->counter->GetText()};
    std::vector<std::string> labels{r.ui->countLabel->GetText()};
    // At the game's own 60 frames a second, where each 0.05 s shrink takes three frames.
    int frames = 0;
    // The limit of 600 frames, ten seconds, ends the loop if the offer is never withdrawn.
    while (r.Shown(r.manager->panelLose2) && frames < 600) {
        r.f.Frames(1);
        ++frames;
        if (r.ui->counter->GetText() != shown.back()) shown.push_back(r.ui->counter->GetText());
        if (r.ui->countLabel->GetText() != labels.back()) labels.push_back(r.ui->countLabel->GetText());
    }
    const double withdrawn = frames / 60.0;
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    // The video control counts with the number, unshrunk, so its last count still reads.
    std::vector<std::string> expected;
    for (const char* n : {"5", "4", "3", "2", "1"})
        expected.push_back(std::string("WATCH A VIDEO\nTO PLAY ON \u2014 ") + n);
    EXPECT_EQ(labels, expected);
    // The label must be at full size even right after the last count, unlike the number, which
    // shrinks.
    EXPECT_EQ(r.ui->countLabel->gameObject().transform().LocalScale().x, 1.0f);
    // Five counts in 4.25 s come to 0.85 s a count. The tolerance of 0.1 s is six frames.
    EXPECT_NEAR(withdrawn, 4.25, 0.1);
    EXPECT_TRUE(r.Shown(r.manager->panelLose1));
    EXPECT_TRUE(r.Shown(r.manager->panelLose));
}

TEST(FlowTest, AVideoClosedEarlyWithdrawsTheOfferAndAWatchedOneGivesOneLife) {
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        FlowRig r;
        r.Prefs().SetInt("Video", 2);
        r.Prefs().SetInt("Health", 0);
        r.Die();
        r.Seconds(1.2);
        r.ui->video->ShowVideo(true);
        r.Steps(2);
        // Finishing and closing are separate events: a video closed without having finished earns
        // nothing.
        if (watched) {
            ASSERT_TRUE(r.f.e.Ads().FinishVideo());
            r.Steps(2);
        }
        ASSERT_TRUE(r.f.e.Ads().CloseVideo());
        r.Steps(2);
        // One video is used up in both cases, 2 to 1, whether or not it was watched to the end.
        EXPECT_EQ(r.Prefs().GetInt("Video"), 1);
        EXPECT_EQ(r.Shown(r.manager->panelLose), !watched);
        EXPECT_FALSE(r.Shown(r.manager->panelLose2));
        // As with the paid continue, the life given is the one being played, so the stored number
        // of spares stays 0.
        EXPECT_EQ(r.Prefs().GetInt("Health"), 0);
        r.Seconds(1.5);
        EXPECT_EQ(r.p->_State == game::Sc_Player::ItemState::Idle, watched);
        // Closed early, he stays dead and the flag stays set. Watched, the put-back is over after
        // 1.5 s and the flag is clear.
        EXPECT_EQ(r.manager->_Death, !watched);
    }
}

TEST(FlowTest, GameOverEntersTheScoreIntoTheCurrentNamesTable) {
    struct Case {
        const char* what;
        std::vector<int> before;
        int score;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"equal goes below", {900, 500, 100}, 500, {900, 500, 500, 100}},
        {"zero is never entered", {}, 0, {}},
        {"into an empty table", {}, 300, {300}},
        {"an eleventh pushes the lowest out",
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
         650,
         {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        {"lower than all ten",
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
         50,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowRig r;
        r.Prefs().SetString("Name", "Ann");
        // The table is kept as separate keys with slots numbered from 1, so index 0 goes to
        // AnnScore1.
        for (size_t j = 0; j < c.before.size(); ++j)
            r.Prefs().SetInt("AnnScore" + std::to_string(j + 1), c.before[j]);
        r.manager->CheckScore(c.score);
        std::vector<int> table;
        // Unset and zero slots are skipped, so an empty table reads as an empty list. Only slots 1
        // to 10 are read.
        for (int j = 1; j <= 10; ++j)
            if (int v = r.Prefs().GetInt("AnnScore" + std::to_string(j)); v > 0) table.push_back(v);
        EXPECT_EQ(table, c.after);
        // The score must go under the current name alone and leave no entry under another one.
        EXPECT_FALSE(r.Prefs().HasKey("PlayerScore1"));
    }
}

/// How a game goes on after a game over, or gives way to the next game.
enum class Then { Continue, NextLevel, Restart, NewGameFromMenu };

/// Game overs of Ann's games, with what follows each: the continue and the next level within one
/// game, the restart and the menu's Play between two. A later level and the menu are scenes of their
/// own with a fresh referee (or menu): what a real scene change carries over is the store alone.
class ScoreRun {
public:
    // Without a video, each game over leads to the panel with the paid continue. The 3000 coins
    // cover ten continues at 300, more than any run here uses.
    ScoreRun() : r({.advert = false}) {
        r.Prefs().SetString("Name", "Ann");
        r.Prefs().SetInt("TotalMoeny", 3000);
        r.Prefs().SetInt("Level", 1);
        // Takes the place of the empty scenes set up by FlowRig, so that a manager exists after a
        // change of level. These managers have no panels, which GameOver allows for.
        for (const char* name : {"Level1", "Level2"})
            r.f.e.Scenes().Register(name, [](engine::Engine& e) {
                e.GetWorld().CreateObject("Manager").AddComponent<game::Sc_GameManager>();
            });
        r.f.e.Scenes().Register("SceneMenu", [](engine::Engine& e) {
            e.GetWorld().CreateObject("Menu").AddComponent<game::Sc_MenuManager>();
        });
    }
    // Fills the slots from 1 upwards in the order given, so the scores must be passed from highest
    // to lowest. Slots beyond the list are left as they are.
    void Table(const std::vector<int>& scores) {
        for (size_t j = 0; j < scores.size(); ++j)
            r.Prefs().SetInt("AnnScore" + std::to_string(j + 1), scores[j]);
    }
    std::vector<int> Table() {
        std::vector<int> table;
        for (int j = 1; j <= 10; ++j)
            if (int v = r.Prefs().GetInt("AnnScore" + std::to_string(j)); v > 0) table.push_back(v);
        return table;
    }
    void GameOver(int score) {
        // Score and Health go into the store before the death is reported, because the game over
        // works from them. Health 0 makes this death the last one.
        r.Prefs().SetInt("Score", score);
        r.Prefs().SetInt("Health", 0);
        // Reported to the manager directly rather than through the agent, since the later scenes
        // contain no agent.
        Referee().Death();
        r.Seconds(1.1);
        // In the first scene the panel must be up after 1.1 s. In the later ones it is null and
        // there is nothing to check.
        ASSERT_TRUE(Referee().panelLose == nullptr || r.Shown(Referee().panelLose));
    }
    void Go(Then then) {
        switch (then) {
            case Then::Continue:
                Referee().BtnMoney1();
                // Waits until the put-back is over and deaths count again; without it the next
                // GameOver could be ignored.
                r.Seconds(1.1);
                break;
            case Then::NextLevel:
                Referee().BtnNextLevel();
                // The button asks for the scene and the steps let the change take place before the
                // name is checked.
                r.Steps(2);
                EXPECT_EQ(r.f.e.Scenes().ActiveName(), "Level2");
                break;
            case Then::Restart:
                Referee().BtnRestart();
                r.Steps(2);
                EXPECT_EQ(r.f.e.Scenes().ActiveName(), "Level1");
                break;
            case Then::NewGameFromMenu:
                Referee().BtnExit();
                r.Steps(2);
                // Asserted because the next line presses Play on the object found.
                ASSERT_NE(r.world().FindObjectOfType<game::Sc_MenuManager>(), nullptr);
                r.world().FindObjectOfType<game::Sc_MenuManager>()->BtnGame();
                r.Steps(2);
                EXPECT_EQ(r.f.e.Scenes().ActiveName(), "Level1");
                break;
        }
    }

private:
    // Looked up on every call, because a scene change replaces the manager and the pointer held by
    // the rig then refers to the old one.
    game::Sc_GameManager& Referee() { return *r.world().FindObjectOfType<game::Sc_GameManager>(); }
    FlowRig r;
};

TEST(FlowTest, AGameTakesOneSlotOfTheTableHoweverOftenItIsContinued) {
    struct Case {
        const char* what;
        std::vector<int> overs;   // the score at each game over, in turn
        std::vector<Then> after;  // what follows each game over but the last
        std::vector<int> table;
    };
    // Ann's table already holds three games.
    const Case cases[] = {
        {"one game over", {1700}, {}, {3000, 2000, 1700, 1000}},
        {"continued, then higher", {1700, 2500}, {Then::Continue}, {3000, 2500, 2000, 1000}},
        {"continued, then lower", {1700, 900}, {Then::Continue}, {3000, 2000, 1000, 900}},
        {"continued twice", {1700, 2500, 3200}, {Then::Continue, Then::Continue}, {3200, 3000, 2000, 1000}},
        {"continued, then lost on the next level",
         {1700, 2600},
         {Then::Continue, Then::NextLevel},
         {3000, 2600, 2000, 1000}},
        {"a new game from the menu between",
         {1700, 2500},
         {Then::NewGameFromMenu},
         {3000, 2500, 2000, 1700, 1000}},
        {"a restart between", {1700, 2500}, {Then::Restart}, {3000, 2500, 2000, 1700, 1000}},
        {"a restart after a continue",
         {1700, 2500, 1200},
         {Then::Continue, Then::Restart},
         {3000, 2500, 2000, 1200, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each case, so no table, score or running game carries over.
        ScoreRun run;
        // Starting from 3000, 2000, 1000, a game ended at 1700 and continued to 2500 leaves 3000,
        // 2500, 2000, 1000: its entry is replaced. With a new game between, 1700 and 2500 both
        // stay. A lower later score also replaces: 1700 then 900 leaves only the 900.
        run.Table({3000, 2000, 1000});
        for (size_t i = 0; i < c.overs.size(); ++i) {
            run.GameOver(c.overs[i]);
            if (i < c.after.size()) run.Go(c.after[i]);
        }
        EXPECT_EQ(run.Table(), c.table);
    }
}

TEST(FlowTest, AContinuedGameBelowAFullTableStaysOutUntilItsScoreIsHighEnough) {
    ScoreRun run;
    const std::vector<int> full = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    run.Table(full);
    // Below the lowest of ten entries, so the game gets no slot, and the continue that follows has
    // no entry of its own to replace.
    run.GameOver(50);
    EXPECT_EQ(run.Table(), full);
    run.Go(Then::Continue);
    // Now the game enters for the first time and pushes out the 100.
    run.GameOver(650);
    EXPECT_EQ(run.Table(), (std::vector<int>{1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}));
    run.Go(Then::Continue);
    // Replaces the game's own 650, so no other entry falls out: the 200 is still last.
    run.GameOver(950);
    EXPECT_EQ(run.Table(), (std::vector<int>{1000, 950, 900, 800, 700, 600, 500, 400, 300, 200}));
}

// --- The way down and the win ---------------------------------------------------------------------

std::vector<int> Stops(const FlowRig& r) {
    std::vector<int> out;
    // Read in elevator order, so positions match the expected lists and the markers.
    for (const game::Sc_Elevator* el : r.manager->Sc_elevators) out.push_back(el->max_Floor);
    return out;
}

TEST(EndFloorTest, EachLevelSetsItsBasesAndOpensOneElevatorOnceEveryDoorIsVisited) {
    struct Case {
        int level;
        float x;
        std::vector<int> stops;
        int hidden, shown;
    };
    const Case cases[] = {
        {1, 0, {4, 0, 0, 0, 0}, 1, 0},     {2, -2.0f, {3, 4, 0, 0, 0}, 2, 1},
        {2, 0.0f, {4, 3, 0, 0, 0}, 2, 0},  {2, -3.777f, {3, 4, 0, 0, 0}, 2, 1},
        {2, -1.3f, {4, 3, 0, 0, 0}, 2, 0}, {3, 5, {7, 0, 0, 0, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at x " + std::to_string(c.x));
        FlowRig r;
        r.Prefs().SetInt("Level", c.level);
        r.p->transform().SetPosition({c.x, 0, -4});
        r.manager->ShowEndFloor();
        std::vector<int> bases = c.stops;
        // The table holds the stops after opening. Taking one floor off the opened elevator gives
        // the bases: {3, 4, 0, 0, 0} with elevator 1 opened becomes {3, 3, 0, 0, 0}.
        bases[static_cast<size_t>(c.shown)] -= 1;
        EXPECT_EQ(Stops(r), bases) << "before the last door only the bases";
        EXPECT_FALSE(r.ui->follow->allowEndFloor);
        r.manager->checkGreenDoors = true;
        // The second call must not build on the first: the bases are set afresh and a single
        // elevator gains one floor.
        r.manager->ShowEndFloor();
        EXPECT_EQ(Stops(r), c.stops);
        EXPECT_TRUE(r.ui->follow->allowEndFloor);
        // The opened elevator's marker is shown, and the sixth stays on beside it on these levels.
        // On level 2 at x -2 that means markers 1 and 5.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(r.Shown(r.manager->_elevators[static_cast<size_t>(i)]),
                      i == c.shown || (i != c.hidden && i == 5))
                << "marker " << i;
    }
}

TEST(EndFloorTest, FromLevelFourTheAgentsStretchOfFloorPicksAmongTheOthers) {
    struct Case {
        float x;
        int band;  // 0: none
        std::vector<int> allowed;
    };
    // Band 1, at both ends of the floor, allows all five. In bands 2 to 6 the elevator numbered 6
    // minus the band is left out: band 2 leaves out 4, band 6 leaves out 0. At x -3.7 no band
    // applies.
    const Case cases[] = {
        {-6.2f, 1, {0, 1, 2, 3, 4}}, {6.0f, 1, {0, 1, 2, 3, 4}}, {4.0f, 2, {0, 1, 2, 3}},
        {2.0f, 3, {0, 1, 2, 4}},     {0.0f, 4, {0, 1, 3, 4}},    {-2.0f, 5, {0, 2, 3, 4}},
        {-5.0f, 6, {1, 2, 3, 4}},    {-6.1f, 6, {1, 2, 3, 4}},   {-3.7f, 0, {}},
    };
    const std::vector<int> bases{5, 6, 4, 6, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The pick among the allowed elevators is random, so twelve fixed seeds, 1 to 12, try
        // several picks and still repeat exactly from run to run.
        for (int run = 0; run < 12; ++run) {
            FlowRig r;
            r.f.e.Rand().Seed(static_cast<uint64_t>(run) + 1);
            r.Prefs().SetInt("Level", 5);
            // Set before the only call, so bases and opening happen together here.
            r.manager->checkGreenDoors = true;
            r.p->transform().SetPosition({c.x, 0, -4});
            const uint64_t from = r.f.e.GetLog().NextIndex();
            r.manager->ShowEndFloor();
            std::vector<int> raised;
            for (int i = 0; i < 5; ++i)
                if (Stops(r)[static_cast<size_t>(i)] != bases[static_cast<size_t>(i)]) raised.push_back(i);
            // Outside every band the stops equal the bases, so these are still set, but nothing is
            // opened or logged.
            if (c.band == 0) {
                EXPECT_TRUE(raised.empty());
                EXPECT_TRUE(r.f.e.GetLog().Since(from).empty());
                continue;
            }
            // Asserted because the checks below index with raised[0].
            ASSERT_EQ(raised.size(), 1u);
            EXPECT_EQ(Stops(r)[static_cast<size_t>(raised[0])], bases[static_cast<size_t>(raised[0])] + 1);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), raised[0]), c.allowed.end()) << raised[0];
            EXPECT_EQ(r.f.e.GetLog().Since(from),
                      (std::vector<std::string>{"ShowEndFloor:" + std::to_string(c.band)}));
            // From level 4 the sixth marker goes off once a way down opens, unlike on levels 1 to
            // 3.
            EXPECT_FALSE(r.Shown(r.manager->_elevators[5]));
        }
    }
}

TEST(WinTest, TheCarsPanelComesASecondLaterAndItsControlLoadsTheNextLevel) {
    struct Case {
        int level;
        const char* scene;
    };
    // Levels 1 and 2 lead to a scene of their own, while 3 and 4 both lead to SceneGame.
    for (const Case c : {Case{1, "Level2"}, Case{2, "Level3"}, Case{3, "SceneGame"}, Case{4, "SceneGame"}}) {
        SCOPED_TRACE(c.level);
        FlowRig r;
        r.Prefs().SetInt("Level", c.level);
        r.Prefs().SetInt("Score", 4500);
        r.Prefs().SetInt("Video", 2);
        r.manager->Win();
        // 0.96 s and then 1.02 s bracket the one-second delay.
        r.Seconds(0.96);
        EXPECT_FALSE(r.Shown(r.manager->panelWin));
        r.Seconds(0.06);
        EXPECT_TRUE(r.Shown(r.manager->panelWin));
        EXPECT_EQ(r.manager->txWScore->GetText(), "4500");

        r.manager->BtnNextLevel();
        EXPECT_EQ(r.Prefs().GetInt("Level"), c.level + 1);
        EXPECT_TRUE(r.ui->video->state == false) << "the between-levels video rewards nothing";
        // The video shown between levels is not taken from the player's stock, so the 2 stays.
        EXPECT_EQ(r.Prefs().GetInt("Video"), 2);
        // The scene is checked one frame after the press. The video component is read before that,
        // while its scene is still the loaded one.
        r.f.e.RunFrame(FightRig::kStep);
        EXPECT_EQ(r.f.e.Scenes().ActiveName(), c.scene);
    }
}

}  // namespace
