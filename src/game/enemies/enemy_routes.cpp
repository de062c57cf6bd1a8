/*
 * Holds, as compile-time constants, the answers that steer an enemy towards the agent, and looks
 * them up by level and floor. Small helper functions build the cells, so that each table row reads
 * as one line of a route plan. TableFor picks the level's table, and FindRow then picks the row
 * whose ranges hold the floor. From that row the caller takes the column for the agent above,
 * below or on the same floor. Floor numbers grow downwards, and staircase k joins floor k + 1 to
 * floor k + 2 below it.
 */
#include "game/enemies/enemy_routes.h"

namespace game::routes {

namespace {

using enum Side;

// One above INT_MIN, because Range::Holds takes a lower end of INT_MIN as the mark of an unused
// range; with INT_MIN itself, the first row of each table would lose its top floors.
constexpr int kLo = INT_MIN + 1;  // "or less"
constexpr int kHi = INT_MAX;      // "or more"

constexpr Range F(int floor) {
    return {floor, floor};
}
constexpr Range F(int lo, int hi) {
    return {lo, hi};
}

// Cells: a walk goal, the same with a star, a staircase step down or up, the spots that depend on
// where the agent stands, nothing.
constexpr Entry W(float x) {
    return {Kind::Walk, x};
}
// The star withholds this goal while the enemy is on a staircase, where a plain W would still give
// him one.
constexpr Entry S(float x) {
    return {Kind::Walk, x, true};
}
// The 0 and false only fill x and star, which a staircase step does not use. Entry is filled by
// position, so reordering its fields would silently change these helpers.
constexpr Entry Dn(int k, Side s) {
    return {Kind::Down, 0, false, k, s};
}
constexpr Entry Up(int k, Side s) {
    return {Kind::Up, 0, false, k, s};
}
// These constants reuse the enumerator names of Kind, which is why only Side is opened with using
// enum; opening Kind as well would make the names clash.
constexpr Entry None{};
constexpr Entry Near{Kind::Near};
constexpr Entry Far{Kind::Far};
constexpr Entry Centre{Kind::Centre};
// Needed only where the halves differ: a lone entry in a row converts to a cell with the same
// answer on both sides.
constexpr Cell LR(Entry left, Entry right) {
    return {left, right};
}

// Same-floor continuations of a staircase walk: D down, D0 down with the ° mark, U up.
constexpr Stair D(int k, Side s) {
    return {k, s, false};
}
constexpr Stair D0(int k, Side s) {
    return {k, s, true};
}
// Builds the same value as D. The direction is not stored in the Stair but comes from its place in
// Cont, down first and up second, so swapped arguments would compile and reverse the route.
constexpr Stair U(int k, Side s) {
    return {k, s, false};
}
// Keeps the default k of -1, which marks that there is no staircase to carry on along.
constexpr Stair NoStair{};
constexpr SameCell Cont(Stair down, Stair up = NoStair) {
    return {Continue{down, up}, Continue{down, up}};
}
// For floors whose staircase serves the right half only: the left half gets two empty stairs, so a
// walk there has nothing to carry on along.
constexpr SameCell ContRightOnly(Stair down, Stair up) {
    return {Continue{}, Continue{down, up}};
}

// Both flags are plain true; the position in the row decides which one is set, and the names only
// make the column readable.
constexpr bool Chk = true;   // row writes "Check" before an ascending step
constexpr bool ChkT = true;  // row writes "CheckTTTTTTT" on every same-floor request
constexpr bool no = false;

// clang-format off
// Floors, agent above, agent below, same floor, "Check", "CheckTTTTTTT", finish line.
constexpr Row kLevel1[] = {
    {{F(kLo, 3), F(7), F(13, kHi)}, LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f))},
    {{F(4), F(6)},  LR(W(-1.8f), W(1.8f)), LR(W(-5.4f), W(5.4f)), None},
    {{F(5)},        Centre, Centre, Centre},
    {{F(8)},        LR(S(-1.8f), S(1.8f)), Dn(7, Own), Cont(D0(7, Own)),            no,  no,   "Manager: 11+"},
    {{F(9)},        Up(7, Own), Dn(8, L),  Cont(D(8, Own), U(7, Own)),              Chk, ChkT, "Manager: 12+"},
    {{F(10)},       Up(8, L), W(5.4f),     Cont(D(9, Own), U(8, Own)),              no,  no,   "Manager: 13+"},
    {{F(11)},       W(5.4f), W(5.4f), W(5.4f)},
    {{F(12)},       LR(W(-1.8f), W(5.4f)), LR(W(-1.8f), W(1.8f)), None},
};

// A staircase appears in two rows that must agree on number and side: floor 4 goes down by Dn(3,
// L) and floor 5 comes back up by Up(3, L). On floor 6 with the agent above, an enemy on the left
// half walks to -1.8 unless he is on a staircase, while one on the right half climbs staircase 4.
constexpr Row kLevel2[] = {
    {{F(kLo, 1), F(7, 8)},     LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f))},
    {{F(2)},                   LR(W(-1.8f), W(1.8f)), LR(W(-5.4f), W(1.8f)), None},
    {{F(3)},                   S(-5.4f), Dn(2, R),       Cont(D0(2, R)),                 no,  no,   "Manager: 11+"},
    {{F(4)},                   Up(2, R), Dn(3, L),       Cont(D(3, L), U(2, R)),         Chk, ChkT, "Manager: 12+"},
    {{F(5)},                   Up(3, L), Dn(4, R),       Cont(D(4, R), U(3, L)),         Chk, ChkT, "Manager: 12+"},
    {{F(6)},                   LR(S(-1.8f), Up(4, R)), LR(W(-1.8f), W(1.8f)), ContRightOnly(NoStair, U(4, R)), no, no, "Manager: 15+"},
    {{F(9)},                   LR(W(-1.8f), W(1.8f)), LR(W(-5.4f), W(5.4f)), None},
    {{F(10, 12)},              LR(W(-5.4f), W(5.4f)), LR(W(-5.4f), W(5.4f)), LR(W(-5.4f), W(5.4f))},
    {{F(13)},                  S(-5.4f), Dn(12, R),      Cont(D0(12, R)),                no,  no,   "Manager: 11+"},
    {{F(14)},                  Up(12, R), Dn(13, R),     Cont(D0(13, R)),                Chk, no,   "Manager: 11+"},
    {{F(15)},                  Up(13, R), Dn(14, R),     Cont(D0(14, R)),                Chk, no,   "Manager: 11+"},
    {{F(16)},                  Up(14, R), W(-5.4f),      Cont(D0(15, R)),                Chk, no,   "Manager: 11+"},
    {{F(17, kHi)},             None, None, None},
};

