// First-time hints on a real tower: the door hint shows at the first door a new name meets, fades
// by itself, and never comes back for that name — not after the tower is loaded again, not in a
// new run over the same saves — while a second name sees it again. A hint waits while a panel is
// up, never takes a press, and with hints off nothing shows and nothing is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/control/sc_hints.h"
#include "game/rules/saved_keys.h"
#include "support/script_run.h"
#include "support/tour_play.h"

namespace {

using game::Sc_Hints;
using Hint = game::Sc_Hints::Hint;
using testing_support::TourPlay;

Sc_Hints& HintsOf(TourPlay& play) {
    return *play.e->GetWorld().FindObjectOfType<Sc_Hints>();
}
float PlateAlpha(TourPlay& play) {
    return play.e->GetWorld().FindByPath("HUD/Hint")->GetComponent<engine::Image>()->GetColor().a;
}
const std::string& LineText(TourPlay& play) {
    return play.e->GetWorld().FindByPath("HUD/Hint/Line")->GetComponent<engine::Text>()->GetText();
}

/// To the first floor's door, the cabin's own hint over with first (he waits it out on the floor:
/// the cabin goes on without him).
void ToTheDoor(TourPlay& play) {
    ASSERT_TRUE(play.RideToFirstFloor());
    ASSERT_TRUE(play.StepOutOfTheCabin());
    ASSERT_TRUE(play.Until([&] { return HintsOf(play).Showing() == Hint::None; }, 10));
    ASSERT_TRUE(play.WalkToFirstDoor());
}

/// Whether the door hint comes up within `seconds` of standing at the door.
bool DoorHintShows(TourPlay& play, double seconds = 2) {
    return play.Until([&] { return HintsOf(play).Showing() == Hint::Door; }, seconds);
}

/// Standing at the door for a whole hint's length without it coming up, the door's zone held
/// all the while (so the wait proves something).
void NoDoorHintWhileStandingThere(TourPlay& play) {
    const Sc_Hints& h = HintsOf(play);
    const int frames = static_cast<int>((h.fadeIn + h.hold + h.fadeOut + 1) * 60);
    for (int i = 0; i < frames; ++i) {
        play.Frames(1);
        ASSERT_TRUE(play.p->onDLeft) << "frame " << i;
        ASSERT_NE(h.Showing(), Hint::Door) << "frame " << i;
    }
}

TEST(HintsTest, TheDoorHintShowsOnceForANameAcrossReloadsAndRunsAndAgainForANewName) {
    const testing_support::FreshDir dir("hints_saves");
    {
        TourPlay play(dir.path, "Newbie");
        ToTheDoor(play);
        ASSERT_TRUE(DoorHintShows(play));
        const Sc_Hints& h = HintsOf(play);
        EXPECT_EQ(LineText(play), h.texts[static_cast<size_t>(Hint::Door)]);
        EXPECT_EQ(play.e->Store().GetInt(Sc_Hints::SeenKey(Hint::Door, "Newbie")), 1);
        // It comes up, holds and goes by itself, the agent waiting at the door all the while.
        ASSERT_TRUE(play.Until([&] { return PlateAlpha(play) > 0.9f; }, 1));
        ASSERT_TRUE(play.Until([&] { return h.Showing() == Hint::None; }, 10));
        EXPECT_FLOAT_EQ(PlateAlpha(play), 0);
        EXPECT_TRUE(LineText(play).empty());
        NoDoorHintWhileStandingThere(play);

        play.Load();
        ToTheDoor(play);
        NoDoorHintWhileStandingThere(play);
    }
    {
        TourPlay again(dir.path, "Newbie");
        ToTheDoor(again);
        NoDoorHintWhileStandingThere(again);
    }
    TourPlay other(dir.path, "Second");
    ToTheDoor(other);
    EXPECT_TRUE(DoorHintShows(other));
    EXPECT_EQ(other.e->Store().GetInt(Sc_Hints::SeenKey(Hint::Door, "Second")), 1);
}

TEST(HintsTest, EachStickMoveIsHintedWhereItAppliesInTurn) {
    TourPlay play;
    Sc_Hints& h = HintsOf(play);
    // In the start cabin once it is his to ride.
    ASSERT_TRUE(play.Until([&] { return h.Showing() == Hint::Cabin; }, 10));
    EXPECT_TRUE(play.p->onElevator);
    EXPECT_TRUE(play.start->clk) << "not while the cabin is deaf to a push";
    ASSERT_TRUE(play.RideToFirstFloor());
    ASSERT_TRUE(play.StepOutOfTheCabin());
    ASSERT_TRUE(play.Until([&] { return h.Showing() == Hint::None; }, 10));
    // The staircase's top step on the right of the first floor, then its foot below.
    ASSERT_TRUE(play.WalkUntil(1, [&] { return play.p->onPUp; }));
    ASSERT_TRUE(play.Until([&] { return h.Showing() == Hint::StairTop; }, 2));
    play.Push(0, -1);
    ASSERT_TRUE(play.Until([&] { return play.p->movePlayer; }, 5));
    play.Frames(2);
    ASSERT_TRUE(play.p->onPDown);
    ASSERT_TRUE(play.Until([&] { return h.Showing() == Hint::StairFoot; }, 8));
    // The door he walked past on the way had its turn too.
    for (Hint seen : {Hint::Cabin, Hint::Door, Hint::StairTop, Hint::StairFoot}) EXPECT_TRUE(h.Seen(seen));
    EXPECT_FALSE(h.Seen(Hint::Hide)) << "no invisibility in stock, no button, no hint";
}

TEST(HintsTest, TheHideHintComesWithTheInvisibilityButton) {
    TourPlay play;
    play.e->Store().SetInt(game::keys::kInvisible, 2);
    play.Load();
    Sc_Hints& h = HintsOf(play);
    ASSERT_TRUE(play.Until([&] { return h.Showing() == Hint::Hide; }, 10));
    ASSERT_NE(play.p->gmInvisible, nullptr);
    EXPECT_TRUE(play.p->gmInvisible->ActiveInHierarchy());
}

TEST(HintsTest, AHintWaitsWhileAPanelIsUpHoldsWhilePausedAndNeverTakesAPress) {
    TourPlay play;
    ASSERT_TRUE(play.RideToFirstFloor());
    ASSERT_TRUE(play.StepOutOfTheCabin());
    Sc_Hints& h = HintsOf(play);
    ASSERT_TRUE(play.Until([&] { return h.Showing() == Hint::None; }, 10));
    // To the door with a panel up: no hint over it, and it comes once the panel has gone.
    engine::GameObject* panel = play.e->GetWorld().FindByPath("PutBackOverlay");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    ASSERT_TRUE(play.WalkToFirstDoor());
    play.Frames(30);
    EXPECT_EQ(h.Showing(), Hint::None) << "not over a panel";
    panel->SetActive(false);
    ASSERT_TRUE(DoorHintShows(play));
    ASSERT_TRUE(play.Until([&] { return PlateAlpha(play) > 0.9f; }, 1));

    // Paused, it stays as it is for as long as the pause lasts.
    engine::UiSystem& ui = play.e->Ui();
    ASSERT_TRUE(ui.PressOperation("BtnPause"));
    const float age = h.Age();
    play.Frames(600);
    EXPECT_EQ(h.Showing(), Hint::Door);
    EXPECT_FLOAT_EQ(h.Age(), age);
    ASSERT_TRUE(ui.PressOperation("BtnResume"));
    play.Frames(2);

    // Presses anywhere on it go through to what lies below: nothing of the hint takes them.
    const engine::Rect r = play.e->GetWorld()
                               .FindByPath("HUD/Hint")
                               ->GetComponent<engine::RectTransform>()
                               ->Layout()
                               .CanvasRect();
    for (float fx : {0.05f, 0.5f, 0.95f})
        for (float fy : {0.1f, 0.5f, 0.9f}) {
            engine::RectTransform* hit = ui.Raycast({r.x + r.width * fx, r.y + r.height * fy});
            for (engine::RectTransform* up = hit; up; up = up->ParentRect())
                EXPECT_NE(up->gameObject().Name(), "Hint") << fx << ", " << fy;
        }
    // And the stick it asks for does what it says while it shows.
    play.Push(0, 1);
    EXPECT_EQ(play.p->stateStep, "Door");
}

TEST(HintsTest, OffForARunNothingShowsAndNothingIsWritten) {
    struct Off {
        Off() { game::hints::SetEnabled(false); }
        ~Off() { game::hints::SetEnabled(true); }
    } off;
    TourPlay play;
    ToTheDoor(play);
    NoDoorHintWhileStandingThere(play);
    for (int k = 0; k < Sc_Hints::kCount; ++k)
        EXPECT_FALSE(play.e->Store().HasKey(Sc_Hints::SeenKey(static_cast<Hint>(k), "Newbie"))) << k;
    EXPECT_FLOAT_EQ(PlateAlpha(play), 0);
}

}  // namespace
