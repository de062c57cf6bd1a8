/*
 * Runs a charge from arming to blast. SetDynamite starts two sequences side by side: IE_Sound2
 * plays the warnings, while IE_Sound carries the floor number through the countdown to Explode,
 * which does the damage and destroys the charge. Each sequence counts down its own field, and
 * nothing here refills either one.
 */
#include "game/building/sc_dynamite.h"

#include "engine/anim/keyframe_animator.h"
#include "engine/data/published.h"
#include "engine/engine.h"
#include "game/building/building_agent.h"
#include "game/building/enemy_spawner.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_light.h"
#include "game/services/sc_audio_manager.h"
#include "game/services/hit_feedback.h"

namespace game {

void Sc_Dynamite::SetDynamite(int f) {
    _audio = FindObjectOfType<Sc_AudioManager>();
    if (_dynamite)
        if (auto* blink = _dynamite->GetComponent<engine::KeyframeAnimator>()) blink->Play();
    ShowAnim();
    StartCoroutine(IE_Sound(0.3f, f));
    StartCoroutine(IE_Sound2(0.6f));
}

void Sc_Dynamite::ShowAnim() {
    if (auto* blink = GetComponent<engine::KeyframeAnimator>()) blink->Play();
}

// With `t` = 0.6 and `counter2` = 3 the warnings sound 0.6, 1.9 and 3.2 s after arming.
engine::Sequence Sc_Dynamite::IE_Sound2(float t) {
    // Armed twice, two of these share the one count, so the warnings run out sooner.
    for (float wait = t;; wait = 1.3f) {
        co_await engine::WaitForSeconds{wait};
        if (_audio) _audio->PlayDynamite();
        if (--counter2 < 1) break;
    }
}

// With `t` = 0.3 and `counter` = 3 the waits are 0.3, 1.8 and 1.8 s, so the count reaches 0 and
// the charge explodes at 3.9 s.
engine::Sequence Sc_Dynamite::IE_Sound(float t, int f) {
    for (float wait = t;; wait = 1.8f) {
        co_await engine::WaitForSeconds{wait};
        if (--counter < 1) break;
    }
    Explode(f);
}

void Sc_Dynamite::Explode(int f) {
    if (_audio) {
        _audio->PlayDynamiteBomb();
        _audio->PlayDynamiteBomb();
    }
    if (_Fire) {
        Destroy(Instantiate(*_Fire, transform().Position()), kEffectLife);
        // The bundle's own spot gets the second blast; a charge drawn without one has just the first.
        if (_dynamite) Destroy(Instantiate(*_Fire, _dynamite->transform().Position()), kEffectLife);
    }
    Print("Boooom");
    feedback::Explosion(gameObject().world());
    // The argument picks which child of the light's pair is shown as fallen, 0 for left and 1 for
    // right.
    if (_LightLeft)
        if (auto* light = _LightLeft->GetComponent<Sc_Light>()) light->KnockDown(0);
    if (_LightRight)
        if (auto* light = _LightRight->GetComponent<Sc_Light>()) light->KnockDown(1);
    if (_audio) _audio->PlayLight();
    // `f` was fixed at arming, so an agent who has since moved to another floor is spared.
    if (_Player && f == _Player->Floor()) _Player->DeatchDynamite();
    if (_enemyManager) _enemyManager->BlastFloor(f);
    Destroy(gameObject());
}

void Sc_Dynamite::OnDestroy() {
    // Arriving on this floor again must find the charge gone, not reach for it.
    if (auto* manager = FindObjectOfType<Sc_DynamiteManager>()) manager->Forget(*this);
}

// A light being destroyed calls this on every charge it finds, so a light that is not one of this
// charge's two changes nothing.
void Sc_Dynamite::Forget(const engine::GameObject& light) {
    if (_LightLeft == &light) _LightLeft = nullptr;
    if (_LightRight == &light) _LightRight = nullptr;
}

void Sc_Dynamite::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_dynamite", _dynamite);
    in.Template("_Fire", _Fire);
    in.Ref("_audio", _audio);
    in.Ref("_LightLeft", _LightLeft);
    in.Ref("_LightRight", _LightRight);
    in.Ref("_enemyManager", _enemyManager);
    in.Ref("_Player", _Player);
    in.Field("counter", counter);
    in.Field("counter2", counter2);
}

}  // namespace game
