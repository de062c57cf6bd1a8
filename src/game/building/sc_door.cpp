/*
 * Swings an entry door's leaf between two fixed poses and marks the door once a visit is over.
 * SetStart opens it with a sound and SetEnd closes it silently. SetEnd2 also clears the open flag
 * and starts IE_END, which changes the sprites after a delay.
 */
#include "game/building/sc_door.h"

#include "engine/data/published.h"
#include "engine/render/sprite_renderer.h"
#include "game/services/sc_audio_manager.h"

namespace game {

void Sc_Door::SetStart() {
    if (!door) return;
    // Heard each time it swings open: as the agent goes in and as he comes out.
    if (Sc_AudioManager* audio = Sc_AudioManager::instance) audio->PlayDoor();
    engine::Transform& leaf = door->transform();
    // Both poses are absolute, so repeating a call doesn't move the leaf further.
    leaf.SetLocalPosition({posXdoor, leaf.LocalPosition().y, 0});
    leaf.SetLocalEulerAngles({0, kOpenAngle, 0});
}

void Sc_Door::SetEnd() {
    if (!door) return;
    engine::Transform& leaf = door->transform();
    leaf.SetLocalPosition({0, leaf.LocalPosition().y, 0});
    leaf.SetLocalEulerAngles({0, 0, 0});
}

// Returns before the sprites change; without a leaf, everything but the closing still happens.
void Sc_Door::SetEnd2() {
    open = false;
    SetEnd();
    if (_anim) _anim->SetActive(true);
    StartCoroutine(IE_END());
}

engine::Sequence Sc_Door::IE_END() {
    co_await engine::WaitForSeconds{kVisitedDelay};
    // Sprites are matched by index, so sprDoors needs an entry for each renderer set in doors.
    for (std::size_t i = 0; i < doors.size(); ++i)
        if (doors[i]) doors[i]->SetSprite(sprDoors[i]);
    if (_anim) _anim->SetActive(false);
}

void Sc_Door::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("_Dir", _Dir);
    in.Ref("_anim", _anim);
    in.Ref("door", door);
    in.Field("posXdoor", posXdoor);
    in.RefList("doors", doors);
    in.Field("sprDoors", sprDoors);
    in.Field("posOn", posOn);
    in.Field("posLeft", posLeft);
    in.Field("open", open);
    if (door) in.Value("doorX", door->transform().LocalPosition().x);
    in.Operation("SetStart", [this] { SetStart(); });
    in.Operation("SetEnd", [this] { SetEnd(); });
    in.Operation("SetEnd2", [this] { SetEnd2(); });
}

}  // namespace game
