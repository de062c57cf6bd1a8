#pragma once
// A stand-in for the agent's skeleton in unit tests: every animation he asks for, one drawn part and
// no bones to move — the game's rules only care about the names and when each entry ends.

#include <memory>

#include <gtest/gtest.h>

#include "engine/skeleton/skeleton_data.h"

namespace testing_support {

inline std::shared_ptr<const engine::SkeletonData> AgentTestSkeleton() {
    static const char* kJson = R"({
  "name": "agent",
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "shape": {"type": "rect", "w": 0.6, "h": 1.6, "color": "#ffffff"}}],
  "animations": {
    "idle": {"duration": 1}, "walk": {"duration": 1}, "walk2": {"duration": 1}, "jump": {"duration": 1},
    "sit": {"duration": 1}, "sit-fire2": {"duration": 0.3}, "attack2": {"duration": 0.3},
    "death": {"duration": 1}, "death2": {"duration": 0.6}, "death2-sit": {"duration": 0.6}
  }
})";
    engine::SkeletonLoadResult loaded = engine::ParseSkeletonData(kJson, "agent.json");
    EXPECT_TRUE(loaded.data) << loaded.error;
    return loaded.data;
}

}  // namespace testing_support
