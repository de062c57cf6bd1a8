#pragma once
/// The money balance as every screen shows it: the heads-up display, the menu's store button and
/// the store itself print the same text for the same saved balance.

#include <string>

namespace engine {
class SettingsStore;
}

namespace game {

/// The saved balance ("TotalMoeny") in plain decimal.
std::string BalanceText(const engine::SettingsStore& store);

}  // namespace game
