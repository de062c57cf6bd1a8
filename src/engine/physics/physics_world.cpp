#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld2D::PhysicsWorld2D(Engine& engine) : m_engine(engine) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::Step(float) { (void)m_engine; }

}  // namespace engine
