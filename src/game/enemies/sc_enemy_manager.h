#pragma once
/// The level's enemy spawner and route keeper. Whenever the agent reaches another floor it asks that
/// floor for a door (Sc_Floor::ChooseDoor), places an enemy from its pools there, slides the door
/// leaf open, lets the enemy step out and hands him to his own behaviour. Three channels run side by
/// side: channel 1 answers every change of floor, channel 3 keeps sending enemies while the agent
/// stays, channel 2 now and then sends one to the same floor or a neighbouring one. On the boss floor
/// the boss is brought in, once. Enemies ask SetPosEnemy for their next goal (route tables).
///
/// Ownership: every pointer is a scene reference, the agent and the referee handed over by the level
/// builder, the floors, pools and boss from the level data; the pools' enemies live in
/// the scene and are only switched on and off. Callbacks: the agent calls MakeEnemy on every change of
/// floor; a floor's door sequence calls CreateEnemy / CreateEnemy2 / CreateEnemy3 with the door it chose
/// and its side ("Left" or "Right"); an enemy calls CheckDeath when its death begins and SetPosEnemy
/// when it wants a goal. The door and step-out sequences resume after physics steps.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"
#include "game/building/enemy_spawner.h"
#include "game/rules/level_tables.h"

namespace engine {
class GameObject;
}

namespace game {

class Sc_Enemy;
class Sc_Floor;
class LevelReferee;
class Sc_Player;

namespace routes {
struct Row;
}

class Sc_EnemyManager : public engine::Component, public EnemySpawner {
public:
    /// Channels 1 to 3 send more only while no more than this many enemies are in play.
    static constexpr int kMaxInPlay = 7;
    /// Channel 2's own, looser cap.
    static constexpr int kMaxInPlay2 = 9;
    /// An enemy waits this far below the door leaf's origin, behind it.
    static constexpr float kDoorDrop = 0.9f;
    static constexpr float kBehindDoorZ = 3.0f;
    static constexpr float kWalkZ = -4.0f;
    /// How far an enemy steps out of his door before he starts looking.
    static constexpr float kStepOut = 0.5f;
    /// The boss walks in from just outside the outer walls.
    static constexpr float kBossEntryX = level_tables::kBossEntryX;
    /// Channel 2 aims one floor up or down, within the tallest tower's floor indices.
    static constexpr int kLastFloorIndex = 29;

    Sc_EnemyManager() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    engine::GameObject* _Boss = nullptr;
    LevelReferee* _manager = nullptr;
    /// Index k holds the floor the agent counts as k + 1.
    std::vector<Sc_Floor*> _Floors;
    Sc_Player* _player = nullptr;
    float _Dis = 0;
    std::vector<engine::GameObject*> Enemy1;
    std::vector<engine::GameObject*> Enemy2;
    int indexEnemy1 = 0;
    int indexEnemy2 = 0;
    engine::GameObject* enemy = nullptr;
    engine::GameObject* enemy2 = nullptr;
    engine::GameObject* enemy3 = nullptr;
    int _Floor = 0;
    int _Floor2 = 0;
    int _floorIndex = -1;
    int na = 0;
    float makeEnemy1 = 0;
    float makeEnemy2 = 0;
    float makeEnemy3 = 0;
    bool makeBoss = true;
    bool _let = true;

    // --- Lifecycle ------------------------------------------------------------------------------
    /// The three channel delays for the saved level.
    void Start() override;
    void Inspect(engine::Inspector& in) override;

    // --- Called by the agent --------------------------------------------------------------------
    /// A change of floor: `f1` is the new floor number minus 1; `b1` is handed on and never read.
    void MakeEnemy(int f1, bool b1) override;

    // --- Called by a floor's door choice --------------------------------------------------------
    /// Channel 1, 2 and 3 placements at `gm`, the chosen door leaf, on side `str`.
    void CreateEnemy(engine::GameObject* gm, std::string_view str) override;
    void CreateEnemy2(engine::GameObject* gm, std::string_view str) override;
    void CreateEnemy3(engine::GameObject* gm, std::string_view str) override;

