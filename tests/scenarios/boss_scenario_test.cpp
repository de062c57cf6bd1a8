// tests/scenarios/boss.script through the real binary: the boss walks in on BuildingTest's fifth
// floor, is fought down with low shots while the agent is invisible, dies for 300 points and his
// notes; the way down opens with the last of boss and door, in either order.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string RunScript(const std::string& file) {
    const std::string data = testing::TempDir() + "boss_script_data";
    const std::string cmd = "rm -rf " + data + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            std::string(SL_APP_PATH) + " --headless --script " + file + " --data-dir " +
                            data + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
        EXPECT_EQ(pclose(pipe), 0) << out;
    }
    return out;
}

TEST(BossScript, FoughtOnHisFloorHeDiesAndTheWayDownWaitsForTheLastOfBossAndDoor) {
    const std::string out = RunScript(std::string(SL_SOURCE_DIR) + "/tests/scenarios/boss.script");
    size_t at = 0;
    for (const char* line : {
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
             "TotalMoeny = 30",
             // The boss first: the way waits for the door.
             "Score = 300",
             "Camera:Sc_GameManager.checkGreenDoors = false",
             "Elevator0:Sc_Elevator.max_Floor = 3",
             "Score = 800",
             "Elevator0:Sc_Elevator.max_Floor = 4",
         }) {
        const size_t found = out.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        at = found;
    }
}

}  // namespace
