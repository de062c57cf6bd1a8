#pragma once
/// Which physics layers meet in every scene of the game.

namespace engine {
class PhysicsWorld2D;
}

namespace game {

/// The agent's solid boxes meet ground and cabins, and his zones; the outer walls ("WallBullet")
/// are there to stop bullets, so the agent and the walls never meet.
void SetUpCollisionLayers(engine::PhysicsWorld2D& physics);

}  // namespace game
