#include "tower_level.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace bench_support {

namespace {

using nlohmann::json;

// Moves every point ([x, y] or [x, y, z]) below `node` down by `dy`; sizes are not points.
void ShiftPoints(json& node, double dy) {
    if (node.is_array()) {
        if ((node.size() == 2 || node.size() == 3) && node[0].is_number() && node[1].is_number()) {
            node[1] = node[1].get<double>() - dy;
            return;
        }
        for (json& child : node) ShiftPoints(child, dy);
    } else if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it.key() != "size" && it.key() != "cabinSize") ShiftPoints(it.value(), dy);
    }
}

void ShiftNumber(json& value, double dy) {
    value = value.get<double>() - dy;
}

/// Floor k's height as the game works it out, by repeated subtraction in single precision. Points
/// copied k floors down move by the difference of these, not by k storeys in double precision:
/// past some 270 floors the two part by more than the millimetre the level checker allows.
double FloorHeight(const json& level, int k) {
    float h = level["startFloor"].get<float>();
    const float bet = level["betFloor"].get<float>();
    for (int i = 1; i <= k; ++i) h -= bet;
    return h;
}

/// How far a point on floor `from` moves down to stand the same way on floor `to`.
double FloorShift(const json& level, int from, int to) {
    return FloorHeight(level, from) - FloorHeight(level, to);
}

}  // namespace

bool TowerLevelJson(int endFloor, std::string& out, std::string& error) {
    const auto file = std::filesystem::path(SL_DATA_DIR) / "levels" / "building_test.json";
    std::ifstream in(file);
    if (!in) return error = "cannot read " + file.string(), false;
    json level = json::parse(in, nullptr, false);
    if (level.is_discarded()) return error = file.string() + ": not JSON", false;
    const double bet = level["betFloor"].get<double>();
    // The sandbox building's storeys between its roof and its street are the pattern repeated
    // downwards, so the tower follows the sandbox as it grows.
    const int templateEnd = level["endFloor"].get<int>();
    const int repeat = templateEnd - 1;
    if (repeat < 1 || endFloor < templateEnd)
        return error = file.string() + ": no storeys to repeat into " + std::to_string(endFloor), false;
    const int extra = endFloor - templateEnd;  // storeys added above the street
    const double drop = extra * bet;
    level["name"] = "Tower" + std::to_string(endFloor);
    level["endFloor"] = endFloor;

    // Storeys: the pattern over and over, then the street; which of the pattern's storeys each
    // floor is. The first block stays whole for the start elevator under the roof, and so does the
    // last for the street elevator's shaft; a height that leaves part of a block takes the end of
    // the pattern once more after the first block, where its staircases lead into the next block
    // as the pattern's last storey always does.
    std::vector<int> storey{0};
    const int blocks = (endFloor - 1) / repeat, rest = (endFloor - 1) % repeat;
    for (int b = 0; b < blocks; ++b) {
        for (int i = 1; i <= repeat; ++i) storey.push_back(i);
        if (b == 0)
            for (int i = repeat - rest + 1; i <= repeat; ++i) storey.push_back(i);
    }
    json floors = json::array();
    const json& tpl = level["floors"];
    floors.push_back(tpl[0]);
    for (int k = 1; k < endFloor; ++k) {
        json f = tpl[storey[static_cast<size_t>(k)]];
        f["floor"] = k;
        floors.push_back(f);
    }
    json street = tpl[templateEnd];
    street["floor"] = endFloor;
    floors.push_back(street);
    level["floors"] = floors;

    // Doors and staircases of the pattern, copied to every floor that is their storey.
    for (const char* key : {"entryDoors", "staircases"}) {
        json copies = json::array();
        for (const json& item : level[key]) {
            const int from = item["floor"].get<int>();
            for (int k = 0; k < endFloor; ++k) {
                if (storey[static_cast<size_t>(k)] != from) continue;
                json c = item;
                c["floor"] = k;
                ShiftPoints(c, FloorShift(level, from, k));
                copies.push_back(c);
            }
        }
        level[key] = copies;
    }

    // What stands at the street moves down with it; the start elevator stays at the roof.
    for (json& wall : level["walls"]) {
        ShiftNumber(wall["bottom"], drop);
        if (wall["prefab"] == "wall_stop") ShiftNumber(wall["top"], drop);
    }
    for (json& el : level["elevators"]) {
        if (el["settings"]["Sc_Elevator"]["state"] == "Start") continue;
        // Its top stop must stay on a floor as the game works the floor out.
        const double top = el["settings"]["Sc_Elevator"]["posStart"].get<double>();
        int topFloor = 0;
        for (int k = 1; k <= templateEnd; ++k)
            if (std::fabs(FloorHeight(level, k) - top) < std::fabs(FloorHeight(level, topFloor) - top)) topFloor = k;
        const double down = FloorShift(level, topFloor, topFloor + extra);
        ShiftNumber(el["cabinY"], down);
        ShiftNumber(el["shaftTop"], down);
        ShiftNumber(el["settings"]["Sc_Elevator"]["posStart"], down);
        el["settings"]["Sc_Elevator"]["max_Floor"] =
            el["settings"]["Sc_Elevator"]["max_Floor"].get<int>() + extra;
    }
    json& cam = level["camera"]["settings"]["Sc_Camera"];
    ShiftNumber(cam["endFloor"], drop);
    ShiftNumber(cam["endFloor2"], drop);
    ShiftNumber(level["agent"]["settings"]["Sc_Player"]["yWin"], drop);
    out = level.dump(1);
    return true;
}

bool WriteTowerLevel(int endFloor, const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!TowerLevelJson(endFloor, text, error)) return false;
    std::ofstream out(file);
    out << text;
    if (!out) return error = "cannot write " + file.string(), false;
    return true;
}

}  // namespace bench_support
