// The start panel every level opens with, the shield chosen on it, and the gadget icons of the HUD.
#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {

// An empty stock's control stays visible but says at a glance that it cannot be chosen.
constexpr float kDimmedAlpha = 0.4f;
// Seconds the panel stays up when there is no shield to choose, against the short beat left after
// a button press.
constexpr float kCaptionOnly = 2.0f;
constexpr float kAfterChoice = 0.1f;

// The stock number is the Text on the control's first child. A missing control, one without
// children or a child without a Text gives null, so callers check the result.
engine::Text* CountText(engine::GameObject* control) {
    if (!control || control->transform().ChildCount() == 0) return nullptr;
    return control->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
}

}  // namespace

void Sc_GameManager::CheckShield() {
    engine::SettingsStore& prefs = Prefs();
    if (txlevelPanelStart) txlevelPanelStart->SetText("LEVEL " + std::to_string(prefs.GetInt(keys::kLevel)));
    const int stock1 = prefs.GetInt(keys::kShield1), stock2 = prefs.GetInt(keys::kShield2);
    // With both stocks empty there is nothing to choose, so the panel closes by itself; one
    // positive stock is enough to leave it waiting for a button.
    if (stock1 <= 0 && stock2 <= 0) {
        if (gmPanelStart) gmPanelStart->SetActive(false);
        MakeGmGadget(0);
        StartCoroutine(IE_PanelStart(kCaptionOnly));
        return;
    }
    ShowShieldStock(0, stock1);
    ShowShieldStock(1, stock2);
}

void Sc_GameManager::ShowShieldStock(int index, int stock) {
    engine::GameObject* control = btnPanelStart[static_cast<size_t>(index)];
    engine::Text* count = CountText(control);
    if (count) count->SetText(std::to_string(stock));
    if (stock != 0) return;
    const engine::Color dimmed{1, 1, 1, kDimmedAlpha};
    if (auto* image = control ? control->GetComponent<engine::Image>() : nullptr) image->SetColor(dimmed);
    if (count) count->SetColor(dimmed);
}

void Sc_GameManager::Btnshield1() {
    ChooseShield(1);
}

void Sc_GameManager::Btnshield2() {
    ChooseShield(2);
}

// `kind` is 1 or 2 and picks both the stock key and the control at kind - 1. An empty stock
// returns before anything is changed, so the panel stays open for another choice.
void Sc_GameManager::ChooseShield(int kind) {
    const std::string stockKey = kind == 1 ? keys::kShield1 : keys::kShield2;
    const int stock = Prefs().GetInt(stockKey);
    if (stock <= 0) return;
    if (Sc_AudioManager* audio = Audio()) audio->PlayClick();
    chooseShield = kind;
    Prefs().SetInt(keys::kShield, kind);
    // The stock is charged only when the shield's last charge is used up on this level.
    if (engine::Text* count = CountText(btnPanelStart[static_cast<size_t>(kind - 1)]))
        count->SetText(std::to_string(stock));
    // Comes after kShield and chooseShield are written: with a shield worn it draws the icon and
    // charges nothing.
    MakeGmGadget(0);
    StartCoroutine(IE_PanelStart(kAfterChoice));
}

void Sc_GameManager::BtnNextStart() {
    // Both are cleared before MakeGmGadget, which would take a leftover choice for a shield used
    // up and charge its stock.
    Prefs().SetInt(keys::kShield, 0);
    chooseShield = 0;
    if (Sc_AudioManager* audio = Audio()) audio->PlayClick();
    MakeGmGadget(0);
    StartCoroutine(IE_PanelStart(kAfterChoice));
}

engine::Sequence Sc_GameManager::IE_PanelStart(float t) {
    co_await engine::WaitForSeconds{t};
    if (panelStart) panelStart->SetActive(false);
    // Taken after the wait, so the time spent on the panel lies before the start of play.
    m_playFrom = Time().time();
    if (Sc_AudioManager* audio = Audio()) audio->PlayGame();
    if (_player) _player->StartCoroutine(_player->IE_START1());
}

// Rebuilds the icon row from the saved state, but does more than draw: called with no shield worn
// while chooseShield is still 1 or 2, it takes one from that stock.
void Sc_GameManager::MakeGmGadget(int) {
    for (engine::GameObject* slot : gmGadget)
        if (slot) slot->SetActive(false);
    cGadget = -1;
    engine::SettingsStore& prefs = Prefs();
    auto show = [this](int slot, int picture) {
        engine::GameObject* icon = slot >= 0 && slot < static_cast<int>(gmGadget.size()) ? gmGadget[slot] : nullptr;
        if (!icon) return;
        if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(sprGadget[static_cast<size_t>(picture)]);
        icon->SetActive(true);
    };
    const int worn = prefs.GetInt(keys::kShield);
    if (worn == 2) {
        show(++cGadget, 1);
    } else if (worn == 1) {
        show(++cGadget, 0);
    } else if (worn == 0) {
        if (chooseShield == 2) prefs.SetInt(keys::kShield2, prefs.GetInt(keys::kShield2) - 1);
        if (chooseShield == 1) prefs.SetInt(keys::kShield1, prefs.GetInt(keys::kShield1) - 1);
        // Marks the choice as charged, so a later rebuild takes nothing more: with chooseShield 2
        // and a stock of 3, the first call leaves 2 and so does the next.
        if (chooseShield == 1 || chooseShield == 2) chooseShield = -1;
        ++cGadget;  // slot 0 belongs to the shield even while none is worn
    }
    // With kShield at 0, 1 or 2 cGadget is 0 by now, so this icon lands in slot 1.
    if (prefs.GetInt(keys::kInvisible) >= 1) show(++cGadget, 2);
}

}  // namespace game
