#pragma once
/// What the fixtures, the agent and the enemies tell the level's referee, and the three switches
/// they read back from it. The game manager implements it; the level builder hands it to every
/// component that reports, so none of them needs the game manager's own header.
///
/// Callers: the elevators read PlayMoves every frame; the agent reports doors, money, gadgets, his
/// deaths and the win; enemies and the boss report score, money, the gunmen shot and the boss's death.
/// Everything runs on the frame loop's thread, and a call may start the referee's timed sequences.

#include "engine/math.h"

namespace game {

class LevelReferee {
public:
    /// False while play is held: the start panel, a pause, a death being handled, the win.
    virtual bool PlayMoves() const = 0;
    /// True from the agent's death until he is back or the game is over.
    virtual bool DeathUnderWay() const = 0;
    /// True once no more gunmen may be sent.
    virtual bool SpawningEnded() const = 0;

    virtual void AddScore(int n) = 0;
    virtual void AddMoney(int n) = 0;
    /// A money pick-up dropped at `pos`.
    virtual void CreateMoney(engine::Vector2 pos) = 0;
    /// One entry door visited.
    virtual void CheckDoor() = 0;
    /// The agent has died (a bullet, a fall, a cabin, the dynamite).
    virtual void Death() = 0;
    /// The boss is dead: the way down may open.
    virtual void ShowEndFloor() = 0;
    /// A shield charge or an invisibility use was spent: the gadget icons are out of date.
    virtual void MakeGmGadget(int n) = 0;
    /// The agent sits in the car: the level is won.
    virtual void Win() = 0;
    /// A gunman went down to one of the agent's shots (counted for the level's results).
    virtual void GunmanShot() = 0;

protected:
    ~LevelReferee() = default;
};

}  // namespace game
