#pragma once
/// The level designer's checker: a tower (data/levels/NAME.json) against the tables the game's code
/// fixes for each level — the car seats, the boss floor, the staircases and walk goals of the enemy
/// routes, the end elevators' lowest stops and the bands that choose one, the safe spots after a
/// fall, the door rules, the camera bounds. `street-level --check-level FILE` runs it.
///
/// The level reader and the builder already refuse what no tower can be built from; this checks what
/// builds fine but plays wrong, on the level data and on the scene it builds (level_checker_scene.h),
/// so what the components get from their prefabs and from the builder counts as it will in play.
/// Every problem is one line "file: json.path: what is wrong (rule)".
/// The level a file plays is the scene it names ("Level1" ... "SceneGame").
/// What fights there — the enemy manager and its pools, the boss, the dynamite — is checked in
/// level_checker_cast.cpp.

#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct LevelData;

/// Every problem of `level` (read by ReadLevel) against the tables of the level it names. `dataDir`
/// holds the sprites the theme names.
std::vector<std::string> CheckLevel(const LevelData& level, const std::filesystem::path& dataDir);

/// Reads `file` and checks it; a file the reader refuses gives that one line.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& file,
                                        const std::filesystem::path& dataDir);

/// What `--level FILE` refuses to play: the checker's problems when the file reads and names one of
/// the game's towers, so a tower the checker refuses never plays. A sandbox (a scene of its own, with
/// no tables) and a file the reader refuses give nothing here: the build names those faults itself.
std::vector<std::string> RefusalsBeforePlay(const std::filesystem::path& file,
                                            const std::filesystem::path& dataDir);

/// The table level a scene plays: 1, 2, 3, 4 for "SceneGame" (level 4 and up), 0 for any other.
int TableLevelOf(const std::string& scene);

}  // namespace game
