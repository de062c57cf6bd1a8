#pragma once
/// The Settings panel's switch for the diagnostic read-out in the levels: a press flips the saved
/// switch (keys::kDiagnostics) and the control's label says which way it now stands.

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class Sc_DiagnosticsSwitch : public engine::Component {
public:
    /// The label that reads "ON" or "OFF" (scene reference).
    engine::Text* txState = nullptr;

    void Start() override;
    void BtnDiagnostics();

    void Inspect(engine::Inspector& in) override;

private:
    void ShowState();
};

}  // namespace game
