#pragma once
/// What the game's rules fix per level in code, chosen from the saved key "Level" by one rule,
/// TableRow: levels 1 to 5 have a row each, every other value (0, below, 6 and up) takes the last.
/// Levels 4 and up all play the one tower of SceneGame, so what a tower fixes (the car seat, the
/// boss floor, the end elevators) is written once per tower and stands on each of its rows; what
/// only the level number sets (the enemies' aim, the boss's toughness, the spawner's pace) may
/// differ from row to row. The components play by these rows, and the level checker holds each
/// tower to them, so the two can never tell a different story.
///
/// Ownership: constant tables with static storage; nothing here touches a scene.

#include <array>
#include <cstddef>

namespace game::level_tables {

constexpr size_t kRows = 6;
template <typename T>
using PerLevel = std::array<T, kRows>;

/// The row of every table for the saved key "Level".
constexpr size_t TableRow(int level) {
    return level >= 1 && level < static_cast<int>(kRows) ? static_cast<size_t>(level - 1) : kRows - 1;
}

/// The row of `table` for the saved key "Level".
template <typename T>
constexpr const T& Row(const PerLevel<T>& table, int level) {
    return table[TableRow(level)];
}

/// The rows of a value the tower fixes: Level1, Level2, Level3 and, on every later row, SceneGame.
template <typename T>
constexpr PerLevel<T> ByTower(const T& level1, const T& level2, const T& level3, const T& sceneGame) {
    return {level1, level2, level3, sceneGame, sceneGame, sceneGame};
}

/// The driver's seat the walk to the car ends in: the same x on every level, and the height of
/// the street of each level's tower.
constexpr float kSeatX = -6.48f;
constexpr PerLevel<float> kSeatY = ByTower(-46.92f, -61.33f, -75.77f, -90.18f);
constexpr float SeatY(int level) {
    return Row(kSeatY, level);
}

/// The floor the boss fights on, as the agent numbers it; the enemy manager is told of a floor
/// change with the floor less one, and sends nothing below it.
constexpr PerLevel<int> kBossFloor = ByTower(14, 19, 24, 29);
constexpr int BossFloor(int level) {
    return Row(kBossFloor, level);
}
/// Where the boss is put when he comes in, and where his walk in ends, on either side.
constexpr float kBossEntryX = 11.0f;
constexpr float kBossStandX = 7.0f;

/// Lowest stops for a level's end elevators, in the order of the list that names them.
struct Stops {
    std::array<int, 5> stop{};
    size_t count = 0;
};

/// What the agent sets on each of his `_ElevatorsEndFloor` on a change of floor, while the boss
/// lives; on the street floor each is one stop higher.
constexpr PerLevel<Stops> kAgentEndStops =
    ByTower<Stops>({{3}, 1}, {{3, 3}, 2}, {{6}, 1}, {{6, 6, 6, 5, 4}, 5});

/// How the elevator let down to the street is chosen.
enum class Pick {
    Fixed,          // always `chosen`
    InBand,         // elevator 1 when the agent stands in kLevel2Band, elevator 0 otherwise
    AwayFromAgent,  // at random, never the one of the agent's stretch of floor (kBandEdges)
};

/// How the game manager opens the way down: the lowest stops it first sets on its `Sc_elevators`,
/// the `_elevators` marker it hides, and the elevator it lets down to the street.
struct EndForm {
    Stops base;
    int hiddenMarker;
    Pick pick;
    int chosen;  // -1 where the pick is not Fixed
};
constexpr PerLevel<EndForm> kEndForms =
    ByTower<EndForm>({{{3}, 1}, 1, Pick::Fixed, 0}, {{{3, 3}, 2}, 2, Pick::InBand, -1},
                     {{{6}, 1}, 1, Pick::Fixed, 0}, {{{5, 6, 4, 6, 6}, 5}, 5, Pick::AwayFromAgent, -1});

/// Level 2: elevator 1 is the one let down when the agent stands from here to there (both ends
/// included), elevator 0 otherwise.
struct Band {
    float from, to;
};
constexpr Band kLevel2Band{-3.777f, -1.305f};

/// Level 4 and up: the edges of the bands of floor the choice goes by, left to right. Standing
/// between kBandEdges[i] and kBandEdges[i + 1], the agent never gets elevator i: the way down is a
/// walk away from his own stretch of floor. Beyond the outer edges any of the five may open.
constexpr std::array<float, 6> kBandEdges{-6.1f, -3.7f, -1.2f, 1.2f, 3.6f, 5.9f};

// --- What the level number sets ------------------------------------------------------------------

/// An enemy's dodging and fire: he tries to dodge one in `bulletPlayer` of the agent's bullets, and
/// waits `fireAgain` seconds before he shoots again. A `fallback` row is the one he takes for a
/// level he has no values of his own for, and he says so in the log ("default").
struct EnemyRules {
    int bulletPlayer;
    float fireAgain;
    bool fallback;
    bool operator==(const EnemyRules&) const = default;
};
constexpr PerLevel<EnemyRules> kEnemy{{
    {4, 1.1f, false},
    {4, 1.0f, false},
    {3, 0.9f, false},
    {3, 0.9f, false},
    {3, 0.8f, true},
    {3, 0.8f, true},
}};

/// The boss grows sharper and tougher as the levels go on: the chance in a hundred that he sees a
/// bullet coming, the seconds between his attacks and what each counted hit takes off his health.
struct BossTuning {
    float detectBullet, delayFire, addHealth;
    bool operator==(const BossTuning&) const = default;
};
constexpr PerLevel<BossTuning> kBoss{{
    {65, 1.5f, 0.1f},
    {70, 1.5f, 0.07f},
    {75, 1.4f, 0.06f},
    {75, 1.4f, 0.05f},
    {80, 1.4f, 0.041f},
    {85, 1.4f, 0.041f},
}};

/// Seconds each of the spawner's three channels waits before it acts.
struct SpawnDelays {
    float one, two, three;
    bool operator==(const SpawnDelays&) const = default;
};
constexpr PerLevel<SpawnDelays> kSpawnDelays{{
    {1.0f, 4, 6},
    {0.9f, 4, 5},
    {0.8f, 5, 6},
    {0.7f, 4, 5},
    {0.5f, 4, 4.5f},
    {0.5f, 4, 4.5f},
}};

}  // namespace game::level_tables
