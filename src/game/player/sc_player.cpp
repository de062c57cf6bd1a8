/*
 * Sets the agent up and turns requests for a pose into a playing animation, a matching body box
 * and, later, a follow-up. Fire and Jump set flags and ask SetAnimation for a pose; when the
 * skeleton reports an end, HandleEvent reads those flags to choose what comes next. IdleReset and
 * CrouchReset bring pose, state and flags back into agreement, which matters because they are
 * separate fields that other methods test one by one.
 */
#include "game/player/sc_player.h"

#include <array>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/building/enemy_spawner.h"
#include "game/building/level_referee.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_elevator.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {
// Long enough for the longest read-out ("2  SitAttack  2  death2-sit  -1" and a wide video count), so
// the per-frame refresh writes into the same buffer.
constexpr size_t kReadoutCapacity = 96;
}  // namespace

namespace {
// By the states' numbers.
constexpr std::array<std::string_view, 10> kStateNames{"Walk",      "Jump", "Idle",    "Sit",  "Attack",
                                                       "SitAttack", "Die",  "Die2sit", "Die2", "Invisible"};
}  // namespace

// The cast turns a negative number into a very large one, so the single comparison catches both
// ends of the range: 7 gives "Die2sit", while 10 and -1 both give "Idle".
std::string_view Sc_Player::StateName(ItemState s) {
    const auto i = static_cast<size_t>(s);
    return i < kStateNames.size() ? kStateNames[i] : std::string_view("Idle");
}

Sc_Player::Sc_Player() {
    m_readout.reserve(kReadoutCapacity);
    // Animation names are short, but whyDie and stateStep change mid-level; keep them off the heap.
    currentAnimation.reserve(16);
}

void Sc_Player::Awake() {
    _State = ItemState::Idle;
    // The test keeps a negative endFloor from becoming an enormous unsigned size in the cast; the
    // extra one is for the entry at startFloor.
    posFloor.reserve(static_cast<size_t>(endFloor > 0 ? endFloor : 0) + 1);
    // Repeated subtraction, as the level data was laid out: the heights must match it to the last bit.
    float height = startFloor;
    posFloor.push_back(height);
    // Heights run downwards as the index grows. With startFloor 10, betFloor 2.5 and endFloor 3
    // the loop adds 7.5, 5 and 2.5 after the 10, four entries in all; with endFloor 0 only the 10
    // remains.
    for (int k = 1; k <= endFloor; ++k) {
        height -= betFloor;
        posFloor.push_back(height);
    }
}

void Sc_Player::Start() {
    if (skA) skA->AddEndHandler([this](engine::TrackEntry& entry) { HandleEvent(entry); });
    // A use in stock is there to be tapped from the first moment of the level.
    if (gmInvisible) gmInvisible->SetActive(Prefs().GetInt(keys::kInvisible) > 0);
}

// --- The opening ---------------------------------------------------------------------------------

void Sc_Player::SetStart() {
    StartCoroutine(IE_START1());
}

engine::Sequence Sc_Player::IE_START1() {
    co_await engine::WaitForSeconds{1};
    move1 = true;
    SetAnimation(0, "walk2", true);
    _State = ItemState::Walk;
}

engine::Sequence Sc_Player::IE_START2() {
    co_await engine::WaitForSeconds{1};
    if (DownBtn) DownBtn->SetActive(true);
    movePlayer = true;
}

// --- Animation -----------------------------------------------------------------------------------

void Sc_Player::Play(int n, std::string_view name, bool loop) {
    if (skA) skA->SetAnimation(n, name, loop);
}

namespace {
void Enable(engine::BoxCollider2D* box, bool on) {
    if (box) box->SetEnabled(on);
}
}  // namespace

void Sc_Player::SetAnimation(int n, std::string_view name, bool loop) {
    // A repeated request changes nothing, boxes included: a looping pose is not restarted, and
    // asking for "death2" twice running starts one delay sequence, not two.
    if (name == currentAnimation) return;
    // Standing is the default for every new name; the two crouched poses below swap the boxes
    // back, so leaving a crouch needs no code of its own.
    Enable(_collider[0], true);
    Enable(_collider[1], false);
    if (name == "jump") {
        Play(n, name, loop);
    } else if (name == "sit-fire2") {
        Enable(_collider[0], false);
        Enable(_collider[1], true);
        Play(n, name, loop);
    } else if (name == "sit") {
        Play(n, name, loop);
        Enable(_collider[0], false);
        Enable(_collider[1], true);
    } else if (name == "death2-sit") {
        Play(n, name, loop);
        StartCoroutine(IE_DelayDie2Sit());
    } else if (name == "death2") {
        Play(n, name, loop);
        StartCoroutine(IE_DelayDie2());
    } else if ((_State != ItemState::Die2sit && _State != ItemState::Die2) || name == "walk2") {
        // A shield hit holds its animation to the end; only walking on may cut it short.
        Play(n, name, loop);
    }
    // Recorded even when the hold above kept the name from playing, so this is the last request
    // and not necessarily the animation on screen. The shot sequences therefore ask the skeleton
    // itself for its current name.
    currentAnimation.assign(name);
}

