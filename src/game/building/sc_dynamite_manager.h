#pragma once
/// The level's dynamite charges, by floor: when the agent reaches a floor, every charge listed for it
/// is armed a second later, if it is still there.
///
/// Ownership: the charges are scene objects of the level, not owned; a charge that goes off leaves
/// its entry empty. Callbacks: the agent calls CheckFloor from his every-frame handler on every change
/// of floor.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace game {

class Sc_Dynamite;

class Sc_DynamiteManager : public engine::Component {
public:
    /// Seconds between the agent's arrival and the arming.
    static constexpr float kArmDelay = 1.0f;

    Sc_DynamiteManager() = default;

    // --- Fields, in the order the level data lists them (parallel arrays) -----------------------
    /// For each charge, its floor, counted as the agent counts his.
    std::vector<int> _Floors;
    std::vector<Sc_Dynamite*> _dynamites;

    void Inspect(engine::Inspector& in) override;

    /// The agent has arrived on floor `f` (his own floor number).
    void CheckFloor(int f);
    /// `charge` has gone off and is going away.
    void Forget(const Sc_Dynamite& charge);

    engine::Sequence IE_Delay(int n, int f);
};

}  // namespace game
