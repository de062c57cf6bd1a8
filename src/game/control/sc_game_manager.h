#pragma once
/// The referee of one level scene: heads-up display, score and money, the door count, pause and the
/// sound switches, and the flags the player, the elevators, the enemies and the spawner read every
/// frame. It sits on the same scene object as Sc_Camera.
///
/// Ownership: every pointer below is a scene reference the scene builder fills in; the manager owns
/// none of them and the objects live as long as the scene. Any of them may be null in a partial
/// scene (a test fixture, the HUD test scene), and every use checks. `Money` is a template of the
/// current scene. Operations are published through Inspect so on-screen Buttons and scripts reach
/// them by name; they run on the frame loop and may start timed sequences.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"
#include "game/building/level_referee.h"
#include "game/rules/level_records.h"
#include "game/rules/level_tables.h"
#include "game/services/video_rewards.h"

namespace engine {
class GameObject;
class Image;
class Template;
class Text;
}  // namespace engine

namespace game {

class Sc_AudioManager;
class Sc_Elevator;
class Sc_Player;

class Sc_GameManager : public engine::Component, public LevelReferee, public VideoRewards {
public:
    Sc_GameManager() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    int lv = 0;
    bool Move = true;
    Sc_Player* _player = nullptr;
    bool checkGreenDoors = false;
    int doors = 0;
    std::vector<engine::GameObject*> gm_Doors;
    int health = 0;
    std::array<engine::GameObject*, 3> gm_Health{};
    engine::GameObject* panelLoseagain = nullptr;
    engine::GameObject* panelLose = nullptr;
    engine::GameObject* panelLose1 = nullptr;
    engine::GameObject* panelLose2 = nullptr;
    engine::GameObject* txCounter = nullptr;
    engine::GameObject* panelWin = nullptr;
    engine::GameObject* panelPause = nullptr;
    engine::GameObject* panelStart = nullptr;
    engine::Text* txlScore = nullptr;
    engine::Text* txWScore = nullptr;
    engine::Text* txScore = nullptr;
    std::vector<Sc_Elevator*> Sc_elevators;
    std::vector<engine::GameObject*> _elevators;
    Sc_AudioManager* _audio = nullptr;
    std::array<std::string, 2> sprSound;
    std::array<std::string, 2> sprMusic;
    std::array<engine::Image*, 2> music{};
    bool _Death = false;
    bool _EndCreateEnemy = false;
    const engine::Template* Money = nullptr;
    engine::Text* txMoney = nullptr;
    engine::GameObject* BtnMoney = nullptr;
    std::array<engine::GameObject*, 2> btnPanelStart{};
    engine::GameObject* gmPanelStart = nullptr;
    engine::Text* txlevelPanelStart = nullptr;
    std::array<engine::GameObject*, 2> gmGadget{};
    std::array<std::string, 3> sprGadget;
    int cGadget = -1;
    int chooseShield = -1;
    float nscale = 0.06f;
    bool so = false;
    bool mo = false;

    // --- Lifecycle ------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

    // --- Called by other components -------------------------------------------------------------
    void AddScore(int n) override;
    void AddMoney(int n) override;
    /// Spawns an untracked money pick-up; the player removes it on contact.
    void CreateMoney(engine::Vector2 pos) override;
    /// One door visit: strikes an icon; once none is left, may open the way to the street.
    void CheckDoor() override;

    // --- Controls -------------------------------------------------------------------------------
    void BtnPause();
    void BtnResume();
    void BtnSound();
    void BtnMusic();
    void BtnExit();
    void BtnRestart();

