// Opening the way down to the street: each level's end elevators get their lowest stops, and once
// every door icon is struck one of them is allowed a stop further, to the street.
#include <string>

#include "engine/random.h"
#include "engine/settings_store.h"
#include "game/building/sc_elevator.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"

namespace game {

void Sc_GameManager::SetEndStop(size_t elevator, int stop) {
    if (elevator < Sc_elevators.size() && Sc_elevators[elevator]) Sc_elevators[elevator]->max_Floor = stop;
}

void Sc_GameManager::OpenEndElevator(int hidden, int chosen) {
    if (auto* follow = GetComponent<Sc_Camera>()) follow->allowEndFloor = true;
    auto marker = [this](int i) {
        return i >= 0 && i < static_cast<int>(_elevators.size()) ? _elevators[static_cast<size_t>(i)]
                                                                 : nullptr;
    };
    if (engine::GameObject* barrier = marker(hidden)) barrier->SetActive(false);
    if (chosen < 0 || chosen >= static_cast<int>(Sc_elevators.size()) || !Sc_elevators[chosen]) return;
    Sc_elevators[static_cast<size_t>(chosen)]->max_Floor += 1;
    if (engine::GameObject* sign = marker(chosen)) sign->SetActive(true);
}

void Sc_GameManager::ShowEndFloor() {
    switch (Prefs().GetInt("Level")) {
        case 1:
            return ShowEndFloorLevel1();
        case 2:
            return ShowEndFloorLevel2();
        case 3:
            return ShowEndFloorLevel3();
        default:
            break;
    }
    SetEndStop(0, 5);
    SetEndStop(1, 6);
    SetEndStop(2, 4);
    SetEndStop(3, 6);
    SetEndStop(4, 6);
    if (!checkGreenDoors) return;
    const float x = _player ? _player->transform().Position().x : 0.0f;
    OpenEndElevator(5, ChooseEndElevator(x));
}

int Sc_GameManager::ChooseEndElevator(float x) {
    // Never the elevator of the agent's own stretch of floor: the way down is a walk away.
    auto coin = [this] { return Rand().Range(0, 2) == 0; };
    auto band = [this](int n) { Print("ShowEndFloor:" + std::to_string(n)); };
    if (x < -6.1f || x > 5.9f) return band(1), Rand().Range(0, 5);
    if (x > 3.6f) return band(2), Rand().Range(0, 4);
    if (x > 1.2f) return band(3), coin() ? 4 : Rand().Range(0, 3);
    if (x > -1.2f) return band(4), coin() ? Rand().Range(3, 5) : Rand().Range(0, 2);
    if (x > -3.7f) return band(5), coin() ? Rand().Range(2, 5) : 0;
    if (x < -3.7f) return band(6), Rand().Range(1, 5);
    return -1;  // exactly on the boundary: no band
}

void Sc_GameManager::ShowEndFloorLevel1() {
    SetEndStop(0, 3);
    if (!checkGreenDoors) return;
    OpenEndElevator(1, 0);
}

void Sc_GameManager::ShowEndFloorLevel2() {
    SetEndStop(0, 3);
    SetEndStop(1, 3);
    if (!checkGreenDoors) return;
    const float x = _player ? _player->transform().Position().x : 0.0f;
    OpenEndElevator(2, x >= -3.777f && x <= -1.305f ? 1 : 0);
}

void Sc_GameManager::ShowEndFloorLevel3() {
    SetEndStop(0, 6);
    if (!checkGreenDoors) return;
    OpenEndElevator(1, 0);
}

}  // namespace game
