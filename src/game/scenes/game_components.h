#pragma once
/// The game's component classes by name, so prefabs and level files can put them on objects.

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
