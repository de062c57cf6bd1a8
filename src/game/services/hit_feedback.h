#pragma once
// What the player sees when a shot lands, a charge goes off or points are scored: a white flash
// on the one hit, a shake of the picture, the points rising from where they were won. All of it
// is drawn only — it changes no timing, no position and no random draw, and creates no object
// (the score texts live in slots of a component on the camera's object), so a recording replays to
// the same state hash with it on or off.

#include "engine/math.h"

namespace engine {
class SkeletonAnimation;
class World;
}  // namespace engine

namespace game::feedback {

/// On by default; off, none of the calls below draws anything.
bool Enabled();
void SetEnabled(bool on);

/// A bullet landed on the figure (a gunman, the boss, the agent, his shield).
void Hit(engine::SkeletonAnimation* skeleton);
/// The charge went off.
void Explosion(engine::World& world);
/// The agent was killed.
void AgentDeath(engine::World& world);
/// "+points" rising from `at`.
void Score(engine::World& world, int points, engine::Vector3 at);

}  // namespace game::feedback
