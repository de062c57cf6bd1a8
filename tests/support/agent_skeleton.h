#pragma once
// Stand-ins for the fighters' skeletons in unit tests: every animation a fighter asks for, one drawn
// part and no bones to move — the game's rules only care about the names and when each entry ends.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/skeleton/skeleton_data.h"

namespace testing_support {

/// A skeleton called `name` with a single body box and these animations, each of its length in seconds.
inline std::shared_ptr<const engine::SkeletonData> StandInSkeleton(
    const std::string& name, const std::vector<std::pair<std::string, double>>& animations) {
    std::string json = R"({"name": ")" + name + R"(", "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "shape": {"type": "rect", "w": 0.6, "h": 1.6, "color": "#ffffff"}}],
  "animations": {)";
    for (size_t i = 0; i < animations.size(); ++i)
        json += (i ? ", \"" : "\"") + animations[i].first +
                "\": {\"duration\": " + std::to_string(animations[i].second) + "}";
    json += "}}";
    engine::SkeletonLoadResult loaded = engine::ParseSkeletonData(json, name + ".json");
    EXPECT_TRUE(loaded.data) << loaded.error;
    return loaded.data;
}

inline std::shared_ptr<const engine::SkeletonData> AgentTestSkeleton() {
    return StandInSkeleton("agent", {{"idle", 1},
                                     {"walk", 1},
                                     {"walk2", 1},
                                     {"jump", 1},
                                     {"sit", 1},
                                     {"sit-fire2", 0.3},
                                     {"attack2", 0.3},
                                     {"death", 1},
                                     {"death2", 0.6},
                                     {"death2-sit", 0.6}});
}

}  // namespace testing_support
