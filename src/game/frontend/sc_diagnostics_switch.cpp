/*
 * Flips the saved diagnostics setting on a press and shows it as ON or OFF; the label is read back
 * from the store each time, so it follows the saved value.
 */
#include "game/frontend/sc_diagnostics_switch.h"

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/ui/text.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_audio_manager.h"

namespace game {

void Sc_DiagnosticsSwitch::Start() {
    ShowState();
}

void Sc_DiagnosticsSwitch::BtnDiagnostics() {
    if (auto* audio = FindObjectOfType<Sc_AudioManager>()) audio->PlayClick();
    // Any value above 0 counts as on, so a stored 2 goes to 0.
    Prefs().SetInt(keys::kDiagnostics, Prefs().GetInt(keys::kDiagnostics) > 0 ? 0 : 1);
    ShowState();
}

void Sc_DiagnosticsSwitch::ShowState() {
    if (txState) txState->SetText(Prefs().GetInt(keys::kDiagnostics) > 0 ? "ON" : "OFF");
}

void Sc_DiagnosticsSwitch::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("txState", txState);
    in.Operation("BtnDiagnostics", [this] { BtnDiagnostics(); });
}

}  // namespace game
