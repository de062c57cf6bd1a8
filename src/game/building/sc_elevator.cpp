#include "game/building/sc_elevator.h"

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/time/game_time.h"
#include "game/building/building_agent.h"
#include "game/building/level_referee.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {
void PlayElevator(void (Sc_AudioManager::*sound)()) {
    if (Sc_AudioManager* audio = Sc_AudioManager::instance) (audio->*sound)();
}

constexpr float kFirstWaitMin = 0.1f;
constexpr float kFirstWaitMax = 3.0f;
constexpr float kSignUp = 0.0f;
constexpr float kSignDown = 180.0f;
}  // namespace

void Sc_Elevator::Start() {
    sp1 = sp;
    addCol1 = addCol;
    _Dir2 = _Dir;
    posFloor.clear();
    posFloor.reserve(static_cast<std::size_t>(max_Floor > -2 ? max_Floor + 2 : 0));
    for (int i = 0; i <= max_Floor + 1; ++i) posFloor.push_back(posStart - static_cast<float>(i) * bet_Floor);

    if (state == "Idle") {
        // A random first wait keeps the elevators of a level from moving in step.
        StartCoroutine(IE_STOPFLOOR(Rand().Range(kFirstWaitMin, kFirstWaitMax)));
    } else if (state == "Menu") {
        StartCoroutine(IE_STOPFLOOR(kMenuWait));
    }
    // "Start" waits for the agent's first DownFloor.
}

void Sc_Elevator::Update() {
    const float dt = Time().deltaTime();
    if (state == "Menu") {
        if (!move) return;
        if (!StepCabin(dt)) return;
        move = false;
        clk = true;
        if (stop && _Player) _Player->ReachGround();
        StartCoroutine(IE_STOPFLOOR(kNormalWait));
        return;
    }

    PickOffScreenSpeed();
    if (!_manager || !_manager->PlayMoves() || state != "Idle" || !move) return;
    if (!StepCabin(dt)) return;
    move = false;
    // Only a move the agent called is heard stopping; the cabins' own cycle runs in silence.
    if (!clk) PlayElevator(&Sc_AudioManager::PlayElevatorStop);
    clk = true;
    if (stop && index_Floor == max_Floor && _Player) _Player->ReachGround();
    StartCoroutine(IE_STOPFLOOR(timeElevator));
}

void Sc_Elevator::PickOffScreenSpeed() {
    if (numElevator == kAlwaysNormalElevator || !_camera || !Elevator) return;
    const float above = Elevator->Position().y - _camera->Position().y;
    if (above > kOffScreenDistance || above < -kOffScreenDistance) {
        sp = kOffScreenSpeed;
        addCol = kOffScreenCableRate;
        timeElevator = kOffScreenWait;
    } else {
        sp = sp1;
        addCol = addCol1;
        timeElevator = kNormalWait;
    }
}

bool Sc_Elevator::StepCabin(float dt) {
    // A stop beyond the list built at start would read past its end: the cabin then holds still,
    // and so does its cable, which would otherwise grow every frame towards the street.
    if (!Elevator || index_Floor < 0 || index_Floor >= static_cast<int>(posFloor.size())) return false;
    if (Col) {
        const engine::Vector3 s = Col->LocalScale();
        // The cable shortens as the cabin rises; it may dip below zero for a frame before the clamp.
        if (_Dir2 == "Up")
            Col->SetLocalScale(s.y > 0 ? engine::Vector3{s.x, s.y - addCol * dt, 0}
                                       : engine::Vector3{s.x, 0, 0});
        else
            Col->SetLocalScale({s.x, s.y + addCol * dt, 0});
    }
    const float target = posFloor[static_cast<std::size_t>(index_Floor)];
    const engine::Vector3 p = Elevator->LocalPosition();
    Elevator->SetLocalPosition(engine::Vector3::MoveTowards(p, {p.x, target, p.z}, sp * dt));
    return Elevator->LocalPosition().y == target;
}

