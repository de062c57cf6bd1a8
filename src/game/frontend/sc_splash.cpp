/*
 * Prepares the saved settings on a first run, then opens the menu after six seconds or on a press,
 * whichever comes first.
 */
#include "game/frontend/sc_splash.h"

#include "engine/engine.h"
#include "engine/published.h"
#include "engine/settings_store.h"

namespace game {

void Sc_Splash::FirstRunSetUp(engine::SettingsStore& store) {
    // "Update" is set below, after the wipe, so later starts return here and keep names and
    // scores.
    if (store.GetInt("Update") > 0) return;
    store.DeleteAll();
    store.SetString("Name", "Player");
    store.SetInt("CountName", 1);
    // The slot number is read back rather than assumed, as every later registration does.
    store.SetString("N" + std::to_string(store.GetInt("CountName")), "Player");
    // Marks "Player" as known, so RegisterName selects it instead of adding a second slot.
    store.SetInt("NPlayer", 1);
    store.SetInt("Update", 1);
    store.SetInt("Music", 0);
    store.SetInt("SFX", 0);
    store.SetInt("Stage", 1);
}

void Sc_Splash::Awake() {
    FirstRunSetUp(Prefs());
    // Presses counted before the splash must not skip it.
    m_presses = engine().Input().AnyPresses();
    StartCoroutine(IE_LOAD());
}

engine::Sequence Sc_Splash::IE_LOAD() {
    co_await engine::WaitForSeconds{6.0f};
    Skip();
}

void Sc_Splash::Skip() {
    // The timer still runs after a press; this stops a second load.
    if (m_leaving) return;
    m_leaving = true;
    Prefs().SetInt("Lose", 1);
    Prefs().SetInt("Score", 0);
    LoadScene("SceneMenu");
}

void Sc_Splash::Update() {
    if (engine().Input().AnyPresses() != m_presses) Skip();
}

void Sc_Splash::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.RefList("_Act", _Act);
    in.Operation("Skip", [this] { Skip(); });
}

}  // namespace game
