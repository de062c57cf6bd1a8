#pragma once
/// Routes pointer presses to on-screen controls.

namespace engine {

class Engine;

class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

private:
    Engine& m_engine;
};

}  // namespace engine
