#pragma once
/// Whether the diagnostic read-out is drawn over the play field. The read-out is written every
/// frame either way; only its drawing is switched, so a run plays alike with it shown or hidden.
/// It is shown by the saved switch (keys::kDiagnostics, on the menu's Settings panel) or, for one
/// run, by the command line.

namespace engine {
class SettingsStore;
}

namespace game {

/// The command line's --diagnostics: shown for the rest of this run, whatever the saved switch says.
void ShowDiagnosticsThisRun(bool on);
bool DiagnosticsShown(const engine::SettingsStore& prefs);

}  // namespace game