    // --- Called by a charge -----------------------------------------------------------------------
    /// Every switched-on gunman of both pools standing on floor `f` dies, the first pool first.
    void BlastFloor(int f) override;

    /// Channel 2's request for floor index `f`; `b` is not read.
    void MakeEnemy2(int f, bool b);

    // --- Called by an enemy ---------------------------------------------------------------------
    /// Empties every channel slot holding `gm`.
    void CheckDeath(engine::GameObject* gm);

    /// The next goal of `enemy` on floor `f`, side `str` ("Left"/"Right"), at height `y`: a walk goal
    /// (x, y, -4), a staircase waypoint, or (0, 0, 0) for none. May put him on or take him off a
    /// staircase. Levels 1 to 3 have their own tables, 4 and up share one, 0 or less has none.
    engine::Vector3 SetPosEnemy(int f, std::string_view str, float y, engine::GameObject* enemy);
    engine::Vector3 SetPosEnemyLevel1(int f, std::string_view str, float y, engine::GameObject* enemy);
    engine::Vector3 SetPosEnemyLevel2(int f, std::string_view str, float y, engine::GameObject* enemy);
    engine::Vector3 SetPosEnemyLevel3(int f, std::string_view str, float y, engine::GameObject* enemy);

    /// Makes and drops frames of every routine of the three channels, so that the frame pool holds
    /// them before play. Called while the level loads.
    void WarmSequences();

    /// Switched-on pool members.
    int EnemiesInPlay() const;
    /// The `MakeEnemy` argument of the boss floor of `level`.
    static int BossFloor(int level);

    // --- Timed sequences ------------------------------------------------------------------------
    engine::Sequence IEORMakeEnemy(int f, bool b);
    engine::Sequence IE_MAKEENEMY();
    engine::Sequence IE_MAKEAGAIN(int n);
    engine::Sequence IE_OPENDOOR(engine::GameObject* gm, float pos, std::string str);
    engine::Sequence IE_OPENDOOR2(engine::GameObject* gm, float pos, std::string str);
    engine::Sequence IE_OPENDOOR3(engine::GameObject* gm, float pos, std::string str);
    engine::Sequence IE_CLOSEDOOR(engine::GameObject* gm, float t);
    engine::Sequence IE_CLOSEDOOR2(engine::GameObject* gm, float t);
    engine::Sequence IE_CLOSEDOOR3(engine::GameObject* gm, float t);
    engine::Sequence IE_OUTENEMYLEFT(float pos);
    engine::Sequence IE_OUTENEMYRIGHT(float pos);
    engine::Sequence IE_OUTENEMYLEFT2(float pos);
    engine::Sequence IE_OUTENEMYRIGHT2(float pos);
    engine::Sequence IE_OUTENEMYLEFT3(float pos);
    engine::Sequence IE_OUTENEMYRIGHT3(float pos);

private:
    /// Channels by index 0, 1, 2 for channels 1, 2, 3.
    engine::GameObject*& Slot(int ch);
    void Place(int ch, engine::GameObject* gm, std::string_view str);
    /// The channel's enemy is out of his door or gone: what the channel does next.
    void Freed(int ch);
    void RestartMakeEnemy();
    void RestartOrMakeEnemy(int f, bool b);
    void BringBoss();
    bool ValidFloor(int f) const;
    engine::Sequence OpenDoor(int ch, engine::GameObject* gm, float pos, bool left);
    engine::Sequence CloseDoor(engine::GameObject* gm, float t);
    engine::Sequence StepOut(int ch, float pos, bool left);

    // Route tables (sc_enemy_manager_routes.cpp).
    engine::Vector3 Route(int level, int f, std::string_view str, float y, engine::GameObject* enemy);
    engine::Vector3 SameFloor(const routes::Row& row, bool right, Sc_Enemy& e);
    engine::Vector3 StairStep(int k, bool stairRight, bool down, bool keepStep, Sc_Enemy& e);
    void EndStairWalk(Sc_Enemy& e);
    void LogCounter(int counter, std::string_view word);

    engine::SequenceHandle m_orMakeEnemy;
    engine::SequenceHandle m_makeEnemy;
};

}  // namespace game
