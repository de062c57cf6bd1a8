// tests/scenarios/boss.script through the real binary: the boss walks in on BuildingTest's fifth
// floor, is fought down with low shots while the agent is invisible, dies for 300 points and his
// notes; the way down opens with the last of boss and door, in either order.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include "support/script_run.h"

namespace {

TEST(BossScript, FoughtOnHisFloorHeDiesAndTheWayDownWaitsForTheLastOfBossAndDoor) {
    const testing_support::ScriptRun run = testing_support::RunScenario("boss");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(testing_support::LinesInOrder(run.out,
                                              {
                                                  // In from the far side to his stand, facing the agent.
                                                  "Boss:Transform.position = (11, -15.219999, 0)",
                                                  "Boss:Transform.position = (7, -15.219999, 0)",
                                                  "Boss:Sc_Boss._Dir = Left",
                                                  // The last door first: the way stays closed while he lives.
                                                  "Score = 500",
                                                  "Camera:Sc_GameManager.checkGreenDoors = true",
                                                  "Elevator0:Sc_Elevator.max_Floor = 3",
                                                  "Sc_Player.Invisible = true",
                                                  // Dead: 300 more, and the way down reaches the street.
                                                  "Score = 800",
                                                  "Elevator0:Sc_Elevator.max_Floor = 4",
                                                  "Boss  Left",
                                                  "0.25",
                                                  "0.15",
                                                  "0.05",
                                                  "0",
                                                  "TotalMoeny = 45",
                                                  // The boss first: the way waits for the door.
                                                  "Score = 300",
                                                  "Camera:Sc_GameManager.checkGreenDoors = false",
                                                  "Elevator0:Sc_Elevator.max_Floor = 3",
                                                  "Score = 800",
                                                  "Elevator0:Sc_Elevator.max_Floor = 4",
                                              }));
}

}  // namespace
