#pragma once
/// The part of every level scene around its building: the services (audio manager, adverts), the
/// money template, the camera object that carries the game manager and the follow, and the HUD
/// with its panels, wired into the game manager.

#include <string>

#include "engine/math.h"

namespace engine {
class World;
}  // namespace engine

namespace game {

class LevelBuild;
class Sc_Camera;
class Sc_GameManager;
struct ComponentSettings;

/// The camera object every level scene is played through and what it carries.
struct LevelCamera {
    Sc_GameManager* manager = nullptr;
    Sc_Camera* follow = nullptr;
};

/// The audio manager, the advert components, the "Money" template and the camera object (prefab
/// "level_camera") at `position`, with the level's settings for the camera's components. Empty
/// pointers once `build` has failed.
LevelCamera BuildLevelCamera(LevelBuild& build, engine::Vector3 position, const ComponentSettings& settings);

/// Builds the HUD and the panels (data/ui/hud.json, data/ui/panels.json) and applies
/// data/ui/hud_manager.json, which points the manager's display fields at them; `doors` starts at
/// the door icons' count minus one. The floor counter with its gauge (Sc_TowerGauge) and the
/// first-time hints (Sc_Hints) join the manager's object, set from the same file, and are handed
/// the manager's agent, `bossFloor` (below 0 for a tower without a boss) and the panels. False
/// with `error` naming the file and the JSON path. The manager's object must already be in the
/// scene (the controls are bound to it), and its agent handed over (LinkLevel).
bool BuildLevelHud(engine::World& world, Sc_GameManager& manager, int bossFloor, std::string& error);

}  // namespace game
