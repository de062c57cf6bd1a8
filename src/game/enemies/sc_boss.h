#pragma once
/// The level's boss, as far as the enemy manager needs him: the side he walks in towards and the
/// call that starts his entrance. His fight, health and death belong to this class too and are
/// added with them; until then the entrance leaves him standing where the manager put him.
///
/// Ownership: lives on the boss's scene object, which the manager switches on when it brings him in.
/// Callbacks: WalkStart is called by the enemy manager right after switching him on, before his Start.

#include <string>

#include "engine/component.h"

namespace game {

class Sc_Boss : public engine::Component {
public:
    Sc_Boss() = default;

    /// Side of the agent, "Left" or "Right"; the manager sets it before the entrance.
    std::string _Dir = "";

    /// Starts the entrance from side `side` ("Left" or "Right").
    void WalkStart(std::string side);

    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
