#include "game/building/sc_light.h"

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "game/building/sc_dynamite.h"
#include "game/services/sc_audio_manager.h"

namespace game {

bool Sc_Light::Hanging() const {
    const auto* rb = GetComponent<engine::Rigidbody2D>();
    return rb && rb->BodyType() == engine::BodyType2D::Static;
}

void Sc_Light::SetStart() {
    StartCoroutine(IE_REMOVE());
}

engine::Sequence Sc_Light::IE_REMOVE() {
    co_await engine::WaitForSeconds{kRemoveAfter};
    Destroy(gameObject());
}

void Sc_Light::Fall(int child) {
    if (auto* rb = GetComponent<engine::Rigidbody2D>()) rb->SetBodyType(engine::BodyType2D::Dynamic);
    if (engine::Transform* pair = transform().Parent())
        if (engine::Transform* fallen = pair->GetChild(child)) fallen->gameObject().SetActive(true);
    SetStart();
}

bool Sc_Light::Shot() {
    if (!Hanging()) return false;
    Fall(gameObject().CompareTag("LightR") ? 1 : 0);
    if (auto* audio = FindObjectOfType<Sc_AudioManager>()) audio->PlayLight();
    return true;
}

void Sc_Light::KnockDown(int child) {
    Fall(child);
}

void Sc_Light::OnDestroy() {
    // A charge still waiting to go off must not reach for a light that is gone. When the whole
    // scene goes, its charges go with it, and asking every charge for each of a tower's lights
    // made taking a tower down slow.
    if (gameObject().world().ClearingScene()) return;
    for (Sc_Dynamite* charge : gameObject().world().FindObjectsOfType<Sc_Dynamite>())
        charge->Forget(gameObject());
}

void Sc_Light::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    if (in.WantsFields()) in.Value("hanging", Hanging());
    in.Operation("Shot", [this] { Shot(); });
}

}  // namespace game
