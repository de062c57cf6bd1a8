// The agent's every-frame handler: read-out, floor tracking, probes, elevator catches, joystick.
#include <algorithm>
#include <array>
#include <charconv>
#include <span>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/building/enemy_spawner.h"
#include "game/building/level_referee.h"
#include "game/building/sc_door.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_step.h"
#include "game/player/sc_player.h"
#include "game/rules/diagnostics.h"
#include "game/rules/level_tables.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {
// Below this vertical speed the agent is falling, not stepping down.
constexpr float kFallSpeed = -6.5f;
// The joystick has to be pushed past this before it counts as a choice of direction.
constexpr float kStickThreshold = 0.2f;

void AppendInt(std::string& out, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
}  // namespace

void Sc_Player::Update() {
    WriteReadout();
    if (_Death) return;
    TrackFloor();
    if (!loseFall && _Floor != floorFake) ChangeFloor();
    if (movePlayer && !winPlayer && _manager && _manager->PlayMoves()) InputAndProbes();
    if (rb && rb->Velocity().y <= kFallSpeed && !loseFall) {
        loseFall = true;
        loseFall2 = true;
    }
    transform().SetLocalRotation(
        engine::Quaternion::Lerp(transform().LocalRotation(), goalRot, spRot * Time().deltaTime()));
}

void Sc_Player::WriteReadout() {
    m_readout.clear();
    AppendInt(m_readout, Prefs().GetInt(keys::kVideo));
    m_readout.append("  ");
    m_readout.append(StateName(_State));
    m_readout.append("  ");
    AppendInt(m_readout, Prefs().GetInt(keys::kShield));
    m_readout.append("  ");
    if (skA) m_readout.append(skA->CurrentAnimationName(0));
    m_readout.append("  ");
    AppendInt(m_readout, dieReason);
    if (!tx_Test) return;
    tx_Test->SetText(m_readout);
    // Drawn only for a tester: the play field stays clear. The component, not the object, is
    // switched, so the scene's objects are the same with it shown or hidden.
    tx_Test->SetEnabled(DiagnosticsShown(Prefs()));
}

void Sc_Player::TrackFloor() {
    if (loseFall) return;  // a fall keeps the floor it began on, for the put-back
    const float y = transform().Position().y;
    const int last = std::min(endFloor, static_cast<int>(posFloor.size()) - 1);
    for (int k = 0; k <= last; ++k)
        if (y <= posFloor[static_cast<size_t>(k)] + 1) _Floor = k;
}

void Sc_Player::ChangeFloor() {
    if (_Floor == 1 && _upGround && !_upGround->ActiveSelf()) StartCoroutine(IE_UpGround());
    if (_DynamiteManager) _DynamiteManager->CheckFloor(_Floor);
    ++_floorIndex;
    if (_enemyManager) _enemyManager->MakeEnemy(_Floor - 1, true);
    floorFake = _Floor;
    if (!dieBoss) SetEndFloorStops(_Floor == endFloor);
}

void Sc_Player::SetEndFloorStops(bool endFloorReached) {
    // Each level's end elevators have their own lowest stops while the boss lives; arriving on the
    // street floor pulls every one of them a stop higher.
    auto set = [this](size_t i, int stop) {
        if (i < _ElevatorsEndFloor.size() && _ElevatorsEndFloor[i]) _ElevatorsEndFloor[i]->max_Floor = stop;
    };
    const int d = endFloorReached ? 1 : 0;
    const level_tables::Stops& stops =
        level_tables::kAgentEndStops[level_tables::TableRow(Prefs().GetInt(keys::kLevel))];
    for (size_t i = 0; i < stops.count; ++i) set(i, stops.stop[i] - d);
}

engine::Collider2D* Sc_Player::Probe(const engine::Transform* at, float radius, int mask) const {
    if (!at) return nullptr;
    return engine().Physics().OverlapCircle(engine::Vector2(at->Position()), radius,
                                            whatIsGround[static_cast<size_t>(mask)]);
}

