#pragma once
/// Turns a level file (data/levels/NAME.json, see docs/level-format.md) into a playable scene: the
/// building's fixtures, the agent with his skeleton, colliders and probes, the camera carrying the
/// game manager and the follow, the HUD, the level's action controls, the audio manager and the
/// advert components, every scene reference between them filled in.
///
/// A broken level file builds nothing and logs one line naming the file and the field; a broken UI
/// file or a missing optional piece is logged the same way and the rest of the level still plays.
/// Everything created belongs to the World.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}  // namespace engine

namespace game {

struct LevelData;

/// data/levels/<name>.json.
std::filesystem::path LevelFile(std::string_view name);

/// Builds `level` into the current scene. False with `error` when a part of the scene around the
/// building (HUD, controls, skeleton) could not be made; the building itself is complete by then.
bool BuildLevel(engine::Engine& e, const LevelData& level, std::string& error);

/// Reads `file` and builds it; every problem goes to the log as "<scene>: <file>: <field>: <why>".
/// Returns whether the level was built without a problem.
bool BuildLevelScene(engine::Engine& e, const std::filesystem::path& file, std::string_view scene);

}  // namespace game
