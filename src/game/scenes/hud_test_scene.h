#pragma once
/// The level's heads-up display and panels, built from data/ui and wired into the game manager, and
/// "HudTest": a scene with just the camera object (manager + camera follow), the audio manager, the
/// advert components and that UI, for checking the HUD without a building around it. "HudTest" is
/// registered by name only; it is not in the build list.

#include <filesystem>
#include <string>

#include "engine/math.h"

namespace engine {
class SceneManager;
class Template;
class World;
}  // namespace engine

namespace game {

class Sc_Camera;
class Sc_GameManager;

/// The camera object every level scene is played through and what it carries.
struct LevelCamera {
    Sc_GameManager& manager;
    Sc_Camera& follow;
};

/// The part of a level scene around its building: the audio manager, the advert components and the
/// camera object at `position` holding the renderer's camera, the game manager (with the money
/// template) and the follow. The follow's offset and bounds are the caller's to set.
LevelCamera BuildLevelCamera(engine::World& world, engine::Vector3 position);

/// Builds every UI file of the level HUD (data/ui/hud.json, data/ui/panels.json) and fills the
/// manager's display fields from their refs; `doors` starts at the door icons' count minus one.
/// False with `error` naming the file and the field when the data is broken or a ref is missing.
/// The manager's object must already be in the scene (the controls are bound to it).
bool BuildLevelHud(engine::World& world, Sc_GameManager& manager, std::string& error);

/// The dropped-money pick-up as a scene template: a coin picture and a trigger box on the Money
/// layer, tagged "Money" so the player collects it on contact.
const engine::Template& AddMoneyTemplate(engine::World& world);

/// The tuning file of the HUD test scene.
std::filesystem::path HudTestLevelFile();

void RegisterHudTestScene(engine::SceneManager& scenes);

}  // namespace game
