/*
 * Pages through the levels reached so far and starts a new game at the one picked. The buttons
 * only move `page`; ShowPage then reads the highest level and the records from the store afresh
 * and fills the cards. A card's level follows from the page, the page size and its slot, and
 * ShowPage and PickCard must use the same sum, or a card would start another level than it shows.
 */
#include "game/frontend/sc_level_select.h"

#include <algorithm>
#include <string>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/ui/text.h"
#include "game/rules/level_records.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {
// A missing or null label is skipped, so the text lists may be shorter than the card list.
void SetText(const std::vector<engine::Text*>& texts, size_t i, const std::string& value) {
    if (i < texts.size() && texts[i]) texts[i]->SetText(value);
}
}  // namespace

void Sc_LevelSelect::Start() {
    _audio = FindObjectOfType<Sc_AudioManager>();
}

void Sc_LevelSelect::Click() {
    if (_audio) _audio->PlayClick();
}

// Rounds up: 7 levels at 6 to a page give (7 + 5) / 6 = 2 pages. Raising both arguments to at
// least 1 rules out a division by zero and keeps one page when there are no levels.
int Sc_LevelSelect::PageCount(int levels, int perPage) {
    perPage = std::max(perPage, 1);
    return std::max(1, (std::max(levels, 1) + perPage - 1) / perPage);
}

// Page 1 with 8 levels at 6 to a page reads "LEVELS 7 TO 8 OF 8"; with a single page the "OF" part
// is left out.
std::string Sc_LevelSelect::PageCaption(int page, int highest, int perPage) {
    if (highest <= 1) return "WIN LEVEL 1 TO OPEN LEVEL 2";
    const int first = page * perPage + 1;
    const int last = std::min(highest, first + perPage - 1);
    std::string caption = "LEVELS " + std::to_string(first) + " TO " + std::to_string(last);
    if (PageCount(highest, perPage) > 1) caption += " OF " + std::to_string(highest);
    return caption;
}

void Sc_LevelSelect::BtnLevels() {
    Click();
    // Pages count from 0, so the highest level is on page count minus one.
    page = PageCount(progress::HighestLevel(Prefs()), PerPage()) - 1;
    ShowPage();
    if (panelLevels) panelLevels->SetActive(true);
}

void Sc_LevelSelect::BtnLevelsPrevious() {
    Click();
    page = std::max(page - 1, 0);
    ShowPage();
}

void Sc_LevelSelect::BtnLevelsNext() {
    Click();
    page = std::min(page + 1, PageCount(progress::HighestLevel(Prefs()), PerPage()) - 1);
    ShowPage();
}

void Sc_LevelSelect::ShowPage() {
    const engine::SettingsStore& store = Prefs();
    const int highest = progress::HighestLevel(store);
    const int perPage = PerPage();
    // Clamped here as well, because `page` is public and the card levels below are computed from
    // it.
    page = std::clamp(page, 0, PageCount(highest, perPage) - 1);
    for (size_t i = 0; i < cards.size(); ++i) {
        // On page 1 with six cards, slot 2 is level 1 * 6 + 2 + 1 = 9.
        const int level = page * perPage + static_cast<int>(i) + 1;
        if (cards[i]) cards[i]->SetActive(level <= highest);
        // A hidden card keeps its old texts; they are rewritten when the card is next shown.
        if (level > highest) continue;
        const progress::Best best = progress::BestOf(store, level);
        SetText(txCardLevel, i, "LEVEL " + std::to_string(level));
        SetText(txCardStars, i, progress::StarsText(best.stars));
        SetText(txCardTime, i,
                best.milliseconds > 0 ? "BEST " + progress::TimeText(best.milliseconds) : "NOT WON YET");
    }
    if (btnPrevious) btnPrevious->SetActive(page > 0);
    if (btnNext) btnNext->SetActive(page < PageCount(highest, perPage) - 1);
    if (txPage) txPage->SetText(PageCaption(page, highest, perPage));
}

void Sc_LevelSelect::PickCard(int slot) {
    const int level = page * PerPage() + slot + 1;
    // The slot is checked before anything is written, so a press on a level not yet reached leaves
    // the saved game alone.
    if (slot < 0 || level > progress::HighestLevel(Prefs())) return;
    engine::SettingsStore& store = Prefs();
    progress::WriteNewGame(store, level);
    // Left before its end, a game started here is taken up again by Continue like one that got
    // here by winning.
    progress::EnterLevel(store, level);
    if (_audio) {
        _audio->PlayClick();
        _audio->StopMenu();
    }
    // Comes after the store writes, so the level's scene finds the picked level already saved.
    LoadScene(progress::SceneForLevel(level));
}

void Sc_LevelSelect::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("panelLevels", panelLevels);
    in.RefList("cards", cards);
    in.RefList("txCardLevel", txCardLevel);
    in.RefList("txCardStars", txCardStars);
    in.RefList("txCardTime", txCardTime);
    in.Ref("btnPrevious", btnPrevious);
    in.Ref("btnNext", btnNext);
    in.Ref("txPage", txPage);
    in.Field("page", page);
    in.Ref("_audio", _audio);
    in.Operation("BtnLevels", [this] { BtnLevels(); });
    in.Operation("BtnLevelsPrevious", [this] { BtnLevelsPrevious(); });
    in.Operation("BtnLevelsNext", [this] { BtnLevelsNext(); });
    // One operation a card: a control names its operation and carries no value of its own.
    in.Operation("BtnLevelCard1", [this] { PickCard(0); });
    in.Operation("BtnLevelCard2", [this] { PickCard(1); });
    in.Operation("BtnLevelCard3", [this] { PickCard(2); });
    in.Operation("BtnLevelCard4", [this] { PickCard(3); });
    in.Operation("BtnLevelCard5", [this] { PickCard(4); });
    // Slots are fixed in these operations, so a seventh card on a page would need one of its own.
    in.Operation("BtnLevelCard6", [this] { PickCard(5); });
}

}  // namespace game
