#pragma once
/// Every sound of the game: short effects on source 0, menu music on source 1, game music on
/// source 2. One instance lives for the whole run and survives scene loads; a copy brought by a
/// later scene destroys its own object when it wakes, so it never plays anything.
///
/// It owns the saved switches "SFX" and "Music": it reads them before playing and is the only code
/// that writes them (StopSFX, StopMusic). The clips are not owned (they belong to the
/// AudioSystem's library); the sources are components on the manager's own object. Callers find
/// the manager with FindObjectOfType<Sc_AudioManager>() and may keep the pointer for the scene.
///
/// It also owns the player's two volumes ("SoundVolume", "MusicVolume"), which scale the effects
/// and the music on the mixer's buses and are independent of the switches.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

namespace engine {
class World;
}

namespace game {

class Sc_AudioManager : public engine::Component {
public:
    const engine::AudioClip* _Click = nullptr;
    const engine::AudioClip* _Fire = nullptr;
    const engine::AudioClip* _Light = nullptr;
    const engine::AudioClip* _Lose = nullptr;
    const engine::AudioClip* _DeathEnemy = nullptr;
    const engine::AudioClip* _Money = nullptr;
    const engine::AudioClip* _500 = nullptr;
    const engine::AudioClip* _DynamiteSiren = nullptr;
    const engine::AudioClip* _DynamiteBomb = nullptr;
    const engine::AudioClip* _Hit = nullptr;
    const engine::AudioClip* _FireEnemy = nullptr;
    const engine::AudioClip* _FireBoss = nullptr;
    const engine::AudioClip* _ElevatorStart = nullptr;
    const engine::AudioClip* _ElevatorStop = nullptr;
    const engine::AudioClip* _Door = nullptr;
    const engine::AudioClip* _Jump = nullptr;
    const engine::AudioClip* _Win = nullptr;
    const engine::AudioClip* _GameOver = nullptr;
    /// The sources on this object in their order there; filled at Awake.
    std::vector<engine::AudioSource*> _Audio;
    /// The surviving manager, or null before the first one wakes and after it is destroyed.
    static inline Sc_AudioManager* instance = nullptr;

    // --- Effects: silent while "SFX" is not 0; otherwise layered once on source 0 at volume 1 ---
    void PlayClick();
    void PlayFire();
    void PlayLight();
    void PlayLose();
    void PlayDeathEnemy();
    void PlayMoney();
    void Play500();
    void PlayDynamite();
    void PlayDynamiteBomb();
    /// The agent struck by a bullet, whether his shield takes it or not.
    void PlayHit();
    void PlayFireEnemy();
    void PlayFireBoss();
    /// A cabin the agent called starting off, and arriving.
    void PlayElevatorStart();
    void PlayElevatorStop();
    /// The agent stepping into an entry door.
    void PlayDoor();
    void PlayJump();
    void PlayWin();
    void PlayGameOver();

    // --- Music -----------------------------------------------------------------------------------
    /// Starts the menu music (source 1) when "Music" is 0.
    void PlayMenu();
    /// Starts the game music (source 2) when "Music" is 0.
    void PlayGame();
    /// Stops the menu music whatever the switch.
    void StopMenu();
    /// Stops the game music whatever the switch.
    void StopGame();

    // --- Switches --------------------------------------------------------------------------------
    /// The sound switch: on plays a click so the player hears it; off cuts effects at once.
    void StopSFX();
    /// The music switch: off stops both tunes; on restarts the tune of the current scene (build
    /// position 1 menu, 2 game); elsewhere silence until the next PlayMenu/PlayGame.
    void StopMusic();

    // --- Volumes (beside the switches: muting keeps them) ------------------------------------------
    /// Saves the effects or music volume (0..100, held to it) and applies it to the mixer at once,
    /// to what already plays too.
    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    /// The saved volumes onto the mixer; done when the surviving manager wakes, so every scene of
    /// the run, menu and levels alike, plays at the player's levels.
    void ApplyVolumes();

    void Awake() override;
    void OnDestroy() override;
    void Inspect(engine::Inspector& in) override;

private:
    void PlayEffect(const engine::AudioClip* clip);
    void PlaySource(size_t index);
    void StopSource(size_t index);
};

/// Builds the manager's object from data/prefabs/audio_manager.json: three sources (effects, menu
/// music looping, game music looping) and every clip named there, looked up in the engine's audio
/// system. With none set up the clips stay null and the sources silent. Null (logged) when the
/// prefab cannot be read.
engine::GameObject* BuildAudioManager(engine::World& world);

}  // namespace game