void Sc_Player::InputAndProbes() {
    onPUp = onPDown = onDLeft = onDRight = false;
    stateStep.clear();

    // The five probes under his feet share one circle, so they are asked together.
    std::array<engine::Collider2D*, kEntryDoor + 1> under{};
    if (groundCheck)
        engine().Physics().OverlapCircles(engine::Vector2(groundCheck->Position()), groundCheckRadius,
                                          std::span(whatIsGround).first(under.size()), under);
    onGround = under[kGround] != nullptr;
    coElevator = under[kElevator];
    onElevator = coElevator != nullptr;
    if (onGround && !onElevator && _Floor >= 0 && static_cast<size_t>(_Floor) < posXFloor.size())
        posXFloor[static_cast<size_t>(_Floor)] = transform().Position().x;
    coPUp = under[kStairUp];
    coPDown = under[kStairDown];
    coDoor = under[kEntryDoor];

    if (loseFall) {
        if ((onGround || onElevator) && loseFall2) {
            loseFall2 = false;
            DieOnTheSpot("fall", 1);
        }
        return;
    }

    if (coPUp) {
        gmStep = &coPUp->gameObject();
        onPUp = true;
    }
    if (coPDown) {
        gmStep = &coPDown->gameObject();
        onPDown = true;
    }
    if (coDoor) {
        gmDoor = &coDoor->gameObject();
        const Sc_Door* door = gmDoor->GetComponent<Sc_Door>();
        if (door && door->open) {
            if (door->_Dir == "Left") onDLeft = true;
            if (door->_Dir == "Right") onDRight = true;
        }
    }

    if (coElevator) {
        // Riding: he moves with the cabin instead of sliding off it.
        transform().SetParent(coElevator->transform().Parent());
        if (coElevator->gameObject().CompareTag("ElevatorU")) onElevatorUP = true;
        if (coElevator->gameObject().CompareTag("ElevatorD")) {
            onElevator = true;
        } else {
            onElevator = false;
            // On the cabin's roof with the floor above already at his head: crushed.
            if (Probe(groundCheckLose, groundCheckRadius2, kGround)) {
                Print("loseUP");
                loseFall = true;
                DieOnTheSpot("loseUP", 2);
            }
        }
    } else {
        transform().SetParent(nullptr);
        onElevator = false;
        onElevatorUP = false;
    }

    if (onGround) {
        coElevator = Probe(groundCheckLose, groundCheckRadius2, kElevator);
        if (coElevator && coElevator->gameObject().CompareTag("ElevatorD")) {
            // A cabin coming down onto him.
            Print("loseDown");
            loseFall = true;
            DieOnTheSpot("loseDown", 3);
        }
    }

    // The scene's own stick while a thumb holds it; otherwise the shared input, which the keys and
    // gamepad drive too, so a level wired to a stick still walks from the keyboard.
    const bool stick = _joystick && _joystick->Held();
    x = stick ? _joystick->Value().x : engine().Input().Horizontal();
    const float v = stick ? _joystick->Value().y : engine().Input().Vertical();
    if (x > kStickThreshold) {
        RightWalk();
    } else if (x < -kStickThreshold) {
        LeftWalk();
    } else if (v > kStickThreshold) {
        Stand();
    } else if (v < -kStickThreshold && !sit) {
        SitDown();
    } else if (x == 0 && v == 0 && !sit && idle && !loseFall) {
        IdleReset();
    }
}

void Sc_Player::DieOnTheSpot(const char* why, int reason) {
    whyDie = why;
    movePlayer = false;
    SetAnimation(0, "death", false);
    dieReason = reason;
    _State = ItemState::Die;
    // Falls and catches report at once, whether or not a death is already being handled.
    if (_manager) _manager->Death();
}

engine::Sequence Sc_Player::IE_UpGround() {
    co_await engine::WaitForSeconds{1};
    if (_upGround) _upGround->SetActive(true);
}

