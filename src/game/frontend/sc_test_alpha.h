#pragma once
/// Keeps the skeleton-animated figure on its own object translucent: alpha 0.2 from the start, and
/// the tint applied again every frame so a change of `co` (by an animation or the scene) shows.

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class Sc_TestAlpha : public engine::Component {
public:
    /// Found on the component's own object when it starts; not owned.
    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    engine::Color co{1, 1, 1, 1};

    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
