/*
 * Reads the balance from the store at each call, so no copy goes stale.
 */
#include "game/rules/balance_text.h"

#include "engine/data/settings_store.h"
#include "game/rules/saved_keys.h"

namespace game {

std::string BalanceText(const engine::SettingsStore& store) {
    return std::to_string(store.GetInt(keys::kTotalMoeny));
}

}  // namespace game
