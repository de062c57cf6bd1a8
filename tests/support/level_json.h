#pragma once
// The test tower's level file as JSON, for a test to break one field of and read back.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"
#include "game/scenes/level_builder.h"

namespace testing_support {

inline nlohmann::json TestLevelJson() {
    std::string text, error;
    EXPECT_TRUE(engine::ReadTextFile(game::LevelFile("building_test"), text, error)) << error;
    nlohmann::json j;
    EXPECT_TRUE(engine::ParseJson(text, "building_test", j, error)) << error;
    return j;
}

}  // namespace testing_support
