// The agent's physics step: every move the code makes itself. Walking, the stair walks, the door
// visit, the elevator leap, the arrival at street level, the walk to the car and the opening walk all
// set his position one bounded step at a time; the rigid body is only switched between falling and
// held.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/time/game_time.h"
#include "game/building/level_referee.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_step.h"
#include "game/player/sc_player.h"
#include "game/rules/level_tables.h"
#include "game/rules/saved_keys.h"
#include "game/services/hit_feedback.h"

namespace game {

namespace {
// Coming out of a "Left" door he turns the long way round; it looks the same as 180°.
constexpr float kFaceRightFromDoor = -180.0f;
// The stair paths are walked from entry 1; entry 3 is the last one.
constexpr int kFirstWaypoint = 1;
constexpr int kWaypointsDone = 4;
// An elevator leap aims this far off and is cut short by the jump's end, at this much over a walk.
constexpr float kLeapReach = 55.0f;
constexpr float kLeapSpeedFactor = 1.68f;
constexpr float kInDoorSeconds = 1.5f;
constexpr int kDoorPoints = 500;
constexpr engine::Vector3 kSeatedScale{0.7f, 0.7f, 0.0f};
// The start elevator's child the agent rides in after the opening walk.
constexpr int kStartCabinChild = 2;

/// One bounded step of `t` toward `target`; true once his x is the target's. The tested x is the one
/// just computed, not re-read from the transform, so a parent's rounding cannot hide the arrival.
bool StepToward(engine::Transform& t, engine::Vector3 target, float maxDelta) {
    const engine::Vector3 next = engine::Vector3::MoveTowards(t.Position(), target, maxDelta);
    t.SetPosition(next);
    return next.x == target.x;
}

void MakeBody(engine::Rigidbody2D* rb, engine::BodyType2D type) {
    if (rb) rb->SetBodyType(type);
}

// The seat table was laid out for the game's own towers, whose streets it sits on. A tower with a
// street of its own elsewhere (a sandbox building) would seat him floors below it, out of sight
// and off every slab, so there he sits on his street's height instead.
float SeatYFor(int level, const std::vector<float>& posFloor, int endFloor, float betFloor) {
    const float table = level_tables::SeatY(level);
    if (endFloor <= 0 || static_cast<size_t>(endFloor) >= posFloor.size()) return table;
    const float street = posFloor[static_cast<size_t>(endFloor)];
    const float floorHeight = betFloor > 0 ? betFloor : -betFloor;
    return table - street > floorHeight || street - table > floorHeight ? street : table;
}
}  // namespace

void Sc_Player::FixedUpdate() {
    engine::Transform& me = transform();
    const float step = spRun * Time().fixedDeltaTime();

    if (!movePlayer && !_Death) {
        if (stateStep == "UP" || stateStep == "DOWN") {
            const Sc_Step* stairs = gmStep ? gmStep->GetComponent<Sc_Step>() : nullptr;
            const std::vector<engine::Vector3>* path =
                stairs ? (stateStep == "UP" ? &stairs->posUP : &stairs->posDown) : nullptr;
            // A path too short for the waypoint asked for ends the walk where he stands, instead of
            // reading past its end or leaving him frozen on the stairs.
            const bool onPath =
                path && stateMovePlayer >= kFirstWaypoint && stateMovePlayer < static_cast<int>(path->size());
            if (!onPath || StepToward(me, (*path)[static_cast<size_t>(stateMovePlayer)], step)) {
                stateMovePlayer = onPath ? stateMovePlayer + 1 : kWaypointsDone;
                if (stateMovePlayer == kWaypointsDone) {
                    SetZ(kWalkZ);
                    stateStep.clear();
                    stateMovePlayer = -1;
                    movePlayer = true;
                    MakeBody(rb, engine::BodyType2D::Dynamic);
                    onPUp = onPDown = false;
                    IdleReset();
                }
            }
        }
        Sc_Door* door = gmDoor ? gmDoor->GetComponent<Sc_Door>() : nullptr;
        if (stateStep == "Door" && door && StepToward(me, door->posOn, step)) {
            onDRight = false;
            stateStep = "Door1";
            door->SetEnd();
            StartCoroutine(IE_OUTDOOR({}));
            SetZ(kInDoorZ);  // drawn behind the shut leaf
        }
        // "Door1": he waits inside until IE_OUTDOOR sends him back out.
        if (stateStep == "OutDoor" && door && StepToward(me, door->posLeft, step)) {
            SetZ(kWalkZ);
            movePlayer = true;
            stateStep.clear();
            MakeBody(rb, engine::BodyType2D::Dynamic);
            IdleReset();
            door->SetEnd2();
            if (_manager) {
                _manager->CheckDoor();
                _manager->AddScore(kDoorPoints);
                feedback::Score(gameObject().world(), kDoorPoints, transform().Position());
            }
        }
    }

    if (jumpElevator) {
        const engine::Vector3 p = me.Position();
        StepToward(me, {p.x + x * kLeapReach, p.y, kWalkZ}, step * kLeapSpeedFactor);
    }

    if (walk && !loseFall && !_Death && !winPlayer && _State != ItemState::Die2sit &&
        _State != ItemState::Die2) {
        if (x != 0 && AtWalkBound(x)) {
            Face(x > 0 ? kFaceRight : kFaceLeft);
            if (_State == ItemState::Walk) {
                currentAnimation.clear();
                IdleReset();
            }
        } else if (x != 0) {
            Face(x > 0 ? kFaceRight : kFaceLeft);
            const engine::Vector3 p = me.Position();
            // Only x is placed; the body stays dynamic, so gravity still has his height.
            const float to = std::clamp(p.x + x, -kWalkBound, kWalkBound);
            StepToward(me, {to, p.y, kWalkZ}, step);
            SetAnimation(0, "walk2", true);
            _State = ItemState::Walk;
        } else {
            // The stick was let go: settle, and make sure "idle" is played even if it was last asked.
            currentAnimation.clear();
            IdleReset();
        }
    }

    if (me.Position().y < yWin && !winPlayer && me.Parent()) {
        const engine::Transform* cabinOwner = me.Parent()->Parent();
        if (Sc_Elevator* ride = cabinOwner ? cabinOwner->gameObject().GetComponent<Sc_Elevator>() : nullptr) {
            // One more stop down, and no more: its arrival there hands him over (ReachGround).
            ride->DownFloor();
            ride->stop = true;
        }
        Print("YesWin");
        winPlayer = true;
        IdleReset();
        MakeBody(rb, engine::BodyType2D::Static);
        Face(kFaceLeft);
        if (DownBtn) DownBtn->SetActive(false);
        if (gmVelkor) gmVelkor->SetActive(true);
    }

    if (moveToCar) {
        const engine::Vector3 p = me.Position();
        if (StepToward(me, {xCar, p.y, p.z}, step)) {
            moveToCar = false;
            ReachCar();
        }
    }

    if (move1 && StepToward(me, posStart, step)) {
        move1 = false;
        IdleReset();
        if (elStart) {
            if (engine::Transform* cabin = elStart->transform().GetChild(kStartCabinChild))
                me.SetParent(cabin);
            elStart->DownFloor();
        }
        StartCoroutine(IE_START2());
    }
}

engine::Sequence Sc_Player::IE_OUTDOOR(std::string) {
    co_await engine::WaitForSeconds{kInDoorSeconds};
    stateStep = "OutDoor";
    if (Sc_Door* door = gmDoor ? gmDoor->GetComponent<Sc_Door>() : nullptr) {
        if (door->_Dir == "Right") Face(kFaceLeft);
        if (door->_Dir == "Left") Face(kFaceRightFromDoor);
        door->SetStart();
    }
    SetZ(kWalkZ);
}

void Sc_Player::ReachGround() {
    if (transform().Parent()) transform().SetParent(nullptr);
    moveToCar = true;
    SetAnimation(0, "walk2", true);
    _State = ItemState::Walk;
}

void Sc_Player::ReachCar() {
    Face(kFaceRight);
    transform().SetPosition(
        {level_tables::kSeatX, SeatYFor(Prefs().GetInt(keys::kLevel), posFloor, endFloor, betFloor), kWalkZ});
    transform().SetLocalScale(kSeatedScale);
    IdleReset();
    if (_manager) _manager->Win();
}

}  // namespace game
