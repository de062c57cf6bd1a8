#pragma once
/// The bot's picture of one tower, read from the level's own objects once the scene has started:
/// the walkable stretches of every floor (found by probing the ground, as the agent's feet would),
/// the staircases, the elevators with the floors they serve and the entry doors. A small route
/// search over it says which way leads from where the agent stands to a floor or a door.
///
/// Ownership: the pointers are the scene's components, valid while the scene lives; the map is
/// rebuilt for every level scene. Nothing here writes the game; the search allocates nothing once
/// the map is built.

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

namespace game {
class Sc_Door;
class Sc_Dynamite;
class Sc_DynamiteManager;
class Sc_Elevator;
class Sc_Player;
}  // namespace game

namespace game::autoplay {

/// One walkable stretch of a floor, [left, right] in x.
struct Stretch {
    int floor = 0;
    float left = 0, right = 0;
};

struct MapElevator {
    Sc_Elevator* elevator = nullptr;
    float x = 0;
    /// The floor of stop 0; stop i serves floor firstFloor + i.
    int firstFloor = 0;
};

struct MapStair {
    int upperFloor = 0;  // the lower end stands on upperFloor + 1
    float upperX = 0, lowerX = 0;
    int upperStretch = -1, lowerStretch = -1;
};

struct MapDoor {
    Sc_Door* door = nullptr;
    int floor = 0;
    float x = 0;
    int stretch = -1;
};

/// One move of a route.
struct Leg {
    enum class Kind : uint8_t { None, Walk, StairDown, StairUp, Ride } kind = Kind::None;
    int to = -1;        // the stretch this leg ends on
    int elevator = -1;  // Ride: index into Elevators()
    int floor = 0;      // Ride: the floor to leave the cabin at
    float x = 0;        // Walk: where to stand; stairs: the end's x; Ride: the shaft's x
};

class TowerMap {
public:
    /// Reads the scene. False while it is not ready (no agent yet, or his floor table is empty).
    bool Build(engine::Engine& e, Sc_Player& player);
    /// The agent's walking speed, units a second, as his own data gives it.
    float WalkSpeed() const { return m_walkSpeed; }

    const std::vector<Stretch>& Stretches() const { return m_stretches; }
    const std::vector<MapElevator>& Elevators() const { return m_elevators; }
    const std::vector<MapDoor>& Doors() const { return m_doors; }
    const std::vector<MapStair>& Stairs() const { return m_stairs; }

    /// The stretch of `floor` holding x (or the nearest one within `slack`), else -1.
    int StretchAt(int floor, float x, float slack = 0.3f) const;
    /// The floor a stop of an elevator serves.
    int StopFloor(const MapElevator& m, int stop) const { return m.firstFloor + stop; }
    /// Which elevator a cabin belongs to, -1 for none.
    int ElevatorIndex(const Sc_Elevator* e) const;
    /// The height of floor k as the agent's table has it.
    float FloorY(int k) const;

    /// Floors where a charge still waits; a route never ends a ride or a walk on them.
    void SetDangerFloors(const Sc_DynamiteManager* dynamite);
    bool Dangerous(int floor) const;

    /// The cheapest route from stretch `from` (or from the cabin of elevator `riding`, when it is
    /// 0 or more, at floor `ridingFloor`) to a stretch for which `goal[stretch]` is set. Returns
    /// its first leg, or a leg of kind None when no route exists. `cost` is its length in seconds.
    Leg FirstLeg(int from, int riding, int ridingFloor, const std::vector<uint8_t>& goal, float& cost);
    /// Where he stands on `from`, for the first walk's cost.
    void SetStartX(float x) { m_startX = x; }

private:
    void ProbeFloors(engine::Engine& e, const Sc_Player& player);
    /// The stretch that ends at the shaft of `m` on `floor`, on the `left` side, or -1.
    int ShaftSide(const MapElevator& m, int floor, bool left) const;

    std::vector<Stretch> m_stretches;
    std::vector<std::vector<int>> m_byFloor;  // stretch indices per floor
    std::vector<MapElevator> m_elevators;
    std::vector<MapStair> m_stairs;
    std::vector<MapDoor> m_doors;
    std::vector<float> m_floorY;
    std::vector<const Sc_Dynamite*> m_charges;
    std::vector<int> m_chargeFloors;
    const Sc_DynamiteManager* m_dynamite = nullptr;
    // The search's own storage, sized once.
    float m_walkSpeed = 1;
    std::vector<float> m_dist;
    std::vector<int> m_prev;
    std::vector<Leg> m_via;
    std::vector<uint8_t> m_done;
    std::vector<float> m_arrivalX;
    float m_startX = 0;
};

}  // namespace game::autoplay
