#pragma once
/// The agent as the building's fixtures see him: which floor he is on, the elevator handing him
/// over at the street, and a charge going off on his floor. Sc_Player implements it; the level
/// builder hands it to the elevators and the charges.
///
/// Calls come from the fixtures' Update and timed sequences, on the frame loop's thread.

namespace game {

class BuildingAgent {
public:
    /// The floor he counts himself on (0 the roof).
    virtual int Floor() const = 0;
    /// A halted elevator at its lowest stop, with him aboard: he walks to the car.
    virtual void ReachGround() = 0;
    /// A charge went off on his floor; on the stairs or inside a door he is spared.
    virtual void DeatchDynamite() = 0;

protected:
    ~BuildingAgent() = default;
};

}  // namespace game
