#pragma once
/// The simulated mobile advertising service.

namespace engine {

class Engine;

class AdService {
public:
    explicit AdService(Engine& engine);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    /// Advances loads and a video in front by real (unscaled) time and delivers due events.
    void Tick(double unscaledDt);

private:
    Engine& m_engine;
};

}  // namespace engine
