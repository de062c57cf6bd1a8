#include "game/scenes/level_checker_tables.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/data_file.h"

namespace game::level_tables {

std::vector<RouteStair> RouteStairs(int level) {
    switch (level) {
        case 1:
            return {{7, "Left"}, {7, "Right"}, {8, "Left"}, {8, "Right"}, {9, "Left"}, {9, "Right"}};
        case 2:
            return {{2, "Right"},  {3, "Left"},   {4, "Right"}, {12, "Right"},
                    {13, "Right"}, {14, "Right"}, {15, "Right"}};
        case 3:
            return {{5, "Left"}, {6, "Left"}, {7, "Left"}, {8, "Left"}, {9, "Left"}};
        default:
            return {{10, "Left"}, {10, "Right"}, {11, "Left"}, {11, "Right"},
                    {12, "Left"}, {12, "Right"}, {13, "Right"}};
    }
}

namespace {

// Every answer of one row that is a walk, whatever the agent's floor: "a / b" gives a on the left
// half and b on the right; Near, Far and Centre are their two possible values.
struct Row {
    std::vector<float> left, right;
};

Row Both(std::vector<float> both) {
    return {both, both};
}

Row Level1(int f) {
    if (f <= 3 || f == 7 || f >= 13 || f == 8) return {{-1.8f}, {1.8f}};
    if (f == 4 || f == 6) return {{-1.8f, -5.4f}, {1.8f, 5.4f}};
    if (f == 5) return Both({5.4f, -5.4f});  // Centre
    if (f == 10 || f == 11) return Both({5.4f});
    if (f == 12) return {{-1.8f}, {5.4f, 1.8f}};
    return {};  // 9: staircases only
}

Row Level2(int f) {
    if (f <= 1 || f == 7 || f == 8) return {{-1.8f}, {1.8f}};
    if (f == 2) return {{-1.8f, -5.4f}, {1.8f}};
    if (f == 3 || f == 13 || f == 16) return Both({-5.4f});
    if (f == 6) return {{-1.8f}, {1.8f}};
    if (f == 9) return {{-1.8f, -5.4f}, {1.8f, 5.4f}};
    if (f >= 10 && f <= 12) return {{-5.4f}, {5.4f}};
    return {};  // 4, 5, 14, 15: staircases; 17 and below: nothing
}

Row Level3(int f) {
    if (f <= 6 || (f >= 21 && f <= 24)) return {{-1.8f}, {1.8f}};
    if (f == 7) return {{-1.8f}, {1.8f}};
    if (f == 10) return Both({5.4f});
    if (f == 11) return Both({5.4f, -5.4f});
    if (f == 12) return Both({-5.4f});
    if (f == 13) return {{-5.4f, -1.8f}, {1.8f, 5.4f}};  // Near: +1.8 or +5.4
    if (f == 14 || f == 15) return {{-1.8f}, {1.8f, 5.4f}};
    if (f == 16) return {{-1.8f, -5.4f}, {1.8f, 5.4f}};
    if (f == 17 || f == 18) return Both({-5.4f, 5.4f});  // Far, and 18's -5.4
    if (f == 19 || f == 20) return {{-5.4f, -1.8f}, {1.8f}};
    return {};  // 8, 9: staircases; 25 and below: nothing
}

Row Level4(int f) {
    if (f <= 11) return {{-1.8f}, {1.8f}};
    if (f == 14) return {{-1.8f}, {}};
    if (f == 15) return {{-1.8f}, {1.8f}};
    if (f == 16) return {{-1.8f, -5.4f}, {1.8f, -5.4f}};
    if (f == 17) return Both({-5.4f});
    if (f == 18 || f == 22 || f == 23) return Both({-5.4f, 5.4f});
    if (f == 19) return {{-1.8f}, {5.4f, 1.8f}};
    if (f == 20) return {{-1.8f, -5.4f}, {1.8f}};
    if (f == 21) return {{-1.8f, -5.4f}, {1.8f, 5.4f}};
    return {};  // 12, 13: staircases; 24 and below: nothing
}

}  // namespace

std::vector<float> WalkGoals(int level, int f, const std::string& side) {
    const Row row = level == 1 ? Level1(f) : level == 2 ? Level2(f) : level == 3 ? Level3(f) : Level4(f);
    return side == "Left" ? row.left : row.right;
}

namespace {

std::vector<int> List(const Stops& stops) {
    return {stops.stop.begin(), stops.stop.begin() + static_cast<std::ptrdiff_t>(stops.count)};
}

}  // namespace

std::vector<int> ManagerBaseStops(int level) {
    return List(kEndForms[TableRow(level)].base);
}

std::vector<int> AgentStops(int level) {
    return List(kAgentEndStops[TableRow(level)]);
}

std::optional<Band> ChoiceBand(int level, size_t elevator) {
    if (TableRow(level) == TableRow(2)) return elevator == 1 ? std::optional<Band>(kLevel2Band) : std::nullopt;
    if (TableRow(level) != TableRow(4) || elevator + 1 >= kBandEdges.size()) return std::nullopt;
    return Band{kBandEdges[elevator], kBandEdges[elevator + 1]};
}

int DoorIcons(const std::string& hudFile, std::string& error) {
    std::string text;
    nlohmann::json hud;
    if (!engine::ReadTextFile(hudFile, text, error) || !engine::ParseJson(text, hudFile, hud, error))
        return -1;
    // The strip is HUD/DoorPlate/Doors; every child of it is one icon.
    std::function<int(const nlohmann::json&, int)> find = [&](const nlohmann::json& objects, int depth) {
        static const char* const path[] = {"HUD", "DoorPlate", "Doors"};
        if (!objects.is_array()) return -1;
        for (const nlohmann::json& o : objects) {
            if (!o.is_object() || o.value("name", "") != path[depth]) continue;
            const nlohmann::json children = o.value("children", nlohmann::json::array());
            if (depth == 2) return static_cast<int>(children.size());
            if (int n = find(children, depth + 1); n >= 0) return n;
        }
        return -1;
    };
    const int n = find(hud.value("objects", nlohmann::json::array()), 0);
    if (n < 0) error = hudFile + ": no door icon strip at HUD/DoorPlate/Doors";
    return n;
}

}  // namespace game::level_tables
