// Opening the way down to the street: each level's end elevators get their lowest stops, and once
// every door icon is struck one of them is allowed a stop further, to the street.
#include <string>

#include "engine/data/settings_store.h"
#include "engine/random.h"
#include "game/building/sc_elevator.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"
#include "game/rules/level_tables.h"
#include "game/rules/saved_keys.h"

namespace game {

// Writes an absolute stop rather than an offset, so repeating it has no further effect. An index
// past the list or a null entry is skipped.
void Sc_GameManager::SetEndStop(size_t elevator, int stop) {
    if (elevator < Sc_elevators.size() && Sc_elevators[elevator]) Sc_elevators[elevator]->max_Floor = stop;
}

void Sc_GameManager::OpenEndElevator(int hidden, int chosen) {
    if (auto* follow = GetComponent<Sc_Camera>()) follow->allowEndFloor = true;
    auto marker = [this](int i) {
        return i >= 0 && i < static_cast<int>(_elevators.size()) ? _elevators[static_cast<size_t>(i)]
                                                                 : nullptr;
    };
    // Hiding comes before showing: if both indices name the same marker, it ends up visible.
    if (engine::GameObject* barrier = marker(hidden)) barrier->SetActive(false);
    if (chosen < 0 || chosen >= static_cast<int>(Sc_elevators.size()) || !Sc_elevators[chosen]) return;
    // The extra floor is relative, so the base stops have to be written first. A base stop of 20
    // becomes 21, and a repeated ShowEndFloor stays at 21 because SetEndStops puts 20 back before
    // this runs.
    Sc_elevators[static_cast<size_t>(chosen)]->max_Floor += 1;
    if (engine::GameObject* sign = marker(chosen)) sign->SetActive(true);
}

void Sc_GameManager::ShowEndFloor() {
    const level_tables::EndForm& form = SetEndStops(Prefs().GetInt(keys::kLevel));
    if (!checkGreenDoors) return;
    const float x = _player ? _player->transform().Position().x : 0.0f;
    int chosen = form.chosen;
    if (form.pick == level_tables::Pick::InBand) {
        const level_tables::Band& band = level_tables::kLevel2Band;
        chosen = x >= band.from && x <= band.to ? 1 : 0;
    } else if (form.pick == level_tables::Pick::AwayFromAgent) {
        chosen = ChooseEndElevator(x);
    }
    OpenEndElevator(form.hiddenMarker, chosen);
}

const level_tables::EndForm& Sc_GameManager::SetEndStops(int level) {
    const level_tables::EndForm& form = level_tables::Row(level_tables::kEndForms, level);
    for (size_t i = 0; i < form.base.count; ++i) SetEndStop(i, form.base.stop[i]);
    return form;
}

int Sc_GameManager::ChooseEndElevator(float x) {
    // Never the elevator of the agent's own stretch of floor: the way down is a walk away.
    auto coin = [this] { return Rand().Range(0, 2) == 0; };
    // Used with the comma operator: the band number is printed first, then the expression after
    // the comma is returned.
    auto band = [this](int n) { Print("ShowEndFloor:" + std::to_string(n)); };
    const auto& edge = level_tables::kBandEdges;
    // The tests run from the right edge inwards, and each relies on those above having failed. The
    // upper end of Range is excluded, so this outermost band draws from all of 0 to 4.
    if (x < edge[0] || x > edge[5]) return band(1), Rand().Range(0, 5);
    if (x > edge[4]) return band(2), Rand().Range(0, 4);
    if (x > edge[3]) return band(3), coin() ? 4 : Rand().Range(0, 3);
    if (x > edge[2]) return band(4), coin() ? Rand().Range(3, 5) : Rand().Range(0, 2);
    // The coin weights the sides of the skipped elevator 1: elevator 0 gets half the chances,
    // while 2, 3 and 4 share the other half, a sixth each.
    if (x > edge[1]) return band(5), coin() ? Rand().Range(2, 5) : 0;
    if (x < edge[1]) return band(6), Rand().Range(1, 5);
    return -1;  // exactly on the boundary: no band
}

}  // namespace game