void Sc_Elevator::TurnSigns(float degrees) {
    if (Key) Key->SetLocalEulerAngles({0, 0, degrees});
    if (Key2) Key2->SetLocalEulerAngles({0, 0, degrees});
}

void Sc_Elevator::UpFloor() {
    if (index_Floor <= 0 || !clk) return;
    TurnSigns(kSignUp);
    clk = false;
    _Dir2 = "Up";
    // The agent's call replaces the wait at this stop; the cycle resumes after his move arrives.
    StopAllCoroutines();
    move = true;
    index_Floor -= 1;
    PlayElevator(&Sc_AudioManager::PlayElevatorStart);
}

void Sc_Elevator::DownFloor() {
    if (state == "Start") {
        // Entering service from below stop 0, so the first call takes the cabin to stop 0.
        index_Floor = -1;
        state = "Idle";
    }
    if (index_Floor >= max_Floor || !clk) return;
    TurnSigns(kSignDown);
    clk = false;
    _Dir2 = "Down";
    StopAllCoroutines();
    move = true;
    index_Floor += 1;
    PlayElevator(&Sc_AudioManager::PlayElevatorStart);
}

engine::Sequence Sc_Elevator::IE_STOPFLOOR(float time) {
    co_await engine::WaitForSeconds{time};
    if (stop) co_return;
    if (_Dir == "Up") {
        if (index_Floor > 0) {
            index_Floor -= 1;
            _Dir2 = "Up";
            move = true;
            TurnSigns(kSignUp);
        } else if (index_Floor == 0) {
            index_Floor = 1;
            _Dir = "Down";
            _Dir2 = "Down";
            move = true;
            TurnSigns(kSignDown);
        }
    } else if (_Dir == "Down") {
        if (index_Floor >= max_Floor) {
            index_Floor -= 1;
            _Dir = "Up";
            _Dir2 = "Up";
            move = true;
            TurnSigns(kSignUp);
        } else {
            index_Floor += 1;
            _Dir2 = "Down";
            move = true;
            TurnSigns(kSignDown);
        }
    }
}

void Sc_Elevator::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_camera", _camera);
    in.Field("numElevator", numElevator);
    in.Field("stop", stop);
    in.Field("state", state);
    in.Ref("_Player", _Player);
    in.Ref("Elevator", Elevator);
    in.Ref("Key", Key);
    in.Ref("Key2", Key2);
    in.Ref("Col", Col);
    // The speed and cable rate in use: off screen they give way to the hurry values every frame, so
    // what data or a script writes here is the normal pace (`sp1`, `addCol1`) they come back to.
    const auto normal = [](float& now, float& kept) { return [&now, &kept](float v) { now = kept = v; }; };
    in.Property("addCol", addCol, normal(addCol, addCol1));
    in.Property("sp", sp, [normalSpeed = normal(sp, sp1)](float v) -> std::string {
        if (!(v >= kLeastSpeed && v <= kMostSpeed))
            return "must be from " + engine::FormatValue(kLeastSpeed) + " to " +
                   engine::FormatValue(kMostSpeed);
        normalSpeed(v);
        return {};
    });
    in.Field("posStart", posStart);
    in.Field("bet_Floor", bet_Floor, {0.01, 100});
    in.Field("max_Floor", max_Floor, {0, 500});
    in.Field("index_Floor", index_Floor);
    in.Field("_Dir", _Dir);
    in.Field("_Dir2", _Dir2);
    in.Field("move", move);
    in.Field("clk", clk);
    in.Field("posFloor", posFloor);
    in.Ref("_manager", _manager);
    // Kept from `sp` and `addCol` at start, and chosen by the distance to the camera every frame.
    in.Value("sp1", sp1);
    in.Value("addCol1", addCol1);
    in.Value("timeElevator", timeElevator);
    in.Value("posFloorCount", static_cast<int>(posFloor.size()));
    if (Elevator) in.Value("cabinY", Elevator->LocalPosition().y);
}

}  // namespace game
