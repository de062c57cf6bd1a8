#include "game/player/sc_camera.h"

#include "engine/data/published.h"

namespace game {

void Sc_Camera::FixedUpdate() {
    if (allowEndFloor) {
        // Repeated every step on purpose, so a later change of the second bound still takes effect.
        smothSp = kEndFloorSmoothing;
        endFloor = endFloor2;
    }
    if (!target) return;
    const engine::Vector3 followed = target->Position();
    const engine::Vector3 desired = engine::Vector3{0, followed.y, followed.z} + offset;
    const engine::Vector3 next = engine::Vector3::Lerp(transform().Position(), desired, smothSp);
    // Strictly above the bound follows; level with it or lower rests on it.
    transform().SetPosition(next.y > endFloor ? next : engine::Vector3{next.x, endFloor, next.z});
}

void Sc_Camera::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("allowEndFloor", allowEndFloor);
    in.Ref("target", target);
    in.Field("smothSp", smothSp);
    in.Field("offset", offset);
    in.Field("endFloor", endFloor);
    in.Field("endFloor2", endFloor2);
}

}  // namespace game
