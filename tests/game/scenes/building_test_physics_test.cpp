// A whole level at play: the physics step looks only at the colliders something touched, and no
// change the game makes to any collider slips past it.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace {

TEST(BuildingTestPhysics, EveryColliderChangeReachesTheStepAndQuietOnesAreSkipped) {
    engine::Engine e(testing_support::QuietConfig());
    game::RegisterScenes(e);
    e.Scenes().LoadScene("BuildingTest");
    int firstUnnoticed = -1;
    long touched = 0;
    constexpr int kFrames = 2400;  // the opening walk, then the start elevator's round trip
    for (int i = 0; i < kFrames; ++i) {
        e.RunFrame(1.0 / 60.0);
        if (firstUnnoticed < 0 && e.Physics().UnnoticedChanges() != 0) firstUnnoticed = i;
        touched += e.Physics().TouchedCount();
    }
    EXPECT_EQ(firstUnnoticed, -1) << "a collider changed unnoticed in frame " << firstUnnoticed;
    // The agent, his probes and the moving cabins, not the building.
    EXPECT_LT(touched / kFrames, e.Physics().ColliderCount() / 4);
}

}  // namespace
