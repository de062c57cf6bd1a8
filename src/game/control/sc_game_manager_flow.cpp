// Hooks of the lose, continue and win flow. Each is reached already (door
// visits, the advert component, the controls) and does nothing until its flow is built.
#include "game/control/sc_game_manager.h"

namespace game {

void Sc_GameManager::Death() {}  // the player's deaths connect here: lives, put-back and game over

engine::Sequence Sc_GameManager::IE_WIN() {
    co_return;
}  // the car reached: level-complete panel

void Sc_GameManager::ShowEndFloor() {}  // opening an end elevator and the camera's second bound

void Sc_GameManager::ReloadWithVideo() {}  // the continue video's reward: one more life

void Sc_GameManager::CloseVideoLose() {}  // the continue video closing: the offer is withdrawn

void Sc_GameManager::BtnMoney1() {}  // the paid continue of the game-over panel

void Sc_GameManager::BtnNextLevel() {}  // the level-complete panel's next-level control


}  // namespace game
