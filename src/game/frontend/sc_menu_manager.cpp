/*
 * Drives the main menu: it copies saved settings onto the scene's texts and pictures, then answers
 * the controls. Start finds the audio manager, seeds the store's counters if they are missing, and
 * draws the switches, the current name and the continue control. After that, Update hides the
 * banner once and keeps the OK picture in step with the typed name. The settings store carries
 * what must outlive this scene, so the game controls write their state there before they load a
 * level. `so` and `mo` mirror the two switches while the menu is open.
 */
#include "game/frontend/sc_menu_manager.h"

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "game/frontend/sc_store_manager.h"
#include "game/rules/balance_text.h"
#include "game/rules/level_records.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_ad_banner.h"
#include "game/services/sc_audio_manager.h"

namespace game {

void Sc_MenuManager::Start() {
    _audio = FindObjectOfType<Sc_AudioManager>();
    if (_audio) _audio->PlayMenu();
    engine::SettingsStore& store = Prefs();
    // The store's counters mark whether this device has opened the menu since its last wipe.
    if (!store.HasKey(keys::kVideoShield1)) {
        // The one key tested stands for the whole group, so all seven are written together. The
        // video counters start at the full series lengths that Sc_StoreManager counts down from
        // (3, 5, 3, 3).
        store.SetInt(keys::kVideoShield1, 3);
        store.SetInt(keys::kVideoShield2, 5);
        store.SetInt(keys::kVideoInvisible, 3);
        store.SetInt(keys::kVideoMoney, 3);
        store.SetInt(keys::kShield1, 1);
        store.SetInt(keys::kShield2, 1);
        store.SetInt(keys::kInvisible, 1);
    }
    // A non-zero saved value means off, and the first-run set-up writes 0, so both switches begin
    // on. `so` and `mo` below hold the opposite sense: true means on.
    const bool sfxOff = store.GetInt(keys::kSFX) != 0;
    const bool musicOff = store.GetInt(keys::kMusic) != 0;
    SetSwitchPicture(0, sprSound, sfxOff);
    SetSwitchPicture(1, sprMusic, musicOff);
    so = !sfxOff;
    mo = !musicOff;
    ShowCurrentName();
    ShowContinue();
    if (saveNotice) saveNotice->SetActive(!store.Saving() || !store.WriteProblem().empty());
}

void Sc_MenuManager::Update() {
    // Despite its name, `onVisible` turns true once the banner has been hidden. The search repeats
    // each frame until a banner turns up, then stops.
    if (!onVisible) {
        if (auto* banner = FindObjectOfType<Sc_AdBanner>()) {
            banner->HideBanner();
            onVisible = true;
        }
    }
    if (imgOkName) {
        // Three units is the same minimum RegisterName enforces, so "Al" leaves the picture at 0.3
        // opacity and "Ann" makes it solid. Without a name field the length counts as 0. The alpha
        // of `co` itself is not used.
        const size_t units = txName ? engine::utf8::Utf16Length(txName->GetText()) : 0;
        imgOkName->SetColor({co.r, co.g, co.b, units < 3 ? 0.3f : 1.0f});
    }
}

void Sc_MenuManager::SetSwitchPicture(int index, const std::array<std::string, 2>& sprites, bool off) {
    // Index 0 is sound and 1 is music; there is no range check. The first sprite is the "on"
    // picture, the second "off".
    if (engine::Image* image = music[index]) image->SetSprite(sprites[off ? 1 : 0]);
}

void Sc_MenuManager::ShowCurrentName() {
    if (txPlayer)
        txPlayer->SetText("Playing as " + engine::utf8::Abbreviate(Prefs().GetString(keys::kName), 24));
}

void Sc_MenuManager::ShowContinue() {
    // A level of 0 hides the control, and its label is left as it was.
    const int level = progress::ContinueLevel(Prefs());
    if (level > 0 && txContinue) txContinue->SetText("CONTINUE  LEVEL " + std::to_string(level));
    if (btnContinue) btnContinue->SetActive(level > 0);
}

void Sc_MenuManager::Click() {
    if (_audio) _audio->PlayClick();
}

// --- The name field ------------------------------------------------------------------------------

void Sc_MenuManager::ChangeName() {
    // The check is left to a coroutine, so this returns before the field is read.
    StartCoroutine(IE_NAME());
}

// The short wait lets the edit settle first; the hint is written only if the field is still empty
// by then.
engine::Sequence Sc_MenuManager::IE_NAME() {
    co_await engine::WaitForSeconds{0.01f};
    if (txName && txName->GetText().empty() && EnterName) EnterName->SetText(kNameHint);
}

// A known name only becomes current again, keeping its slot and the count. A new one takes the
// next slot: with a count of 1, "Ann" raises the count to 2, is stored in slot 2, gets its marker
// and becomes the current name.
bool Sc_MenuManager::RegisterName(engine::SettingsStore& store, const std::string& t) {
    if (engine::utf8::Utf16Length(t) < 3) return false;
    if (store.HasKey(keys::kN + t)) {
        store.SetString(keys::kName, t);
        return true;
    }
    const int slot = store.GetInt(keys::kCountName) + 1;
    store.SetInt(keys::kCountName, slot);
    store.SetString(keys::kN + std::to_string(slot), t);
    // A name that is the number of its own slot would write its marker over the slot and lose the
    // name; the slot itself already answers the marker test for it.
    if (t != std::to_string(slot)) store.SetInt(keys::kN + t, 1);
    store.SetString(keys::kName, t);
    return true;
}

void Sc_MenuManager::SaveName() {
    if (!txName) return;
    // A name that is too short changes nothing, so the label keeps showing the previous player.
    if (RegisterName(Prefs(), txName->GetText())) ShowCurrentName();
}

// --- Controls ------------------------------------------------------------------------------------

void Sc_MenuManager::BtnOkName() {
    // Only the click sounds here; registering the name is the separate SaveName operation.
    Click();
}

void Sc_MenuManager::BtnGame() {
    // Written before the scene loads, so the level starts with the new game already in the store.
    progress::WriteNewGame(Prefs(), 1);
    if (_audio) {
        _audio->PlayClick();
        _audio->StopMenu();
    }
    LoadScene("Level1");
}

void Sc_MenuManager::BtnContinue() {
    // The control shows only while there is a game to go on with; a press that comes anyway (a
    // script, a stale frame) with nothing to continue does nothing.
    const int level = progress::WriteContinue(Prefs());
    if (level == 0) return;
    if (_audio) {
        _audio->PlayClick();
        _audio->StopMenu();
    }
    LoadScene(progress::SceneForLevel(level));
}

void Sc_MenuManager::BtnStore() {
    Click();
    if (txMoneyStore) txMoneyStore->SetText(BalanceText(Prefs()));
    if (!panelStore) return;
    panelStore->SetActive(true);
    // The panel's numbers are read afresh at each opening, because play may have changed the saved
    // counts since the last one.
    if (auto* store = panelStore->GetComponent<Sc_StoreManager>()) store->CheckMoney();
}

void Sc_MenuManager::BtnSetting() {
    Click();
    if (panelSetting) panelSetting->SetActive(true);
}

void Sc_MenuManager::BtnStory() {
    Click();
    if (panelStory) panelStory->SetActive(true);
}

void Sc_MenuManager::BtnExit() {
    Click();
    // All five are hidden without tracking which is open, so one operation can serve every panel's
    // exit control.
    for (engine::GameObject* panel : {panelSetting, panelScore, panelStory, panelStore, panelLevels})
        if (panel) panel->SetActive(false);
}

void Sc_MenuManager::BtnSound() {
    // `so` starts from the saved switch, so the picture after the press is the switch's new state.
    SetSwitchPicture(0, sprSound, so);
    // Flipped only after the picture is drawn: with sound on, `so` is true, the "off" sprite goes
    // up, then `so` becomes false. Swapping the two steps would draw the old state.
    so = !so;
    if (_audio) _audio->StopSFX();
}

void Sc_MenuManager::BtnMusic() {
    // Same order as in BtnSound: the old `mo` picks the picture, then flips.
    SetSwitchPicture(1, sprMusic, mo);
    mo = !mo;
    if (_audio) _audio->StopMusic();
}

void Sc_MenuManager::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("sprSound", sprSound);
    in.Field("sprMusic", sprMusic);
    in.RefList("music", music);
    in.Ref("panelScore", panelScore);
    in.Ref("panelStore", panelStore);
    in.Ref("panelSetting", panelSetting);
    in.Ref("panelStory", panelStory);
    in.Ref("txMoneyStore", txMoneyStore);
    in.Ref("txName", txName);
    in.Ref("EnterName", EnterName);
    in.Ref("imgOkName", imgOkName);
    in.Field("co", co);
    in.RefList("txNames", txNames);
    in.RefList("txScores", txScores);
    in.Ref("_audio", _audio);
    in.Ref("adBanner", adBanner);
    in.Field("onVisible", onVisible);
    in.Field("so", so);
    in.Field("mo", mo);
    in.Ref("txPlayer", txPlayer);
    in.Ref("saveNotice", saveNotice);
    in.Ref("btnContinue", btnContinue);
    in.Ref("txContinue", txContinue);
    in.Ref("panelLevels", panelLevels);
    // Operations are looked up by these strings, so renaming one means changing the scene data
    // too. Each lambda holds `this` and must not outlive the component.
    in.Operation("ChangeName", [this] { ChangeName(); });
    in.Operation("SaveName", [this] { SaveName(); });
    in.Operation("BtnOkName", [this] { BtnOkName(); });
    in.Operation("BtnGame", [this] { BtnGame(); });
    in.Operation("BtnContinue", [this] { BtnContinue(); });
    in.Operation("BtnStore", [this] { BtnStore(); });
    in.Operation("BtnSetting", [this] { BtnSetting(); });
    in.Operation("BtnStory", [this] { BtnStory(); });
    in.Operation("BtnExit", [this] { BtnExit(); });
    in.Operation("BtnSound", [this] { BtnSound(); });
    in.Operation("BtnMusic", [this] { BtnMusic(); });
    in.Operation("BtnScore", [this] { BtnScore(); });
}

}  // namespace game
