#pragma once
/// The building's fixtures put into a scene from a level's layout: backdrop, floors with their slabs,
/// back walls, lights and enemy doors, outer walls, entry doors, staircases, elevators and the car,
/// and the fight's fixtures: the enemy manager with its pools, the dynamite charges.
/// Every object is a copy of a prefab (data/prefabs); the layout decides where it stands and how
/// big it is, and the level's component settings are applied on top. The agent, camera and HUD are
/// made by level_builder.cpp.
///
/// Ownership: every object belongs to the World; the pointers are views for the builder.

#include <string>
#include <string_view>
#include <vector>

#include "engine/data_file.h"
#include "engine/field_io.h"

namespace engine {
class GameObject;
class PrefabLibrary;
class World;
}  // namespace engine

namespace game {

struct ComponentSettings;
struct LevelData;
class Sc_DynamiteManager;
class Sc_Elevator;
class Sc_EnemyManager;
class Sc_Floor;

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

struct LevelFixtures {
    std::vector<Sc_Elevator*> elevators;            // data order
    Sc_EnemyManager* enemyManager = nullptr;        // null in a tower without enemies
    Sc_DynamiteManager* dynamiteManager = nullptr;  // null in a tower without charges
};

/// Builds every fixture of `level`; false once a prefab or a setting fails (see build.Error()).
bool BuildLevelFixtures(LevelBuild& build, const LevelData& level, LevelFixtures& out);

}  // namespace game