    // --- Lose, continue and win flow ------------------------------------------------------------
    /// The player died: with a spare life he is put back on a fixed timeline; without, the game-over
    /// panel follows 1 s later.
    void Death() override;
    engine::Sequence IE_LOSEAGAIN();
    engine::Sequence IE_STARTAGAIN();
    engine::Sequence IE_STARTAGAIN2();
    engine::Sequence IE_LOSE();
    /// The video offer's countdown: one shrink of the number every 0.05 s, `n` counts left.
    engine::Sequence IE_COUNTERVIDEO(int n);
    engine::Sequence IE_Money();
    /// Enters `sc` into the ten best scores of the current "Name" as the game's one entry: the entry
    /// an earlier game over of the same game made gives way to it.
    void CheckScore(int sc);
    /// Sets the end elevators' lowest stops and, once every door is visited, opens one of them down
    /// to the street.
    void ShowEndFloor() override;
    engine::Sequence IE_WIN();
    void Win() override;
    /// The continue video paid out.
    void ReloadWithVideo();
    /// The continue video closed.
    void CloseVideoLose();
    void ContinueVideoPaid() override { ReloadWithVideo(); }
    void ContinueVideoClosed() override { CloseVideoLose(); }

    // --- The switches the fixtures, the agent and the enemies read -------------------------------
    bool PlayMoves() const override { return Move; }
    bool DeathUnderWay() const override { return _Death; }
    bool SpawningEnded() const override { return _EndCreateEnemy; }
    void BtnMoney1();
    void BtnNextLevel();
    /// The level-complete panel's way back to the menu: the game moves on to the next level as
    /// BtnNextLevel does, but waits there for the menu's Continue.
    void BtnMenu();

    // --- The results of this level --------------------------------------------------------------
    /// One gunman shot down by the agent.
    void GunmanShot() override;
    /// What the level-complete panel shows: counted in ints as play goes; the time is the one from
    /// the start panel's closing to the car, and -1 ms until the car is reached.
    progress::LevelResults Results() const;

    // --- Start panel and gadgets -----------------------------------------------------------------
    /// The level caption and the shield choice, or the caption alone for 2 s when both stocks are
    /// empty.
    void CheckShield();
    /// Rebuilds the two gadget icons from "Shield" and "Invisible"; charges a chosen shield to its
    /// stock once its last charge is gone. `n` carries no value.
    void MakeGmGadget(int n) override;
    void BtnNextStart();
    void Btnshield1();
    void Btnshield2();
    /// Closes the panel after `t` seconds, starts the game music and the agent's start routine.
    engine::Sequence IE_PanelStart(float t);

    /// The text the HUD shows for a stored score: padded so every reachable score reads six digits.
    static std::string FormatScore(int score);
    /// The text of the object at `path` below `parent`, or null.
    static engine::Text* ChildText(engine::GameObject* parent, std::string_view path);

private:
    void ShowHealthIcons(int healthKey);
    void SetSwitchPicture(int index, const std::array<std::string, 2>& sprites, bool off);
    void HideBannerIfAny();
    Sc_AudioManager* Audio();
    /// The player's boss-killed flag; false while the level has no player.
    bool BossKilled() const;
    /// A start-panel control's stock count and look: dimmed to alpha 0.4 while that stock is empty.
    void ShowShieldStock(int index, int stock);
    void ChooseShield(int kind);
    void SetHealthIcon(int index, bool shown);
    /// The continue's common part, after the put-back overlay is up.
    void Continue(bool byVideo);
    /// Raises `chosen` (an index into Sc_elevators) one stop and shows its marker, after hiding the
    /// marker `hidden`; the camera may then follow down to the street.
    void OpenEndElevator(int hidden, int chosen);
    void SetEndStop(size_t elevator, int stop);
    /// Sets the lowest stops of the end form for `level` and hands the form back.
    const level_tables::EndForm& SetEndStops(int level);
    /// The end floor's general form: which elevator to open from the player's x, or -1.
    int ChooseEndElevator(float x);

    /// Fills the level-complete panel's results and keeps the level's best.
    void ShowResults();
    /// Leaves the level-complete panel for the next level's scene, or for the menu: the next level's
    /// number is written either way, with the marks Continue and the level select go by.
    void LeaveWonLevel(bool toMenu);

    engine::SequenceHandle m_countdown;

    // This level's counts for its results; none of them allocates while play goes on.
    int m_doorsVisited = 0;
    int m_gunmenShot = 0;
    int m_moneyPicked = 0;
    int m_livesLost = 0;
    double m_playFrom = 0;
    int m_playFor = -1;
};

}  // namespace game
