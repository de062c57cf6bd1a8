// The layer pairs every scene of the game is built with.

#include "game/scenes/collision_layers.h"

#include <gtest/gtest.h>

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace {

using engine::Layer;

TEST(CollisionLayers, TheAgentMeetsGroundCabinsAndZonesButNotTheWallsThatStopBullets) {
    testing_support::EngineFixture f;
    // No scene is loaded in this test, so the layer pairs have to be in place by the time
    // RegisterScenes returns.
    game::RegisterScenes(f.e);
    const engine::PhysicsWorld2D& physics = f.e.Physics();
    // One Wall layer serves two purposes: it is switched off against Player and left on against
    // Bullet, so each pair is checked separately.
    EXPECT_FALSE(physics.LayersCollide(Layer::Player, Layer::Wall));
    EXPECT_TRUE(physics.LayersCollide(Layer::Bullet, Layer::Wall));
    for (int layer : {Layer::Ground, Layer::Elevator, Layer::StairUp, Layer::StairDown, Layer::EntryDoor,
                      Layer::ElevatorJump, Layer::Bullet, Layer::Money, Layer::Enemy})
        EXPECT_TRUE(physics.LayersCollide(Layer::Player, layer)) << engine::LayerToName(layer);
}

}  // namespace
