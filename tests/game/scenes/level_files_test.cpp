// The game's towers write only what a designer edits: what the builder derives or hands (the
// storey height, the elevator prefab's speeds, the scene references) appears in no object's
// settings.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data_directory.h"
#include "engine/data_file.h"

namespace {

using Json = nlohmann::json;

// The objects the builder makes once per level and hands to whoever calls them.
const char* const kHanded[] = {"/Camera", "/Agent", "/EnemyManager", "/DynamiteManager"};
// Fields whose value is the tower's own (betFloor) or the elevator prefab's.
const char* const kDerived[] = {"bet_Floor", "sp", "addCol"};

bool NamesHanded(const Json& v) {
    if (v.is_array()) {
        for (const Json& item : v)
            if (NamesHanded(item)) return true;
        return false;
    }
    if (!v.is_string()) return false;
    for (const char* path : kHanded)
        if (v.get<std::string>() == path) return true;
    return false;
}

/// Every "component.field" in any object's settings that repeats what the builder gives.
void Copies(const Json& j, const std::string& at, std::vector<std::string>& out) {
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) Copies(j[i], at + "[" + std::to_string(i) + "]", out);
        return;
    }
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
        if (key != "settings" || !value.is_object()) {
            Copies(value, at + "." + key, out);
            continue;
        }
        for (const auto& [component, fields] : value.items())
            for (const auto& [field, v] : fields.items()) {
                bool derived = false;
                for (const char* d : kDerived) derived = derived || field == d;
                if (derived || NamesHanded(v)) out.push_back(at + ".settings." + component + "." + field);
            }
    }
}

Json Tower(const std::string& name) {
    std::string text, error;
    Json j;
    EXPECT_TRUE(engine::ReadTextFile(engine::DataDirectory() / "levels" / (name + ".json"), text, error))
        << error;
    EXPECT_TRUE(engine::ParseJson(text, name, j, error)) << error;
    return j;
}

std::vector<std::string> CopiesIn(const Json& j) {
    std::vector<std::string> out;
    Copies(j, "", out);
    return out;
}

TEST(LevelFiles, TheTowersRepeatNothingTheBuilderGives) {
    for (const char* name : {"level1", "level2", "level3", "scene_game"})
        EXPECT_EQ(CopiesIn(Tower(name)), std::vector<std::string>{}) << name;
}

TEST(LevelFiles, ACopyWrittenIntoATowerIsFound) {
    struct Case {
        const char* what;
        void (*write)(Json&);
        const char* found;
    };
    const Case cases[] = {
        {"a storey height",
         [](Json& j) { j["elevators"][1]["settings"]["Sc_Elevator"]["bet_Floor"] = 2.882; },
         ".elevators[1].settings.Sc_Elevator.bet_Floor"},
        {"the prefab's speed", [](Json& j) { j["elevators"][0]["settings"]["Sc_Elevator"]["sp"] = 2.4; },
         ".elevators[0].settings.Sc_Elevator.sp"},
        {"the prefab's cable rate",
         [](Json& j) { j["elevators"][2]["settings"]["Sc_Elevator"]["addCol"] = 2.4; },
         ".elevators[2].settings.Sc_Elevator.addCol"},
        {"the camera's target", [](Json& j) { j["camera"]["settings"]["Sc_Camera"]["target"] = "/Agent"; },
         ".camera.settings.Sc_Camera.target"},
        {"a list naming the agent",
         [](Json& j) {
             j["boss"]["settings"]["Sc_Boss"]["_targets"] = Json::array({"/Car", "/Agent"});
         },
         ".boss.settings.Sc_Boss._targets"},
    };
    for (const Case& c : cases) {
        Json j = Tower("level2");
        c.write(j);
        EXPECT_EQ(CopiesIn(j), std::vector<std::string>{c.found}) << c.what;
    }
}

}  // namespace
