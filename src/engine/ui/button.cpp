#include "engine/ui/button.h"

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

bool Button::Click() {
    if (!IsActiveAndEnabled() || !m_interactable || !m_target) return false;
    if (!m_target->InvokeOperation(m_operation)) {
        Print("Control \"" + gameObject().Name() + "\" is bound to \"" + m_operation + "\", which " +
              m_target->TypeName() + " does not have");
        return false;
    }
    return true;
}

// A control that goes away mid-press must not be clicked later by the pointer that held it.
void Button::OnDisable() {
    engine().Ui().Release(*this);
}
void Button::OnDestroy() {
    engine().Ui().Release(*this);
}

void Button::Inspect(Inspector& in) {
    in.Field("operation", m_operation);
    in.Field("interactable", m_interactable);
    in.Field("cancel", m_cancel);
    in.Field("focus", m_focusFirst);
    in.Field("pressed", m_pressed);
}

}  // namespace engine
