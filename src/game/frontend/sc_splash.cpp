/*
 * Prepares the saved settings and then waits for six seconds or a press, both of which end in
 * Skip, the single way on to the menu.
 */
#include "game/frontend/sc_splash.h"

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "game/rules/saved_keys.h"

namespace game {

void Sc_Splash::FirstRunSetUp(engine::SettingsStore& store) {
    if (store.GetInt(keys::kUpdate) > 0) return;
    // The wipe must come first, or it would take the values written below with it.
    store.DeleteAll();
    store.SetString(keys::kName, "Player");
    store.SetInt(keys::kCountName, 1);
    // The slot number is read back rather than assumed, as every later registration does.
    store.SetString(keys::kN + std::to_string(store.GetInt(keys::kCountName)), "Player");
    store.SetInt(keys::kNPlayer, 1);
    store.SetInt(keys::kUpdate, 1);
    store.SetInt(keys::kMusic, 0);
    store.SetInt(keys::kSFX, 0);
    store.SetInt(keys::kStage, 1);
}

void Sc_Splash::Awake() {
    FirstRunSetUp(Prefs());
    // The press count is taken as a baseline, so only presses made after this point skip the
    // screen.
    m_presses = engine().Input().AnyPresses();
    StartCoroutine(IE_LOAD());
}

engine::Sequence Sc_Splash::IE_LOAD() {
    co_await engine::WaitForSeconds{6.0f};
    Skip();
}

void Sc_Splash::Skip() {
    // The timer and a press can both arrive here; the flag lets the hand-over run once.
    if (m_leaving) return;
    m_leaving = true;
    Prefs().SetInt(keys::kLose, 1);
    Prefs().SetInt(keys::kScore, 0);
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