// The one table using Near and Far, whose goals SpotsOf works out from the agent's position. On
// floor 13 with the agent below, an enemy on the right half gets Near: 1.8 when the agent is to
// his left, 5.4 otherwise.
constexpr Row kLevel3[] = {
    {{F(kLo, 6), F(21, 24)},   LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f))},
    {{F(7)},                   LR(W(-1.8f), W(1.8f)), LR(Dn(6, L), W(1.8f)), Cont(D(6, L), U(5, L)), no, ChkT, "Manager: 12+"},
    {{F(8)},                   Up(6, L), Dn(7, L),       Cont(D(7, L), U(6, L)),         Chk, ChkT, "Manager: 12+"},
    {{F(9)},                   Up(7, L), Dn(8, L),       Cont(D(8, L), U(7, L)),         Chk, ChkT, "Manager: 12+"},
    {{F(10)},                  Up(8, L), W(5.4f),        Cont(D(9, L), U(8, L)),         Chk, ChkT, "Manager: 12+"},
    {{F(11)},                  W(5.4f), W(-5.4f), None},
    {{F(12)},                  W(-5.4f), W(-5.4f), W(-5.4f)},
    {{F(13)},                  LR(W(-5.4f), W(1.8f)), LR(W(-1.8f), Near), None},
    {{F(14, 15)},              LR(W(-1.8f), Near), LR(W(-1.8f), Near), LR(W(-1.8f), None)},
    {{F(16)},                  LR(W(-1.8f), Near), LR(W(-5.4f), W(5.4f)), None},
    {{F(17)},                  Far, Far, Far},
    {{F(18)},                  Far, W(-5.4f), None},
    {{F(19, 20)},              LR(W(-5.4f), W(1.8f)), LR(W(-1.8f), W(1.8f)), LR(None, W(1.8f))},
    {{F(25, kHi)},             None, None, None},
};

// Staircase 13 exists for the right half only, so floors 14 and 15 split their cells: Dn(13, R) on
// the upper floor pairs with Up(13, R) on the lower one, and the left half walks instead.
constexpr Row kLevel4[] = {
    {{F(kLo, 10)},             LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f)), LR(W(-1.8f), W(1.8f))},
    {{F(11)},                  LR(S(-1.8f), S(1.8f)), Dn(10, Own), Cont(D0(10, Own)),           no,  no,   "Manager: 11+"},
    {{F(12)},                  Up(10, Own), Dn(11, Own),  Cont(D(11, Own), U(10, Own)),        Chk, ChkT, "Manager: 12+"},
    {{F(13)},                  Up(11, Own), Dn(12, Own),  Cont(D(12, Own), U(11, Own)),        no,  no,   "Manager: 13+"},
    {{F(14)},                  Up(12, Own), LR(S(-1.8f), Dn(13, R)), ContRightOnly(D(13, R), NoStair), no, no, "Manager: 14+"},
    {{F(15)},                  LR(S(-1.8f), Up(13, R)), LR(W(-1.8f), W(1.8f)), ContRightOnly(NoStair, U(13, R)), no, no, "Manager: 15+"},
    {{F(16)},                  LR(S(-1.8f), S(1.8f)), S(-5.4f), None},
    {{F(17)},                  S(-5.4f), S(-5.4f), S(-5.4f)},
    {{F(18), F(22, 23)},       S(-5.4f), S(5.4f), None},
    {{F(19)},                  LR(S(-1.8f), S(5.4f)), LR(S(-1.8f), S(1.8f)), None},
    {{F(20)},                  LR(S(-1.8f), S(1.8f)), LR(S(-5.4f), S(1.8f)), None},
    {{F(21)},                  LR(S(-1.8f), S(1.8f)), LR(S(-5.4f), S(5.4f)), None},
    {{F(24, kHi)},             None, None, None},
};
// clang-format on

}  // namespace

// Levels are matched exactly: 4 gives the last table, but 5 or 0 gives an empty span, so a later
// level has to be passed as 4. The span refers to static arrays and stays valid after the return.
Table TableFor(int level) {
    switch (level) {
        case 1:
            return kLevel1;
        case 2:
            return kLevel2;
        case 3:
            return kLevel3;
        case 4:
            return kLevel4;
        default:
            return {};
    }
}

// The first match wins, so overlapping ranges would hide the later row. For floor 8 in kLevel2 the
// first row answers through its second range, 7 to 8. The pointer leads into the static table and
// is not the caller's to free.
const Row* FindRow(Table table, int f) {
    for (const Row& row : table)
        if (row.Holds(f)) return &row;
    // Reached at once for an empty table, so the result needs a null check whenever the level may
    // have no table.
    return nullptr;
}

}  // namespace game::routes
