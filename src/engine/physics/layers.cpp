/*
 * Turns layer names into numbers and back through one table, where a name's position is its layer
 * number, and combines lists of names into one mask.
 */
#include "engine/physics/layers.h"

namespace engine {

namespace {
// Indexed by layer number; must follow the numbers in Layer.
constexpr std::string_view kNames[] = {"Default",   "Ground",       "Elevator", "StairUp", "StairDown",
                                       "EntryDoor", "ElevatorJump", "Player",   "Enemy",   "Bullet",
                                       "Light",     "Money",        "Wall"};
constexpr int kNamed = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
// Checks the count alone, 13 names for Wall = 12; two swapped names would still compile.
static_assert(kNamed == Layer::Wall + 1);
}  // namespace

int NameToLayer(std::string_view name) {
    for (int i = 0; i < kNamed; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string_view LayerToName(int layer) {
    // A number outside the table, such as -1 or 13, gives an empty view.
    return layer >= 0 && layer < kNamed ? kNames[layer] : std::string_view{};
}

uint32_t LayerMaskFromNames(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) mask |= LayerMask(NameToLayer(n));
    return mask;
}

}  // namespace engine
