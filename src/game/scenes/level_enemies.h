#pragma once
/// The fight's fixtures of a level: the enemy manager with its floors and its two pools of gunmen,
/// and the dynamite manager with its charges, each charge tied to the light pair it brings down.
/// Built after the floors (the manager lists them, a charge finds its lights on them) and before
/// the agent; the level builder hands both managers to whoever calls them (level_links.h).
///
/// Ownership: every object belongs to the World; the pointers are views for the builder.

#include <vector>

namespace game {

class LevelBuild;
struct LevelData;
class Sc_DynamiteManager;
class Sc_EnemyManager;
class Sc_Floor;

/// The enemy manager, or null when the level has none (or the build failed; see build.Error()).
Sc_EnemyManager* BuildLevelEnemies(LevelBuild& build, const LevelData& level,
                                   const std::vector<Sc_Floor*>& floors);
/// The charges and their manager; null when no floor has a charge.
Sc_DynamiteManager* BuildLevelDynamite(LevelBuild& build, const LevelData& level,
                                       const std::vector<Sc_Floor*>& floors);

}  // namespace game
