#pragma once
/// A game's progress between levels and each level's records: the Continue the menu offers, the
/// levels the level select lists, the results and stars of a won level and the best ones kept.
/// The control and front-end folders share these so a level's records are written and read the
/// same way on both sides.
///
/// Ownership: plain values; the store passed in is borrowed for the call.

#include <string>

namespace engine {
class SettingsStore;
}

namespace game::progress {

/// What one won level shows on its results panel.
struct LevelResults {
    int level = 0;
    int doors = 0;         // entry doors visited
    int doorsTotal = 0;    // entry doors the level has
    int gunmen = 0;        // gunmen shot
    int money = 0;         // money picked up
    int livesLost = 0;     // deaths on this level, the ones that ended in a game over included
    int milliseconds = 0;  // from the start panel closing to the car
};

/// The time a level is rated against: ten seconds for each floor from the roof down to its street
/// (floor 16 on Level1, 21 on Level2, 26 on Level3, 31 in the tower of level 4 and up).
int ParSeconds(int level);
/// One star for the win, one for losing no life on the level, one for reaching the car within the
/// par time.
int Stars(const LevelResults& r);
/// Three stars, the earned ones filled: "★★☆". Counts outside 0..3 are held to it.
std::string StarsText(int stars);
/// Minutes, seconds and tenths: 110 400 ms reads "1:50.4"; a negative time reads "0:00.0".
std::string TimeText(int milliseconds);
/// Seconds of game time as whole milliseconds, held to what an int keeps.
int Milliseconds(double seconds);
/// The scene that plays `level`: Level1 to Level3 their own, any other number SceneGame.
const char* SceneForLevel(int level);

// --- Saved progress -------------------------------------------------------------------------------

/// The level Continue goes on at, or 0 when the saves hold no game left unfinished: one that
/// entered its level by a win (or the level select), at level 2 or later, and that no new game or
/// restart has replaced since (a new game writes "Level" 1 and leaves the mark behind).
int ContinueLevel(const engine::SettingsStore& store);
/// A game enters `level` with the score and spare lives it has now: the mark Continue goes on
/// from, and the level reached.
void EnterLevel(engine::SettingsStore& store, int level);
/// Continue's writes: "Level", "Score" and "Health" back to what the game carried into its level;
/// the continued game enters the score table as a game of its own. The level it goes on at, or 0
/// when there is nothing to continue (and nothing is written).
int WriteContinue(engine::SettingsStore& store);
/// The writes of a new game from the menu's Play, with "Level" at `level`.
void WriteNewGame(engine::SettingsStore& store, int level);
/// The highest level a game has entered: the level select lists 1 to this. A save from before the
/// level select existed still has "Level", the last level it played.
int HighestLevel(const engine::SettingsStore& store);

/// A level's kept records: 0 stars and 0 ms while it has not been won.
struct Best {
    int stars = 0;
    int milliseconds = 0;
};
Best BestOf(const engine::SettingsStore& store, int level);
/// Keeps the more stars and the shorter time, each on its own: a slow win without a death and a
/// fast one with deaths both count.
void KeepBest(engine::SettingsStore& store, const LevelResults& r);

}  // namespace game::progress
