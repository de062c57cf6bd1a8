#pragma once
/// An on-screen control bound by name to an operation of some component (for example "BtnPause" of
/// the game manager). The scene data makes the binding; pressing calls the operation at once.

#include <string>

#include "engine/component.h"

namespace engine {

class Button : public Component {
public:
    Button() = default;
    Button(Component* target, std::string operation) : m_target(target), m_operation(std::move(operation)) {}

    void Bind(Component* target, std::string operation) {
        m_target = target;
        m_operation = std::move(operation);
    }
    const std::string& OperationName() const { return m_operation; }
    Component* Target() const { return m_target; }

    /// Whether the control takes presses at all (a greyed-out control does not).
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }

    /// Presses the control if it is active, enabled and interactable; false otherwise, or when the
    /// target has no such operation (a defect of the scene data, logged).
    bool Click();

    void Inspect(Inspector& in) override;

private:
    Component* m_target = nullptr;
    std::string m_operation;
    bool m_interactable = true;
};

}  // namespace engine
