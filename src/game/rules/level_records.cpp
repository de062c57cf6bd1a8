/*
 * Rates a finished level, formats its result, and keeps the player's progress in the settings
 * store. EnterLevel takes a snapshot of score and health, ContinueLevel decides whether it still
 * applies, and WriteContinue copies it back over the running values. KeepBest rates a result
 * through Stars and stores it under keys made per level.
 */
#include "game/rules/level_records.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/data/settings_store.h"
#include "game/rules/level_tables.h"
#include "game/rules/saved_keys.h"

namespace game::progress {

namespace {
constexpr int kSecondsPerFloor = 10;
// Every tower's street lies two floors below its boss's floor.
constexpr int kStreetBelowBoss = 2;
constexpr int kMaxStars = 3;

std::string LevelKey(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

// A missing key is written even if its default read would equal the value.
void SetIfChanged(engine::SettingsStore& store, const char* key, int value) {
    if (!store.HasKey(key) || store.GetInt(key) != value) store.SetInt(key, value);
}
}  // namespace

// A boss on floor 10 gives (10 + 2) * 10 = 120 seconds.
int ParSeconds(int level) {
    return (level_tables::BossFloor(level) + kStreetBelowBoss) * kSecondsPerFloor;
}

// Finishing earns the first star; a time exactly on par still earns its star, a negative time
// doesn't.
int Stars(const LevelResults& r) {
    int stars = 1;
    if (r.livesLost == 0) ++stars;
    if (r.milliseconds >= 0 && r.milliseconds <= ParSeconds(r.level) * 1000) ++stars;
    return stars;
}

std::string StarsText(int stars) {
    stars = std::clamp(stars, 0, kMaxStars);
    std::string s;
    for (int i = 0; i < kMaxStars; ++i) s += i < stars ? "\u2605" : "\u2606";
    return s;
}

// Tenths are cut, not rounded: 83456 ms becomes 834 tenths and prints as 1:23.4. Minutes run on
// past 59.
std::string TimeText(int milliseconds) {
    const int tenths = std::max(milliseconds, 0) / 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buf;
}

// The negated test also sends NaN to 0; the upper bound is checked before the cast, which would be
// undefined beyond int.
int Milliseconds(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    if (!(ms > 0)) return 0;
    return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

const char* SceneForLevel(int level) {
    return level == 1 ? "Level1" : level == 2 ? "Level2" : level == 3 ? "Level3" : "SceneGame";
}

// Returns 0 when there is nothing to continue: level 1 doesn't count, and the snapshot must match
// the current level.
int ContinueLevel(const engine::SettingsStore& store) {
    const int level = store.GetInt(keys::kContinueLevel);
    return level >= 2 && store.GetInt(keys::kLevel) == level ? level : 0;
}

// The current level isn't set here; until it equals this one, ContinueLevel returns 0.
void EnterLevel(engine::SettingsStore& store, int level) {
    store.SetInt(keys::kContinueLevel, level);
    store.SetInt(keys::kContinueScore, store.GetInt(keys::kScore));
    store.SetInt(keys::kContinueHealth, store.GetInt(keys::kHealth));
    if (level > store.GetInt(keys::kLevelReached)) store.SetInt(keys::kLevelReached, level);
}

int WriteContinue(engine::SettingsStore& store) {
    const int level = ContinueLevel(store);
    if (level == 0) return 0;
    store.SetInt(keys::kLevel, level);
    store.SetInt(keys::kScore, store.GetInt(keys::kContinueScore));
    store.SetInt(keys::kHealth, store.GetInt(keys::kContinueHealth));
    // The score goes back to what it was at the level's start, so the entry an earlier game over
    // of this game made stays in the table and the continued game gets its own: giving that entry
    // up to a lower score would lose the player's record.
    SetIfChanged(store, keys::kGameEntry, 0);
    return level;
}

// The snapshot stays, but ContinueLevel ignores it once the level written here differs.
void WriteNewGame(engine::SettingsStore& store, int level) {
    store.SetInt(keys::kMoeny, 0);
    store.SetInt(keys::kScore, 0);
    store.SetInt(keys::kVideo, 2);
    store.SetInt(keys::kHealth, 2);
    store.SetInt(keys::kLevel, level);
    if (store.GetInt(keys::kGameEntry) != 0) store.SetInt(keys::kGameEntry, 0);
}

int HighestLevel(const engine::SettingsStore& store) {
    return std::max({1, store.GetInt(keys::kLevelReached), store.GetInt(keys::kLevel)});
}

Best BestOf(const engine::SettingsStore& store, int level) {
    return {store.GetInt(LevelKey(keys::kBestStars, level)), store.GetInt(LevelKey(keys::kBestTime, level))};
}

// Stars and time are compared separately, so the two bests can come from different runs. A stored
// time of 0 or less counts as none.
void KeepBest(engine::SettingsStore& store, const LevelResults& r) {
    const Best best = BestOf(store, r.level);
    if (const int stars = Stars(r); stars > best.stars)
        store.SetInt(LevelKey(keys::kBestStars, r.level), stars);
    if (best.milliseconds <= 0 || r.milliseconds < best.milliseconds)
        store.SetInt(LevelKey(keys::kBestTime, r.level), r.milliseconds);
}

}  // namespace game::progress
