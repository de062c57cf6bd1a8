#pragma once
/// The scenes before play: the opening scene (the studio mark, first in the build list),
/// "SceneSplash" (the title and the first-run set-up) and "SceneMenu" (name, switches, scores,
/// story and the store). Each is built from data/ui (layout, and a settings file that points the
/// scene's components at their texts and panels) plus small keyframe clips in data/ui/anim.
/// A broken data file logs one line naming the scene, the file and the JSON path, and leaves what
/// was built.

#include <string>

namespace engine {
class Engine;
class SceneManager;
}  // namespace engine

namespace game {

void RegisterFrontEndScenes(engine::SceneManager& scenes);

/// The builders themselves, false with `error` set at the first fault.
bool BuildOpeningScene(engine::Engine& engine, std::string& error);
bool BuildSplashScene(engine::Engine& engine, std::string& error);
bool BuildMenuScene(engine::Engine& engine, std::string& error);

}  // namespace game
