#pragma once
/// A level as read from data/levels/NAME.json (format: docs/level-format.md), before anything is put
/// in a scene: the geometry a level designer edits (floors, slabs, doors, stairs, elevators, car),
/// the facts the game's tables rely on, checked here, and per object a block of component settings
/// that the builder hands to the components unchanged ("Sc_Elevator": {...}).
///
/// The component blocks are read by the components' own fields only (when the builder applies
/// them; see level_builder.h): this reader looks into none of them. It refuses a block naming a
/// field the builder fills in itself (the floor table, the scene references, what the geometry
/// gives), so a value written there cannot be silently replaced.
///
/// The whole file is read and checked first, so a broken layout builds nothing at all instead of
/// half a tower; a wrong block also builds nothing.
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

/// Settings for the components of one object, keyed by component class, as written in the file,
/// with the JSON path they were found at (for errors).
struct ComponentSettings {
    nlohmann::json blocks = nlohmann::json::object();
    std::string path;
};

/// A dynamite charge standing on a floor.
struct LevelCharge {
    float x = 0;
    /// Index into the floor's `lights` of the pair the blast brings down; -1 for none.
    int lightPair = -1;
};

struct LevelFloor {
    int floor = 0;
    /// Solid stretches of the slab, [from x, to x]; what lies between them is a gap.
    std::vector<std::array<float, 2>> slabs;
    /// Ceiling light pairs, by the x of the pair's middle.
    std::vector<float> lights;
    /// Money pick-ups lying on the slab from the start, by x.
    std::vector<float> money;
    std::vector<float> enemyDoorsLeft;
    std::vector<float> enemyDoorsRight;
    /// False on the roof and the street: no back wall, no ceiling.
    bool interior = true;
    std::vector<LevelCharge> dynamite;
};

/// One enemy pool: `size` switched-off copies of `prefab`.
struct LevelPool {
    std::string prefab;
    int size = 0;
};

/// The spawner and its two pools; absent in a tower without enemies.
struct LevelEnemies {
    bool present = false;
    LevelPool pool1, pool2;      // Sc_EnemyManager's Enemy1 and Enemy2
    ComponentSettings settings;  // Sc_EnemyManager
};

struct LevelWall {
    std::string name;
    float x = 0, bottom = 0, top = 0, width = 0;
    std::string prefab;  // "wall_outer" (drawn) or "wall_stop" (an invisible stop)
};

struct LevelEntryDoor {
    int floor = 0;
    float x = 0;
    ComponentSettings settings;  // Sc_Door
};

struct LevelStairEnd {
    LevelBox zone;
    ComponentSettings settings;  // Sc_Step: the walks; the builder faces them (_Dir)
};

struct LevelStaircase {
    int floor = 0;  // the upper end stands on it, the lower end on the next one down
    std::string side;
    LevelStairEnd upper, lower;
};

struct LevelElevator {
    std::string name;
    float x = 0;
    float cabinY = 0;    // where the cabin stands when the scene starts
    float shaftTop = 0;  // the cable hangs from here
    engine::Vector2 cabinSize;
    bool key2 = false;
    ComponentSettings settings;  // Sc_Elevator, over the elevator prefab's own; bet_Floor is betFloor
};

struct LevelAgent {
    engine::Vector3 position;
    std::string prefab;
    bool startOnLoad = false;
    ComponentSettings settings;  // Sc_Player and the agent's other components
};

/// The level's boss: placed switched off on his floor, outside the building, for whoever brings him in.
struct LevelBoss {
    bool present = false;
    std::string prefab;
    int floor = 0;               // the floor he fights on; his Sc_Boss.endLevel
    ComponentSettings settings;  // Sc_Boss and the boss's other components
};

/// The look of one tower: its sky and skyline, and the back walls of its floors by band.
struct LevelTheme {
    std::string sky, skyline;  // sprite paths; empty keeps the prefab's own
    struct Band {
        int from = 0;  // the first floor of the band; it runs to the next band's first floor
        std::string sprite;
    };
    std::vector<Band> interiors;  // in floor order

    /// The back wall of floor `k`: the band it falls in, or empty for the prefab's own.
    const std::string& Interior(int k) const;
};

struct LevelData {
    std::string file;
    std::string name;  // the scene it plays as: "Level1", ..., "SceneGame", or a sandbox's own
    float startFloor = 0, betFloor = 0;
    int endFloor = 0;
    float left = 0, right = 0, slabThickness = 0;
    LevelTheme theme;
    std::vector<LevelFloor> floors;
    std::vector<LevelWall> walls;
    std::vector<LevelEntryDoor> entryDoors;
    std::vector<LevelStaircase> staircases;
    std::vector<LevelElevator> elevators;
    LevelBox upGround;
    float carX = 0;
    engine::Vector3 cameraPosition;
    ComponentSettings camera;   // Sc_Camera (and the camera object's other components)
    ComponentSettings manager;  // Sc_GameManager
    bool showStartPanel = true;
    LevelAgent agent;
    LevelEnemies enemies;
    LevelBoss boss;
    /// UI objects in the UI builder's own format: the level's action buttons and read-out.
    nlohmann::json controls = nlohmann::json::array();

    /// Height of floor `k`, by the same repeated subtraction the agent's floor table uses.
    float FloorHeight(int k) const;
    /// The same to the millimetre, as the files write a height: where a walk on floor `k` stands.
    float WrittenHeight(int k) const;
    const LevelElevator* Elevator(const std::string& name) const;
};

/// `v` to the millimetre: heights and spots the files write to three decimals, computed the same way.
float ToMillimetre(double v);

/// Reads and checks a level file. False with `error` as "<file>: <json path>: <what is wrong>".
bool ReadLevel(const std::filesystem::path& file, LevelData& out, std::string& error);
/// The same from text in memory; `source` stands for the file name in errors.
bool ReadLevelText(std::string_view text, std::string_view source, LevelData& out, std::string& error);

}  // namespace game
