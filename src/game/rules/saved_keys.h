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

// --- The player's settings beside the switches (absent: the game as it always was) ---------------
/// Effects and music volumes, 0 to 100; absent reads 100. Muting with "SFX" or "Music" leaves them
/// as they are, so a sound switched back on returns at the level it had.
inline constexpr char kSoundVolume[] = "SoundVolume";
inline constexpr char kMusicVolume[] = "MusicVolume";
/// 1 puts the level's stick on the right and its buttons on the left; absent or 0 as drawn.
inline constexpr char kLeftHanded[] = "LeftHanded";
/// Size of the level's stick and buttons: -1 small, 0 (or absent) normal, 1 large.
inline constexpr char kControlsSize[] = "ControlsSize";
/// 0 plays in a window on the desktop; absent or 1 full screen, as the opening asks for.
inline constexpr char kFullScreen[] = "FullScreen";

// --- Play keys of the keyboard (absent: the key the game always had) ------------------------------
/// Each holds SDL's name of the main key of one play action ("Space", "Left Ctrl", "Return"): names,
/// not numbers, since SDL keeps the names across versions. A name the game does not know leaves
/// that action on its first key. Written by the Keys panel of the menu's Settings.
inline constexpr char kKeyLeft[] = "KeyLeft";
inline constexpr char kKeyRight[] = "KeyRight";
inline constexpr char kKeyUp[] = "KeyUp";
inline constexpr char kKeyDown[] = "KeyDown";
inline constexpr char kKeyJump[] = "KeyJump";
inline constexpr char kKeyFire[] = "KeyFire";
inline constexpr char kKeyInvisible[] = "KeyInvisible";
inline constexpr char kKeyPause[] = "KeyPause";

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

// --- Progress: going on with a game, the levels reached and each level's best -----------------
/// The level a game was left at, to go on with from the menu's Continue: written whenever a game
/// enters a level by a win (or starts one from the level select). Continue is offered only while
/// it is 2 or more and "Level" still reads the same, so a new game, a restart or a save from before
/// it existed never shows Continue.
inline constexpr char kContinueLevel[] = "ContinueLevel";
/// The score and the spare lives that game carried into that level, which Continue brings back.
inline constexpr char kContinueScore[] = "ContinueScore";
inline constexpr char kContinueHealth[] = "ContinueHealth";
/// The highest level any game has entered; the level select lists levels 1 to this.
inline constexpr char kLevelReached[] = "LevelReached";
/// Start of a level's records, then the level number: "BestStars2" holds the most stars a win of
/// level 2 has earned (1 to 3), "BestTime2" its shortest winning time in milliseconds; absent or 0
/// while the level has not been won.
inline constexpr char kBestStars[] = "BestStars";
inline constexpr char kBestTime[] = "BestTime";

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
