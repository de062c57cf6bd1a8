#pragma once
/// Where the game's data files live (levels, prefabs, UI, skeletons, sprites, sound recipes,
/// fonts). Every loader names its files relative to this folder.

#include <filesystem>

namespace engine {

/// The data folder of this build.
std::filesystem::path DataDirectory();

}  // namespace engine
