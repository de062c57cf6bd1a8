#pragma once
/// Every key the game keeps in the saved-settings store, named once. The texts are the stored
/// format, letter for letter: a saved game from an earlier build reads back only if they never
/// change ("TotalMoeny" and "Moeny" are spelled that way on every device that ever ran the game).
/// Code names a key by its constant; a bare text would read a misspelt key as 0 without a word.
///
/// Ownership: constant texts with static storage.

namespace game::keys {

// --- First run and the player's names ------------------------------------------------------------
/// Set-up marker: while it reads 0 or less the splash wipes the store and writes the first values.
inline constexpr char kUpdate[] = "Update";
/// The current player's name (a text); also the start of his score slots.
inline constexpr char kName[] = "Name";
/// How many name slots are in use.
inline constexpr char kCountName[] = "CountName";
/// Start of the name slots ("N" then the slot number: N1 holds the first name registered) and of
/// the name markers ("N" then the name: 1 while that name is registered).
inline constexpr char kN[] = "N";
/// The name marker of the first-run name "Player".
inline constexpr char kNPlayer[] = "NPlayer";
/// Between a name and a slot number, a score slot: "PlayerScore1" is Player's best score.
inline constexpr char kScoreSlot[] = "Score";

// --- Switches and markers nothing reads back -----------------------------------------------------
/// 0 music on, 1 off.
inline constexpr char kMusic[] = "Music";
/// 0 sound effects on, 1 off.
inline constexpr char kSFX[] = "SFX";
inline constexpr char kStage[] = "Stage";
inline constexpr char kLose[] = "Lose";
inline constexpr char kMoeny[] = "Moeny";
/// Banner switch: while 0 a banner stays hidden until its advert has loaded.
inline constexpr char kAdsShow[] = "adsShow";
/// 1 draws the diagnostic read-out over the play field; absent or 0 keeps it hidden (it is still
/// written every frame). Set by the switch on the menu's Settings panel.
inline constexpr char kDiagnostics[] = "Diagnostics";

// --- The game in progress ------------------------------------------------------------------------
/// Score of the game in progress, carried from level to level.
inline constexpr char kScore[] = "Score";
/// The money balance; a new game keeps it.
inline constexpr char kTotalMoeny[] = "TotalMoeny";
/// Current level number: 1 to 3 have scenes of their own, any other plays SceneGame.
inline constexpr char kLevel[] = "Level";
/// Spare lives.
inline constexpr char kHealth[] = "Health";
/// Continues by video still allowed in this game.
inline constexpr char kVideo[] = "Video";
/// Charges of the shield worn now.
inline constexpr char kShield[] = "Shield";
/// The score slot the game in progress took at its last game over, 0 while it holds none: a game
/// played on after a game over replaces that entry rather than taking a second slot. Every new game
/// and every restart set it back to 0.
inline constexpr char kGameEntry[] = "GameEntry";

// --- Stocks and the store's video series ---------------------------------------------------------
inline constexpr char kShield1[] = "Shield1";
inline constexpr char kShield2[] = "Shield2";
inline constexpr char kInvisible[] = "Invisible";
/// Store videos still to watch for one item of each kind, and for the money reward.
inline constexpr char kVideoShield1[] = "VideoShield1";
inline constexpr char kVideoShield2[] = "VideoShield2";
inline constexpr char kVideoInvisible[] = "VideoInvisible";
inline constexpr char kVideoMoney[] = "VideoMoney";

// --- First-time hints ----------------------------------------------------------------------------
// Each hint's seen marker is one of these followed by the player's name ("HintDoorPlayer"): 1 once
// that name has been shown the hint, absent before. None is the start of another, so a marker
// names one hint and one player.
/// Push up at an entry door.
inline constexpr char kHintDoor[] = "HintDoor";
/// Push down on a staircase's top step.
inline constexpr char kHintStairTop[] = "HintStairTop";
/// Push up at a staircase's foot.
inline constexpr char kHintStairFoot[] = "HintStairFoot";
/// Push down or up in an elevator's cabin.
inline constexpr char kHintCabin[] = "HintCabin";
/// The invisibility button (HIDE), shown while a use is in stock.
inline constexpr char kHintHide[] = "HintHide";

}  // namespace game::keys
