#pragma once
/// Turns a level file (data/levels/NAME.json, see docs/level-format.md) into a playable scene: the
/// building's fixtures, the agent with his skeleton, colliders and probes, the camera carrying the
/// game manager and the follow, the HUD, the level's action controls, the audio manager and the
/// advert components, every scene reference between them filled in (the level's game manager,
/// agent, camera and managers are handed over by level_links.h).
///
/// A broken level file builds nothing and logs one line naming the file and the field; a broken UI
/// file or a missing optional piece is logged the same way and the rest of the level still plays.
/// Everything created belongs to the World.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/data/data_file.h"
#include "engine/data/field_io.h"

namespace engine {
class Engine;
class GameObject;
class PrefabLibrary;
class World;
}  // namespace engine

namespace game {

struct ComponentSettings;
struct LevelData;

/// One level build: where objects come from, the first fault, and the references waiting for the
/// whole scene to exist.
class LevelBuild {
public:
    LevelBuild(engine::World& world, engine::PrefabLibrary& prefabs, std::string_view source)
        : world(world), reader(source), m_prefabs(prefabs) {}

    engine::World& world;
    engine::DataReader reader;  // faults of the level file, by JSON path
    engine::ReferenceResolver refs;

    /// A copy of the prefab under `parent` (a root when null); null once anything has failed.
    engine::GameObject* Spawn(std::string_view prefab, engine::GameObject* parent = nullptr);
    /// The level's settings for the object's components.
    bool Apply(engine::GameObject& object, const ComponentSettings& settings);
    /// Fills every reference of the scene; call once everything is built.
    bool Finish();

    bool Ok() const { return reader.Ok() && m_error.empty(); }
    const std::string& Error() const { return m_error.empty() ? reader.Error() : m_error; }

private:
    engine::PrefabLibrary& m_prefabs;
    std::string m_error;  // a prefab's own fault, which names its own file
};

/// data/levels/<name>.json.
std::filesystem::path LevelFile(std::string_view name);

/// Builds `level` into the current scene. False with `error` when a part of the scene around the
/// building (HUD, controls, skeleton) could not be made; the building itself is complete by then.
bool BuildLevel(engine::Engine& e, const LevelData& level, std::string& error);

/// Reads `file` and builds it; every problem goes to the log as "<scene>: <file>: <field>: <why>".
/// Returns whether the level was built without a problem.
bool BuildLevelScene(engine::Engine& e, const std::filesystem::path& file, std::string_view scene);

}  // namespace game
