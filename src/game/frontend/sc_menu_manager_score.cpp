// The score view: every registered name's score slots, best first.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/data/settings_store.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "game/frontend/sc_menu_manager.h"
#include "game/rules/saved_keys.h"

namespace game {

std::vector<std::pair<std::string, int>> Sc_MenuManager::CollectScores(const engine::SettingsStore& store) {
    std::vector<std::pair<std::string, int>> list;
    const int count = store.GetInt(keys::kCountName);
    // The slots up to the count that hold a name, read off the keys the save holds: counting up to a
    // damaged or edited count of two thousand million would hold the menu for half an hour.
    const std::string_view prefix = keys::kN;
    std::vector<std::pair<int, std::string>> slots;
    for (engine::SettingsStore::Entry& e : store.Entries()) {
        if (!e.isString || e.s.empty() || !e.key.starts_with(prefix)) continue;
        const std::string_view digits = std::string_view(e.key).substr(prefix.size());
        int k = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        if (ec != std::errc() || end != digits.data() + digits.size() || k < 1 || k > count ||
            std::to_string(k) != digits)
            continue;
        slots.emplace_back(k, std::move(e.s));
    }
    std::sort(slots.begin(), slots.end());
    for (const auto& [k, name] : slots) {
        for (int j = 1; j <= 10; ++j)
            if (const int score = store.GetInt(name + keys::kScoreSlot + std::to_string(j)); score != 0)
                list.emplace_back(name, score);
    }
    // The table's own exchange sort, kept so equal scores land where they always have.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t m = i + 1; m < list.size(); ++m)
            if (list[i].second < list[m].second) std::swap(list[i], list[m]);
    return list;
}

void Sc_MenuManager::BtnScore() {
    Click();
    const auto list = CollectScores(Prefs());
    for (size_t i = 0; i < list.size() && i < 10; ++i) {
        // A name is shown cut to fit its row; the saved one stays whole.
        if (i < txNames.size() && txNames[i])
            txNames[i]->SetText(engine::utf8::Abbreviate(list[i].first, kRowNameChars));
        if (i < txScores.size() && txScores[i]) txScores[i]->SetText(std::to_string(list[i].second));
    }
    if (panelScore) panelScore->SetActive(true);
}

}  // namespace game
