#pragma once
/// The player's agent: where he is in the building, what he is doing, which way he faces and which
/// skeletal animation he shows. One per level scene.
///
/// Ownership: every pointer below is a scene reference filled in by the scene builder; the agent owns
/// none of them and they live as long as the scene. The level data must supply all of them; in a partial scene (a test fixture) a
/// missing manager, text, probe, body box or skeleton is skipped, and without a game manager the
/// joystick is not read.
///
/// Callbacks: Update runs the input and floor tracking, FixedUpdate the scripted moves; HandleEvent is
/// registered with the skeleton's end notification at start and is called from the animation phase.
/// The elevator calls ReachGround, the game manager IE_START1 and IE_LOADAGAIN, bullets
/// CheckDeathBullet, a dynamite charge DeatchDynamite; Fire, Jump and BtnInvisible are bound to
/// on-screen controls through Inspect. Everything runs on the frame loop's thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"
#include "game/building/building_agent.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class GameObject;
class Joystick;
class Rigidbody2D;
class SkeletonAnimation;
class Text;
class TrackEntry;
class Transform;
}  // namespace engine

namespace game {

class EnemySpawner;
class LevelReferee;
class Sc_DynamiteManager;
class Sc_Elevator;

class Sc_Player : public engine::Component, public BuildingAgent {
public:
    /// The agent's own states; the numbers are shown on the read-out and tested by the boss.
    enum class ItemState {
        Walk = 0,
        Jump = 1,
        Idle = 2,
        Sit = 3,
        Attack = 4,
        SitAttack = 5,
        Die = 6,
        Die2sit = 7,
        Die2 = 8,
        Invisible = 9,
    };
    /// "Idle", "Die2sit", ...
    static std::string_view StateName(ItemState s);

    /// Yaw about the vertical axis for each facing: the art looks left, half a turn mirrors it.
    static constexpr float kFaceLeft = 0.0f;
    static constexpr float kFaceRight = 180.0f;
    /// Depths: he walks in front of the rooms, goes between a staircase's flights while on it, and
    /// behind the shut leaf while inside an entry door.
    static constexpr float kWalkZ = -4.0f;
    /// How far from the middle he walks: the outer walls stand at ±7.4, 0.3 thick, and he is 0.5
    /// wide. Walls stop bullets, not him; this bound does.
    static constexpr float kWalkBound = 7.0f;
    /// True when a walk in the direction of `drive` would take him past kWalkBound.
    bool AtWalkBound(float drive) const;
    static constexpr float kStairZ = 1.0f;
    static constexpr float kInDoorZ = 2.0f;

    /// Index into `whatIsGround`.
    enum Mask { kGround = 0, kElevator = 1, kStairUp = 2, kStairDown = 3, kEntryDoor = 4, kElevatorJump = 5 };

    Sc_Player();

    // --- Fields, in the order the level data lists them ----------------------------------------
    int endFloor = 0;
    engine::GameObject* _upGround = nullptr;
    engine::Text* tx_Test = nullptr;
    int dieReason = -1;
    bool _Death = false;
    int _Floor = 0;
    ItemState _State = ItemState::Idle;
    int floorFake = 0;
    EnemySpawner* _enemyManager = nullptr;
    engine::Vector3 posStart{};
    Sc_Elevator* elStart = nullptr;
    engine::GameObject* gmVelkor = nullptr;
    float xCar = 0;
    float yWin = 0;
    engine::GameObject* DownBtn = nullptr;
    bool winPlayer = false;
    LevelReferee* _manager = nullptr;
    engine::Transform* groundCheck = nullptr;
    engine::Transform* groundCheckLose = nullptr;
    float groundCheckRadius = 0;
    float groundCheckRadius2 = 0;
    std::array<uint32_t, 6> whatIsGround{};
    bool onGround = false;
    bool onElevator = false;
    bool onElevatorUP = false;
    bool onPUp = false;
    bool onPDown = false;
    bool onDLeft = false;
    bool onDRight = false;
    std::array<engine::BoxCollider2D*, 2> _collider{};
    engine::Joystick* _joystick = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    float spRun = 0;
    float spRot = 0;
    engine::SkeletonAnimation* skA = nullptr;
    engine::GameObject* Bullet = nullptr;
    engine::Quaternion goalRot = engine::Quaternion::Euler(0, 180, 0);
    float x = 0;
    std::string currentAnimation;
    bool movePlayer = true;
    bool idle = true;
    bool attack = false;
    bool sit = false;
    bool jump = false;
    bool jumpElevator = false;
    bool walk = false;
    std::vector<float> posFloor;
    std::vector<float> posXFloor;
    float betFloor = 0;
    float startFloor = 0;
    Sc_DynamiteManager* _DynamiteManager = nullptr;
    engine::Collider2D* coElevator = nullptr;
    engine::Collider2D* coPUp = nullptr;
    engine::Collider2D* coPDown = nullptr;
    engine::Collider2D* coDoor = nullptr;
    engine::GameObject* gmStep = nullptr;
    engine::GameObject* gmDoor = nullptr;
    std::string stateStep;
    int stateMovePlayer = -1;
    bool loseFall = false;
    bool loseFall2 = false;
    int _floorIndex = 0;
    std::vector<Sc_Elevator*> _ElevatorsEndFloor;
    bool dieBoss = false;
    std::string whyDie;
    std::string stBullet;
    bool bjump = false;
    int bfire = 0;
    bool moveToCar = false;
    bool move1 = false;
    bool Invisible = false;
    engine::GameObject* gmInvisible = nullptr;
    engine::Color co{1, 1, 1, 1};

