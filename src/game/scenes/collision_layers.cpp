#include "game/scenes/collision_layers.h"

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"

namespace game {

void SetUpCollisionLayers(engine::PhysicsWorld2D& physics) {
    // A wall he pressed against would hold him walking on the spot; his walk bound stops him instead.
    physics.SetLayerCollision(engine::Layer::Player, engine::Layer::Wall, false);
}

}  // namespace game
