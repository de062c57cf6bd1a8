#pragma once
/// An on-screen control bound by name to an operation of some component (for example "BtnPause" of
/// the game manager). The scene data makes the binding; pressing calls the operation at once.
///
/// It is pressed three ways, all ending in Click(): by name (the script driver's `press`, or an
/// action key through UiSystem::PressOperation), or by a pointer that goes down over the control and
/// comes up over it again. The pointer is found through the element's graphics (an Image or a Text
/// that takes presses, on this object or a child), so the control needs a RectTransform and one of
/// them to be pressed by pointer.

#include <string>

#include "engine/scene/component.h"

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

    /// Whether this is its panel's way back (a close, a resume): the key or pad button for "back"
    /// presses the topmost such control in reach (UiSystem::Back).
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool on) { m_cancel = on; }
    /// Whether the keyboard and pad focus starts here when its panel comes up (a pause panel's
    /// resume, which is also its cancel control).
    bool FocusFirst() const { return m_focusFirst; }
    void SetFocusFirst(bool on) { m_focusFirst = on; }

    /// Presses the control if it is active, enabled and interactable; false otherwise, or when the
    /// target has no such operation (a defect of the scene data, logged).
    bool Click();

    /// For the renderer's pressed look: a pointer that went down on this control is over it now.
    bool IsPressed() const { return m_pressed; }

    void OnDisable() override;
    void OnDestroy() override;
    void Inspect(Inspector& in) override;

private:
    friend class UiSystem;
    Component* m_target = nullptr;
    std::string m_operation;
    bool m_interactable = true;
    bool m_cancel = false;
    bool m_focusFirst = false;
    bool m_pressed = false;  // kept by UiSystem from its pointer records
};

}  // namespace engine