// --- Joystick actions ----------------------------------------------------------------------------

void Sc_Player::RightWalk() {
    StartWalking(1, kFaceRight);
}
void Sc_Player::LeftWalk() {
    StartWalking(-1, kFaceLeft);
}

void Sc_Player::StartWalking(float drive, float facingDeg) {
    if (jump || attack || _State == ItemState::Die || _State == ItemState::Die2sit ||
        _State == ItemState::Die2)
        return;
    x = drive;
    Face(facingDeg);
    if (sit) return;                 // crouched, he only turns
    if (AtWalkBound(drive)) return;  // facing the outer wall, he stands instead of walking on the spot
    SetAnimation(0, "walk2", true);
    walk = true;
    _State = ItemState::Walk;
    idle = false;
}

bool Sc_Player::AtWalkBound(float drive) const {
    const float px = transform().Position().x;
    return (drive > 0 && px >= kWalkBound) || (drive < 0 && px <= -kWalkBound);
}

Sc_Elevator* Sc_Player::RiddenElevator() const {
    const engine::Transform* p = transform().Parent();
    const engine::Transform* two = p ? p->Parent() : nullptr;
    if (!two) return nullptr;
    if (auto* e = two->gameObject().GetComponent<Sc_Elevator>()) return e;
    const engine::Transform* three = two->Parent();
    return three ? three->gameObject().GetComponent<Sc_Elevator>() : nullptr;
}

void Sc_Player::SetZ(float z) {
    const engine::Vector3 p = transform().Position();
    transform().SetPosition({p.x, p.y, z});
}

namespace {
// Stairs from "Left" lead the agent to the right, and the other way round.
float StairFacing(const engine::GameObject* step) {
    const Sc_Step* s = step ? step->GetComponent<Sc_Step>() : nullptr;
    if (s && s->_Dir == "Left") return Sc_Player::kFaceRight;
    if (s && s->_Dir == "Right") return Sc_Player::kFaceLeft;
    return -1;
}
}  // namespace

void Sc_Player::BeginScriptedWalk(std::string_view step) {
    SetAnimation(0, "walk2", true);
    _State = ItemState::Walk;
    stateStep = step;
    if (rb) rb->SetBodyType(engine::BodyType2D::Static);
    stateMovePlayer = 1;
    movePlayer = false;
}

void Sc_Player::Stand() {
    if (_State == ItemState::Die || _State == ItemState::Die2sit) return;
    if (onDLeft || onDRight) {
        walk = onDLeft = onDRight = false;
        Sc_Door* door = gmDoor ? gmDoor->GetComponent<Sc_Door>() : nullptr;
        if (door && door->_Dir == "Left") Face(kFaceLeft);
        if (door && door->_Dir == "Right") Face(kFaceRight);
        if (door) door->SetStart();
        BeginScriptedWalk("Door");
    } else if (onPDown) {
        onPDown = walk = false;
        if (const float f = StairFacing(gmStep); f >= 0) Face(f);
        BeginScriptedWalk("DOWN");
        SetZ(kStairZ);
    } else if (onElevator) {
        if (Sc_Elevator* e = RiddenElevator()) e->UpFloor();
        if (skA && skA->CurrentAnimationName(0) == "idle") return;
        Print("OY");
        IdleReset();
    } else if (jump || attack) {
        return;
    } else {
        IdleReset();
    }
}

void Sc_Player::SitDown() {
    if (_State == ItemState::Die) return;
    if (onPUp) {
        onPUp = walk = false;
        if (const float f = StairFacing(gmStep); f >= 0) Face(f);
        BeginScriptedWalk("UP");
        SetZ(kStairZ);
    } else if (onElevator) {
        if (Sc_Elevator* e = RiddenElevator()) e->DownFloor();
    } else if (jump) {
        return;
    } else {
        CrouchReset();
    }
}

}  // namespace game
