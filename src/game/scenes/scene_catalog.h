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

/// Every scene a run can start in: the build list first, then the sandbox scenes in the order they
/// are registered. Needs no engine, so the command line can name them before one exists.
std::vector<std::string> SceneNames();

}  // namespace game
