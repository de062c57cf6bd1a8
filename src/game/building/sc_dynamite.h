#pragma once
/// A dynamite charge waiting on a floor. Armed when the agent arrives there (through the dynamite
/// manager), it blinks, sounds three warnings and goes off 3.9 s after arming: two explosion effects,
/// its lights knocked down, the agent killed if he is still on that floor, every enemy on it too
/// (the stairs and the agent's entry doors shelter them), then the charge itself is gone.
///
/// Ownership: `_dynamite`, the lights and the explosion template are scene references; the spawner and
/// the agent are handed over by the level builder, the audio manager is found when it is armed. Callbacks:
/// SetDynamite from the dynamite manager; the countdown and warning sequences run side by side on the frame
/// loop and share the two counters.

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace game {

class BuildingAgent;
class EnemySpawner;
class Sc_AudioManager;

class Sc_Dynamite : public engine::Component {
public:
    /// Seconds an explosion effect stays before it is removed.
    static constexpr float kEffectLife = 1.0f;

    Sc_Dynamite() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    engine::GameObject* _dynamite = nullptr;
    const engine::Template* _Fire = nullptr;
    Sc_AudioManager* _audio = nullptr;
    engine::GameObject* _LightLeft = nullptr;
    engine::GameObject* _LightRight = nullptr;
    EnemySpawner* _enemyManager = nullptr;
    BuildingAgent* _Player = nullptr;
    int counter = 3;
    int counter2 = 3;

    void OnDestroy() override;
    void Inspect(engine::Inspector& in) override;

    /// Arms the charge for floor `f`.
    void SetDynamite(int f);
    /// Switches on the charge's own blinking.
    void ShowAnim();
    /// `light` is going away: the blast will not knock it down.
    void Forget(const engine::GameObject& light);

    engine::Sequence IE_Sound(float t, int f);
    engine::Sequence IE_Sound2(float t);

private:
    void Explode(int f);
};

}  // namespace game
