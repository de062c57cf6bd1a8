#include "../../bench/tower_level.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/player/sc_player.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/scene_catalog.h"

namespace {

// The benchmarks' towers are levels the game itself accepts at every height they ask for: heights
// that leave a block of storeys cut short, heights past the point where floors worked out in single
// precision part from whole storeys, and the tallest.
TEST(TowerLevelTest, EveryHeightBuildsWithoutAProblem) {
    const auto dir = std::filesystem::temp_directory_path() / ("sl-tower-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int floors : {7, 8, 11, 12, 31, 250, 271, 300, 500}) {
        SCOPED_TRACE(floors);
        const auto file = dir / ("tower" + std::to_string(floors) + ".json");
        std::string error;
        ASSERT_TRUE(bench_support::WriteTowerLevel(floors, file, error)) << error;
        engine::Engine e(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}});
        game::RegisterScenes(e);
        bool built = false;
        e.Scenes().Register("Tower",
                            [&](engine::Engine& eng) { built = game::BuildLevelScene(eng, file, "Tower"); });
        e.Scenes().LoadScene("Tower");
        e.RunFrame(1.0 / 60);
        std::string log;
        for (const std::string& line : e.GetLog().All()) log += line + "\n";
        EXPECT_TRUE(built) << log;
        const auto* agent = e.GetWorld().FindObjectOfType<game::Sc_Player>();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->endFloor, floors);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
