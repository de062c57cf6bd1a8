#pragma once
/// The checker's rules for what fights in a tower: the enemy manager and its pools, the boss and the
/// dynamite. Split from level_checker.cpp, which runs them after the layout's rules.

#include <functional>
#include <string>

namespace game {

struct BuiltLevel;
struct LevelData;

struct CastCheck {
    const LevelData& d;
    const BuiltLevel* built;  // null when the level does not build
    int level;                // the table level, 1 to 4
    std::function<void(const std::string& path, const std::string& what, const char* rule)> fail;
    std::function<bool(int floor, float x, float half)> solid;
    std::function<std::string(int floor)> floorPath;
};

void CheckCast(const CastCheck& c);

}  // namespace game