void Sc_Player::HandleEvent(engine::TrackEntry&) {
    if (jump) {
        // Cleared on the first end after a press, so further ends during the same jump cannot
        // start a second IE_JUMP and bring the landing forward.
        if (bjump) {
            bjump = false;
            StartCoroutine(IE_JUMP());
        }
        // A jump pressed in the middle of a shot leaves attack set; returning here keeps the
        // shot's follow-up from replacing the jump pose. IE_JUMP clears attack when it finishes.
        return;
    }
    if (!attack) return;
    if (sit) {
        // A death in the crouched shot's first moments ends the replaced "sit" only now; kneeling
        // again here would hide the death pose until the game-over panel.
        if (_State != ItemState::Die) CrouchReset();
    } else if (bfire == 1) {
        // Moves from 1 to 2 so that only one end per shot gets here. Fire refuses until
        // IE_FIREStand sets it back to 0, 0.25 s after the press (0.05 and then 0.2).
        bfire = 2;
        StartCoroutine(IE_FIRE2());
    }
}

void Sc_Player::IdleReset() {
    // Asked for before the state changes, because SetAnimation tests the old state: during Die2 or
    // Die2sit the shield-hit animation stays on screen. With Idle set first, it would be cut
    // short.
    SetAnimation(0, "idle", true);
    idle = true;
    walk = attack = sit = jump = jumpElevator = false;
    _State = ItemState::Idle;
}

void Sc_Player::CrouchReset() {
    // Unlike "idle", "sit" has its own branch in SetAnimation, so it plays in whatever state he
    // is, and it switches to the crouched box.
    SetAnimation(0, "sit", true);
    _State = ItemState::Sit;
    // Clearing attack does not yet allow another shot: bfire stays set until IE_FIRESit resets it,
    // which keeps the firing rate.
    jumpElevator = walk = idle = attack = false;
    sit = true;
    jump = false;
}

void Sc_Player::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("endFloor", endFloor, {0, 500});
    in.Ref("_upGround", _upGround);
    in.Ref("tx_Test", tx_Test);
    in.Field("dieReason", dieReason);
    in.Field("_Death", _Death);
    in.Field("_Floor", _Floor);
    // Shares its table with StateName, so the names must stay in the numeric order of ItemState.
    in.Choice("_State", _State, kStateNames);
    in.Field("floorFake", floorFake);
    in.Ref("_enemyManager", _enemyManager);
    in.Field("posStart", posStart);
    in.Ref("elStart", elStart);
    in.Ref("gmVelkor", gmVelkor);
    in.Field("xCar", xCar);
    in.Field("yWin", yWin);
    in.Ref("DownBtn", DownBtn);
    in.Field("winPlayer", winPlayer);
    in.Ref("_manager", _manager);
    in.Ref("groundCheck", groundCheck);
    in.Ref("groundCheckLose", groundCheckLose);
    in.Field("groundCheckRadius", groundCheckRadius);
    in.Field("groundCheckRadius2", groundCheckRadius2);
    in.Masks("whatIsGround", whatIsGround);
    in.Field("onGround", onGround);
    in.Field("onElevator", onElevator);
    in.Field("onElevatorUP", onElevatorUP);
    in.Field("onPUp", onPUp);
    in.Field("onPDown", onPDown);
    in.Field("onDLeft", onDLeft);
    in.Field("onDRight", onDRight);
    in.RefList("_collider", _collider);
    in.Ref("_joystick", _joystick);
    in.Ref("rb", rb);
    in.Field("spRun", spRun);
    in.Field("spRot", spRot);
    in.Ref("skA", skA);
    in.Ref("Bullet", Bullet);
    in.Field("x", x);
    in.Field("currentAnimation", currentAnimation);
    in.Field("movePlayer", movePlayer);
    in.Field("idle", idle);
    in.Field("attack", attack);
    in.Field("sit", sit);
    in.Field("jump", jump);
    in.Field("jumpElevator", jumpElevator);
    in.Field("walk", walk);
    in.Field("posFloor", posFloor);
    in.Field("posXFloor", posXFloor);
    in.Field("betFloor", betFloor);
    in.Field("startFloor", startFloor);
    in.Ref("_DynamiteManager", _DynamiteManager);
    in.Ref("coElevator", coElevator);
    in.Ref("coPUp", coPUp);
    in.Ref("coPDown", coPDown);
    in.Ref("coDoor", coDoor);
    in.Ref("gmStep", gmStep);
    in.Ref("gmDoor", gmDoor);
    in.Field("stateStep", stateStep);
    in.Field("stateMovePlayer", stateMovePlayer);
    in.Field("loseFall", loseFall);
    in.Field("loseFall2", loseFall2);
    in.Field("_floorIndex", _floorIndex);
    in.RefList("_ElevatorsEndFloor", _ElevatorsEndFloor);
    in.Field("dieBoss", dieBoss);
    in.Field("whyDie", whyDie);
    in.Field("stBullet", stBullet);
    in.Field("bjump", bjump);
    in.Field("bfire", bfire);
    in.Field("moveToCar", moveToCar);
    in.Field("move1", move1);
    in.Field("Invisible", Invisible);
    in.Ref("gmInvisible", gmInvisible);
    in.Field("co", co);
    if (in.WantsFields()) in.Value("position", transform().Position());
    in.Operation("SetStart", [this] { SetStart(); });
    in.Operation("Fire", [this] { Fire(); });
    in.Operation("Jump", [this] { Jump(); });
    in.Operation("BtnInvisible", [this] { BtnInvisible(); });
    in.Operation("LoadAgain", [this] { LoadAgain(); });
}

// --- Invisibility ---------------------------------------------------------------------------------
// The invisibility button plugs in here; until then it leaves him as he is.

}  // namespace game
