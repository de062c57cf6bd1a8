#pragma once
/// One ceiling light of a pair. It hangs on a static rigid body; whoever knocks it down (the agent's
/// bullet, a blast) makes the body dynamic, shows the pair's patch for this side and calls SetStart,
/// and the light goes 1.5 s later.
///
/// Ownership: the light is a child of its pair's object; the pair's children 0 and 1 are what a
/// fallen left and right light leave behind. SetStart may be called again on a falling light: the
/// first removal wins. Runs on the frame loop.

#include "engine/component.h"
#include "engine/sequence.h"

namespace game {

class Sc_Light : public engine::Component {
public:
    /// The light has been knocked down: it removes itself 1.5 s later.
    void SetStart();
    engine::Sequence IE_REMOVE();

    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
