/*
 * Calls SetStart on the player at Start, if one is set.
 */
#include "game/scenes/level_opening.h"

#include "game/player/sc_player.h"

namespace game {

void LevelOpening::Start() {
    if (m_player) m_player->SetStart();
}

}  // namespace game
