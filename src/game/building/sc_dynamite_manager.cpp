#include "game/building/sc_dynamite_manager.h"

namespace game {

// The charges' countdown on the agent's floor connects here.
void Sc_DynamiteManager::CheckFloor(int /*f*/) {}

}  // namespace game
