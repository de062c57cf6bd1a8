#pragma once
/// One ceiling light of a pair. It hangs on a static rigid body; shot by the agent or shaken loose by
/// a blast the body turns dynamic, so it drops, the pair's matching "fallen" picture is shown (child 0
/// of the pair for the left light, tag "LightL"; child 1 for the right, "LightR") and the light is
/// removed 1.5 s later.
///
/// Ownership: the light's own object, body and pair; nothing is owned. Callbacks: the agent's bullet
/// calls Shot on contact, an exploding charge calls KnockDown; both on the frame loop. When it goes,
/// the charges that would bring it down forget it.

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace game {

class Sc_Light : public engine::Component {
public:
    /// Seconds between being knocked down and being removed.
    static constexpr float kRemoveAfter = 1.5f;

    Sc_Light() = default;

    /// The light has been knocked down: it removes itself after 1.5 s.
    void SetStart();
    /// A bullet of the agent touched it. Only a hanging light falls (and clicks); one already falling
    /// is left alone. True when it fell now. The bullet is spent either way.
    bool Shot();
    /// A blast brings it down whatever it is doing; `child` is the pair's picture to show.
    void KnockDown(int child);
    /// Hanging still: its body is static.
    bool Hanging() const;

    void OnDestroy() override;
    void Inspect(engine::Inspector& in) override;

    engine::Sequence IE_REMOVE();

private:
    void Fall(int child);
};

}  // namespace game
