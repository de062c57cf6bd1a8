#pragma once
/// "HudTest": a scene with just what surrounds a level's building — the camera object (game
/// manager + camera follow), the audio manager, the advert components and the HUD with its panels —
/// for checking the HUD without a tower around it. It is registered by name only, outside the
/// build list; its settings are data/levels/hud_test.json.

#include <filesystem>

namespace engine {
class SceneManager;
}  // namespace engine

namespace game {

/// The settings file of the HUD test scene.
std::filesystem::path HudTestLevelFile();

void RegisterHudTestScene(engine::SceneManager& scenes);

}  // namespace game
