// A shield chosen on BuildingTest's start panel loses its charges to the gunmen's hits and is then
// charged to its stock; invisibility spends its one use and the gunmen leave him be.

#include <gtest/gtest.h>

#include <string>

#include "support/script_run.h"

namespace {

TEST(ShieldScript, AChosenShieldWearsDownOnTheHudThenInvisibilityKeepsHimAlive) {
    const testing_support::ScriptRun run = testing_support::RunScenario("shield");
    EXPECT_EQ(run.status, 0) << run.out;
    // Printed in this order by the script.
    EXPECT_TRUE(testing_support::LinesInOrder(
        run.out, {"StartPanel/Window/ShieldChoice/Shield2/Count:Text.text = 1", "Shield = 2", "Shield2 = 1",
                  "HUD/Gadgets/Slot0:Image.sprite = ui/hud/shield2.svg",
                  "HUD/Gadgets/Slot0:Image.sprite = ui/hud/shield1.svg", "HUD/Gadgets/Slot0 = false",
                  "Shield2 = 0", "Sc_Player._Death = false", "HUD/Gadgets/Slot1 = true", "Invisible = 0",
                  "Sc_Player.Invisible = true", "LevelControls/Invisible = false", "Sc_Player._Death = false",
                  "Sc_Player.Invisible = true"}));
}

}  // namespace
