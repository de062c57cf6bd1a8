#pragma once
/// "SceneSplash": the title screen. The moment it is created it checks the saved settings and, on a
/// fresh install (or one whose "Update" marker reads 0 or less), wipes them and writes the first-run
/// values; after six seconds it records the hand-over ("Lose" 1, "Score" 0) and opens "SceneMenu".
/// Any press moves on at once, through the same hand-over.

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace engine {
class SettingsStore;
}

namespace game {

class Sc_Splash : public engine::Component {
public:
    /// Declared for the scene's objects; nothing reads it.
    std::vector<engine::GameObject*> _Act;

    engine::Sequence IE_LOAD();
    /// Hands over to the menu now; later calls do nothing.
    void Skip();

    /// The first-run set-up on `store`: nothing while "Update" reads more than 0, otherwise every
    /// key is deleted and the first-run values written.
    static void FirstRunSetUp(engine::SettingsStore& store);

    void Awake() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

private:
    uint32_t m_presses = 0;
    bool m_leaving = false;
};

}  // namespace game