    // --- Lifecycle ------------------------------------------------------------------------------
    /// Builds the floor table from `startFloor`, `betFloor` and `endFloor` and enters Idle.
    void Awake() override;
    /// Finds the dynamite manager and listens to the skeleton's end notification.
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void Inspect(engine::Inspector& in) override;

    // --- Set-up, states and animation -----------------------------------------------------------
    /// Starts the opening walk; free for a control or an animation event in the level data.
    void SetStart();
    engine::Sequence IE_START1();
    engine::Sequence IE_START2();
    /// Plays `name` on `track` unless it is the name last asked for; keeps the standing and crouching
    /// boxes in step with the request and holds the shield-hit animation while it runs.
    void SetAnimation(int n, std::string_view name, bool loop);
    /// The skeleton's end notification: hands a jump or a shot on to its follow-up sequence.
    void HandleEvent(engine::TrackEntry& entry);

    // --- Physics step (filled in with the scripted moves) ---------------------------------------
    /// Called by a halted elevator arriving at its lowest stop with the agent aboard.
    void ReachGround() override;
    /// Called when the walk to the car ends.
    void ReachCar();
    engine::Sequence IE_OUTDOOR(std::string s);

    // --- Fire and jump --------------------------------------------------------------------------
    /// The fire button: a standing or crouched shot; the bullet leaves 0.05 s later. Ignored while a
    /// shot, a jump, a stair walk, a door visit or a death is under way.
    void Fire();
    /// The jump button: a second of jumping pose, or over a shaft an elevator leap.
    void Jump();
    engine::Sequence IE_FIRE();
    engine::Sequence IE_FIRESit();
    engine::Sequence IE_FIREStand();
    engine::Sequence IE_FIRE2();
    engine::Sequence IE_JUMP();

    // --- Hits, death and respawn ----------------------------------------------------------------
    /// Called by an enemy's or the boss's bullet; `_d` is true for a bullet flying left. With a shield
    /// charge left it costs one and turns the bullet back; without, he dies.
    void CheckDeathBullet(engine::Vector2 pos, bool _d, std::string st);
    void Death();
    void DeatchDynamite() override;
    int Floor() const override { return _Floor; }
    void BackBulletEnemy(engine::Vector2 pos, bool _d, std::string st);
    void LoadAgain();
    /// The respawn, 0.5 s after it starts: back on his floor, standing, input on.
    engine::Sequence IE_LOADAGAIN();
    /// Where a fall on floor `F` at x puts him back, by the floor's layout; nothing when x lies on
    /// a boundary of the table (he is then left where he landed).
    static std::optional<float> SafeXAfterFall(int F, float x);
    engine::Sequence IE_DelayDie2();
    engine::Sequence IE_DelayDie2Sit();

    // --- Invisibility (filled in with the button) -----------------------------------------------
    void BtnInvisible();
    engine::Sequence IE_AddAlpha();
    engine::Sequence IE_EndInvisible();
    engine::Sequence IE_AddAlpha2();

    /// The text last written to `tx_Test`, also when the scene gives no text.
    const std::string& Readout() const { return m_readout; }

private:
    // --- Every frame ----------------------------------------------------------------------------
    void WriteReadout();
    void TrackFloor();
    void ChangeFloor();
    void SetEndFloorStops(bool endFloorReached);
    void InputAndProbes();
    /// Hands him to the physics step for a scripted walk (`step` names it): walking pose, body held.
    void BeginScriptedWalk(std::string_view step);
    /// The three elevator and fall deaths: cause, code, "death" once, stopped, reported.
    void DieOnTheSpot(const char* why, int reason);
    void RightWalk();
    void LeftWalk();
    void StartWalking(float drive, float facingDeg);
    void Stand();
    void SitDown();
    engine::Sequence IE_UpGround();

    /// The elevator whose cabin the agent rides: two levels above him, or three.
    Sc_Elevator* RiddenElevator() const;
    engine::Collider2D* Probe(const engine::Transform* at, float radius, int mask) const;
    void SetZ(float z);
    void Face(float yDeg) { goalRot = engine::Quaternion::Euler(0, yDeg, 0); }
    void IdleReset();
    void CrouchReset();
    void Play(int n, std::string_view name, bool loop);

    std::string m_readout;
};

}  // namespace game
