#pragma once
/// Every scene the game can load, and the order of the build list that scene positions refer to.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

/// Position 0 is the scene the app opens with; the music switch relies on positions 1 and 2.
const std::vector<std::string>& BuildList();

/// A level scene of the build list and the tower it plays: data/levels/<file>.json.
struct LevelScene {
    std::string scene;
    std::string file;
};
/// "Level1", "Level2", "Level3" and "SceneGame", in play order.
const std::vector<LevelScene>& LevelScenes();

/// Registers the game's component classes, so data files can name them, and the build list's
/// scenes (and the sandbox scenes outside it) with their builders.
void RegisterScenes(engine::Engine& engine);

}  // namespace game
