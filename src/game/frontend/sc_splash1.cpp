#include "game/frontend/sc_splash1.h"

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/platform/screen.h"
#include "game/rules/player_settings.h"

namespace game {

void Sc_Splash1::Awake() {
    // A player who chose to play in a window keeps it, at the size he left it; otherwise the
    // opening goes full screen as it always has.
    if (auto* screen = engine().GetScreen()) {
        if (SavedFullScreen(Prefs()))
            screen->SetResolution(1920, 1080, true);
        else
            screen->SetFullScreen(false);
    }
    m_presses = engine().Input().AnyPresses();
    StartCoroutine(IE_LOAD1());
    StartCoroutine(IE_LOAD());
}

engine::Sequence Sc_Splash1::IE_LOAD1() {
    co_await engine::WaitForSeconds{0.2f};
    if (_Act) _Act->SetActive(true);
}

engine::Sequence Sc_Splash1::IE_LOAD() {
    co_await engine::WaitForSeconds{2.5f};
    Skip();
}

void Sc_Splash1::Skip() {
    if (m_leaving) return;
    m_leaving = true;
    LoadScene("SceneSplash");
}

void Sc_Splash1::Update() {
    // Players tap through a studio mark they have seen before; nobody should have to wait for it.
    if (engine().Input().AnyPresses() != m_presses) Skip();
}

void Sc_Splash1::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_Act", _Act);
    in.Operation("Skip", [this] { Skip(); });
}

}  // namespace game
