/*
 * Passes the component's Start on to the player, found through the reference Inspect publishes.
 */
#include "game/control/level_opening.h"

#include "engine/data/published.h"
#include "game/player/sc_player.h"

namespace game {

void LevelOpening::Start() {
    if (player) player->SetStart();
}

void LevelOpening::Inspect(engine::Inspector& in) {
    in.Ref("player", player);
}

}  // namespace game
