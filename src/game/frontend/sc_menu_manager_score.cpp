// The score view: every registered name's score slots, best first.
#include "engine/data/settings_store.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "game/frontend/sc_menu_manager.h"
#include "game/rules/saved_keys.h"

namespace game {

std::vector<std::pair<std::string, int>> Sc_MenuManager::CollectScores(const engine::SettingsStore& store) {
    std::vector<std::pair<std::string, int>> list;
    const int count = store.GetInt(keys::kCountName);
    for (int k = 1; k <= count; ++k) {
        const std::string name = store.GetString(keys::kN + std::to_string(k));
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
