// Invisibility: one use from the stock fades the agent to 40 % for nine seconds; enemy and boss
// bullets pass him and the gunmen hold their fire while `Invisible` is set.
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/building/level_referee.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {
constexpr float kFadeStep = 0.04f;
constexpr float kFaintest = 0.4f;
constexpr float kHidden = 9.0f;
}  // namespace

void Sc_Player::BtnInvisible() {
    engine::SettingsStore& prefs = Prefs();
    const int stock = prefs.GetInt(keys::kInvisible);
    if (stock <= 0) return;
    prefs.SetInt(keys::kInvisible, stock - 1);
    if (_manager) _manager->MakeGmGadget(0);
    if (gmInvisible) gmInvisible->SetActive(false);
    _State = ItemState::Invisible;
    co.a = 1;
    Invisible = true;
    StartCoroutine(IE_AddAlpha());
}

engine::Sequence Sc_Player::IE_AddAlpha() {
    co_await engine::WaitForFixedUpdate{};
    co.a -= kFadeStep;
    if (skA) skA->SetTint(co);
    // In single precision the 15th step lands just below 0.4, which ends the fade.
    if (co.a > kFaintest)
        StartCoroutine(IE_AddAlpha());
    else
        StartCoroutine(IE_EndInvisible());
}

engine::Sequence Sc_Player::IE_EndInvisible() {
    co_await engine::WaitForSeconds{kHidden};
    StartCoroutine(IE_AddAlpha2());
}

engine::Sequence Sc_Player::IE_AddAlpha2() {
    co_await engine::WaitForFixedUpdate{};
    co.a += kFadeStep;
    if (skA) skA->SetTint(co);
    if (co.a < 1) {
        StartCoroutine(IE_AddAlpha2());
        co_return;
    }
    co.a = 1;
    if (skA) skA->SetTint(co);
    // Bullets pass him until this very step, even while he is nearly solid again.
    Invisible = false;
    if (gmInvisible && Prefs().GetInt(keys::kInvisible) > 0) gmInvisible->SetActive(true);
}

}  // namespace game
