#pragma once
/// The clock the game reads. Scaled time stops while the time scale is 0 (pause), which also holds
/// every timed wait and every physics step.

#include <cstdint>

namespace engine {

class GameTime {
public:
    static constexpr float kFixedStep = 0.02f;

    /// Scaled seconds since the engine started.
    double time() const { return m_time; }
    /// Scaled length of this frame; inside a physics-step handler, the physics step length.
    float deltaTime() const { return m_inFixedStep ? kFixedStep : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float fixedDeltaTime() const { return kFixedStep; }
    float timeScale() const { return m_timeScale; }
    uint64_t frameCount() const { return m_frameCount; }
    /// Unscaled seconds since the engine started.
    double realtimeSinceStartup() const { return m_realtime; }
    bool inFixedStep() const { return m_inFixedStep; }

    void SetTimeScale(float s) { m_timeScale = s < 0 ? 0 : s; }

private:
    friend class Engine;
    double m_time = 0;
    double m_realtime = 0;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_timeScale = 1;
    uint64_t m_frameCount = 0;
    bool m_inFixedStep = false;
};

}  // namespace engine
