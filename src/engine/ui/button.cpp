#include "engine/ui/button.h"

#include "engine/inspector.h"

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

void Button::Inspect(Inspector& in) {
    in.Field("operation", m_operation);
    in.Field("interactable", m_interactable);
}

}  // namespace engine
