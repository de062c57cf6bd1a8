/*
 * Joins an in-memory flag, false at start, with the saved switch; clearing the flag leaves the
 * saved switch alone.
 */
#include "game/rules/diagnostics.h"

#include "engine/data/settings_store.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {
bool g_thisRun = false;
}  // namespace

void ShowDiagnosticsThisRun(bool on) {
    g_thisRun = on;
}

bool DiagnosticsShown(const engine::SettingsStore& prefs) {
    return g_thisRun || prefs.GetInt(keys::kDiagnostics) > 0;
}

}  // namespace game
