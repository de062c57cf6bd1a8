#pragma once
/// A level's layout as read from data/levels/NAME.json, before anything is put in a scene. The whole
/// file is read and checked first, so a broken file builds nothing at all instead of half a tower.
/// The format is described in docs/level-format.md.
///
/// Ownership: plain values; nothing here points into a scene.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace game {

/// An axis-aligned box in world units: centre and full size.
struct LevelBox {
    engine::Vector2 center;
    engine::Vector2 size;
};

struct LevelFloor {
    int floor = 0;
    /// Solid stretches of the slab, [from x, to x]; what lies between them is a gap.
    std::vector<std::array<float, 2>> slabs;
    /// Ceiling light pairs, by the x of the pair's middle.
    std::vector<float> lights;
    std::vector<float> enemyDoorsLeft;
    std::vector<float> enemyDoorsRight;
    /// False on the roof and the street: no back wall, no ceiling.
    bool interior = true;
};

struct LevelWall {
    std::string name;
    float x = 0, bottom = 0, top = 0, width = 0;
    std::string tag;
    int layer = 0;
    std::string sprite;  // empty: an invisible stop
};

struct LevelEntryDoor {
    int floor = 0;
    float x = 0;
    std::string dir;
    float posXdoor = 0;
    engine::Vector3 posOn, posLeft;
};

struct LevelStairEnd {
    LevelBox zone;
    std::string dir;
    std::vector<engine::Vector3> path;       // the agent's: posUP on the upper end, posDown on the lower
    std::vector<engine::Vector3> enemyPath;  // posUPEnemy / posDownEnemy
};

struct LevelStaircase {
    int floor = 0;  // the upper end stands on it, the lower end on the next one down
    std::string side;
    LevelStairEnd upper, lower;
};

struct LevelElevator {
    std::string name;
    int numElevator = 0;
    float x = 0;
    std::string state;
    float posStart = 0, bet_Floor = 0;
    int max_Floor = 0;
    std::string dir;
    float sp = 0, addCol = 0;
    float cabinY = 0;    // where the cabin stands when the scene starts
    float shaftTop = 0;  // the cable hangs from here
    engine::Vector2 cabinSize;
    bool key2 = false;
};

struct LevelAgent {
    engine::Vector3 position;
    std::string skeleton;
    float spRun = 0, spRot = 0;
    LevelBox standing, crouching;  // centre relative to the feet
    engine::Vector2 groundCheck, groundCheckLose;
    float groundCheckRadius = 0, groundCheckRadius2 = 0;
    std::array<uint32_t, 6> whatIsGround{};
    engine::Vector2 muzzle;
    engine::Vector3 posStart;
    float yWin = 0;
    std::string startElevator;
    std::vector<std::string> endElevators;
    bool startOnLoad = false;
    /// A tower built without a boss counts its boss as beaten from the start, so the way down to the
    /// street is decided by the door icons alone and the end elevators keep the stops the data gives.
    bool dieBoss = false;
};

struct LevelData {
    std::string file;
    float startFloor = 0, betFloor = 0;
    int endFloor = 0;
    float left = 0, right = 0, slabThickness = 0;
    std::vector<LevelFloor> floors;
    std::vector<LevelWall> walls;
    std::vector<LevelEntryDoor> entryDoors;
    std::vector<LevelStaircase> staircases;
    std::vector<LevelElevator> elevators;
    LevelBox upGround;
    float carX = 0, xCar = 0;
    engine::Vector3 cameraPosition, cameraOffset;
    float cameraEndFloor = 0, cameraEndFloor2 = 0;
    LevelAgent agent;
    std::vector<std::string> managerElevators;
    bool showStartPanel = true;
    /// UI objects in the UI builder's own format: the level's action buttons and read-out.
    nlohmann::json controls = nlohmann::json::array();

    /// Height of floor `k`, by the same repeated subtraction the agent's floor table uses.
    float FloorHeight(int k) const;
    const LevelElevator* Elevator(const std::string& name) const;
};

/// Reads and checks a level file. False with `error` as "<file>: <field>: <what is wrong>".
bool ReadLevel(const std::filesystem::path& file, LevelData& out, std::string& error);
/// The same from text in memory; `source` stands for the file name in errors.
bool ReadLevelText(std::string_view text, std::string_view source, LevelData& out, std::string& error);

}  // namespace game
