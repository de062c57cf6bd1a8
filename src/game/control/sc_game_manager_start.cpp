// Hooks of the start panel and the gadget icons. Each is reached already (the level's opening, a
// shield hit, the panel's controls) and does nothing until that panel is built.
#include "game/control/sc_game_manager.h"

namespace game {

void Sc_GameManager::CheckShield() {}  // the start panel: level caption and the shield choice

void Sc_GameManager::MakeGmGadget(int) {}  // the gadget icons: worn shield and invisibility

void Sc_GameManager::BtnNextStart() {}  // the start panel's continue without a shield

void Sc_GameManager::Btnshield1() {}  // the start panel's first-kind shield

void Sc_GameManager::Btnshield2() {}  // the start panel's second-kind shield

}  // namespace game
