#pragma once
/// The 2D physics world of the current scene objects.

namespace engine {

class Engine;

class PhysicsWorld2D {
public:
    explicit PhysicsWorld2D(Engine& engine);
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// One physics step of `dt` seconds.
    void Step(float dt);

private:
    Engine& m_engine;
};

}  // namespace engine
