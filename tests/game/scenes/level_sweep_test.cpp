// Every number of a level file, one at a time, set to what a slip or an attacker might write: the
// level must then either build and run or be refused with a line naming the field, never abort.
// The test run sweeps every few fields (SL_SWEEP_STRIDE, default 3); scripts/soak sweeps them all.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data/data_file.h"
#include "engine/engine.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/scene_catalog.h"

namespace {

using Json = nlohmann::json;

void NumberPointers(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    if (j.is_number()) out.push_back(at);
    if (j.is_object())
        for (const auto& [key, value] : j.items()) NumberPointers(value, at / key, out);
    if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) NumberPointers(j[i], at / i, out);
}

TEST(LevelSweepTest, NoSingleNumberCanAbortTheGame) {
    std::string text, error;
    ASSERT_TRUE(engine::ReadTextFile(game::LevelFile("building_test"), text, error)) << error;
    Json level;
    ASSERT_TRUE(engine::ParseJson(text, "building_test.json", level, error)) << error;
    std::vector<Json::json_pointer> numbers;
    NumberPointers(level, Json::json_pointer(), numbers);
    ASSERT_GT(numbers.size(), 100u);

    const char* strideText = std::getenv("SL_SWEEP_STRIDE");
    const size_t stride = strideText ? std::max(1, std::atoi(strideText)) : 3;
    const Json values[] = {1e39, -1e39, 1e30, -1e30, 1e10, -1e10, 0, -1, "NaN"};

    engine::Engine e(engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = {}});
    game::RegisterScenes(e);
    e.Scenes().Register("Empty", [](engine::Engine&) {});
    int refused = 0, built = 0;
    for (size_t i = 0; i < numbers.size(); i += stride) {
        for (const Json& value : values) {
            Json broken = level;
            broken[numbers[i]] = value;
            const std::string brokenText = broken.dump();
            bool ok = false;
            std::string why;
            e.Scenes().Register("Sweep", [&](engine::Engine& eng) {
                game::LevelData d;
                ok = game::ReadLevelText(brokenText, "sweep.json", d, why) && game::BuildLevel(eng, d, why);
            });
            e.Scenes().LoadScene("Sweep");
            for (int f = 0; f < 10; ++f) e.RunFrame(1.0 / 60);
            if (ok) {
                ++built;
            } else {
                ++refused;
                EXPECT_EQ(why.rfind("sweep.json: ", 0), 0u) << numbers[i].to_string() << " = " << value << ": " << why;
            }
            e.Scenes().LoadScene("Empty");
            e.RunFrame(1.0 / 60);
        }
    }
    // Both happen: most of these values are refused, a few (a 0 here, a -1 there) still make a tower.
    EXPECT_GT(refused, 0);
    EXPECT_GT(built, 0);
}

}  // namespace
