#pragma once
/// The level's dynamite charges: when the agent reaches a floor it is asked whether a charge waits
/// there and, if so, sets it off a few seconds later.
///
/// Ownership: the charges are scene objects of the level, not owned. Callbacks: the agent calls
/// CheckFloor from his every-frame handler on every change of floor.

#include "engine/component.h"

namespace game {

class Sc_DynamiteManager : public engine::Component {
public:
    Sc_DynamiteManager() = default;

    /// The agent has arrived on floor `f` (his own floor number).
    void CheckFloor(int f);
};

}  // namespace game
