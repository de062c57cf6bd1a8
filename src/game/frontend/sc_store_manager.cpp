#include "game/frontend/sc_store_manager.h"

namespace game {

void Sc_StoreManager::CheckVideo() {
    // The store's video-series reward (counters and stock) connects here.
}

}  // namespace game
