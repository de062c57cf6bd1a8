#pragma once
/// One elevator shaft: a cabin that shuttles between a fixed list of stops, with its cable drawn above
/// it and one or two arrow signs showing the way it goes. Left alone it waits at a stop, moves one stop
/// on and turns round at its top stop and at `max_Floor`; the agent standing in the cabin calls it one
/// stop up or down. Far from the camera it hurries (speed 9, 0.1 s stops) so the building keeps moving
/// while nobody watches. The menu scene's decorative elevators use the same component in state "Menu".
///
/// Ownership: every pointer is a scene reference: its cabin, cable and signs from the level data, the
/// camera, the agent and the referee handed over by the level builder; the elevator owns none of
/// them. `Key2` may be null; `_Player` and `_manager` are null in the menu. `posFloor` is built once
/// at start from `max_Floor` as it stands then and never rebuilt.
/// Callbacks: UpFloor/DownFloor are called by the agent from his every-frame handler; the travel step
/// runs in Update and calls `_Player->ReachGround()` once per arrival at `max_Floor` after `stop` is set.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace game {

class BuildingAgent;
class LevelReferee;

class Sc_Elevator : public engine::Component {
public:
    /// A cabin further than this above or below the camera counts as off screen.
    static constexpr float kOffScreenDistance = 7.0f;
    static constexpr float kOffScreenSpeed = 9.0f;
    /// The normal speeds data or a script may give a cabin: it must move, and not skip a storey in a frame.
    static constexpr float kLeastSpeed = 0.01f;
    static constexpr float kMostSpeed = 100.0f;
    static constexpr float kOffScreenCableRate = 14.0f;
    static constexpr float kOffScreenWait = 0.1f;
    static constexpr float kNormalWait = 2.0f;
    static constexpr float kMenuWait = 1.5f;
    /// Elevator 4 is always in shot when it matters, so it never takes the off-screen speed.
    static constexpr int kAlwaysNormalElevator = 4;

    Sc_Elevator() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    engine::Transform* _camera = nullptr;
    int numElevator = 0;
    bool stop = false;
    std::string state = "Idle";
    BuildingAgent* _Player = nullptr;
    engine::Transform* Elevator = nullptr;
    engine::Transform* Key = nullptr;
    engine::Transform* Key2 = nullptr;
    engine::Transform* Col = nullptr;
    float addCol = 0;
    float sp = 0;
    float posStart = 0;
    float bet_Floor = 0;
    int max_Floor = 0;
    int index_Floor = 0;
    std::string _Dir = "";
    std::string _Dir2 = "";
    bool move = false;
    bool clk = true;
    std::vector<float> posFloor;
    LevelReferee* _manager = nullptr;
    float sp1 = 0;
    float addCol1 = 0;
    float timeElevator = kNormalWait;

    // --- Lifecycle ------------------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

    // --- Called by the agent --------------------------------------------------------------------
    /// One stop up; ignored at stop 0 or while a called move is under way (`clk` clear).
    void UpFloor();
    /// One stop down; ignored at `max_Floor` or while `clk` is clear. The first call on the start
    /// elevator puts it into service and sends it to stop 0.
    void DownFloor();

    /// The automatic cycle: waits `time` seconds, then moves one stop on unless `stop` is set.
    engine::Sequence IE_STOPFLOOR(float time);

private:
    void PickOffScreenSpeed();
    /// Cable and cabin one frame on; true when the cabin has reached its stop.
    bool StepCabin(float dt);
    void TurnSigns(float degrees);
};

}  // namespace game
