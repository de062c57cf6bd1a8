#pragma once
/// What the game's rules fix per level in code, chosen from the saved key "Level": 1, 2 and 3 have
/// rows of their own, every other value takes the last row (SceneGame, level 4 and up). The agent,
/// the game manager and the enemy manager play by these rows, and the level checker holds each
/// tower to them, so the two can never tell a different story.
///
/// Ownership: constant tables with static storage; nothing here touches a scene.

#include <array>
#include <cstddef>

namespace game::level_tables {

/// The row of a table for the saved key "Level".
constexpr size_t TableRow(int level) {
    return level >= 1 && level <= 3 ? static_cast<size_t>(level - 1) : 3;
}

/// The driver's seat the walk to the car ends in: the same x on every level, and the height of
/// the street of each level's tower.
constexpr float kSeatX = -6.48f;
constexpr std::array<float, 4> kSeatY{-46.92f, -61.33f, -75.77f, -90.18f};
constexpr float SeatY(int level) {
    return kSeatY[TableRow(level)];
}

/// The floor the boss fights on, as the agent numbers it; the enemy manager is told of a floor
/// change with the floor less one, and sends nothing below it.
constexpr std::array<int, 4> kBossFloor{14, 19, 24, 29};
constexpr int BossFloor(int level) {
    return kBossFloor[TableRow(level)];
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
constexpr std::array<Stops, 4> kAgentEndStops{{
    {{3}, 1},
    {{3, 3}, 2},
    {{6}, 1},
    {{6, 6, 6, 5, 4}, 5},
}};

/// How the game manager opens the way down: the lowest stops it first sets on its `Sc_elevators`,
/// the `_elevators` marker it hides, and, where no band decides, the elevator it lets down to the
/// street.
struct EndForm {
    Stops base;
    int hiddenMarker;
    int chosen;  // -1: chosen by where the agent stands
};
constexpr std::array<EndForm, 4> kEndForms{{
    {{{3}, 1}, 1, 0},
    {{{3, 3}, 2}, 2, -1},
    {{{6}, 1}, 1, 0},
    {{{5, 6, 4, 6, 6}, 5}, 5, -1},
}};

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

}  // namespace game::level_tables
