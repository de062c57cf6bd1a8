/*
 * Overwrites only the alpha of the configured colour at start, keeping its red, green and blue,
 * then hands the whole colour to the skeleton each frame if one was found.
 */
#include "game/frontend/sc_test_alpha.h"

#include "engine/data/published.h"
#include "engine/skeleton/skeleton_animation.h"

namespace game {

void Sc_TestAlpha::Start() {
    co.a = 0.2f;
    skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
    if (skeletonAnimation) skeletonAnimation->SetTint(co);
}

void Sc_TestAlpha::Update() {
    if (skeletonAnimation) skeletonAnimation->SetTint(co);
}

void Sc_TestAlpha::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("skeletonAnimation", skeletonAnimation);
    in.Field("co", co);
}

}  // namespace game
