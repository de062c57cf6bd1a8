#pragma once
/// Every scene the game can load, and the order of the build list that scene positions refer to.

#include <string>
#include <vector>

namespace engine {
class SceneManager;
}

namespace game {

/// Position 0 is the scene the app opens with; the music switch relies on positions 1 and 2.
const std::vector<std::string>& BuildList();

/// Registers the build list's scenes (and the test scenes outside it) with their builders.
void RegisterScenes(engine::SceneManager& scenes);

}  // namespace game
