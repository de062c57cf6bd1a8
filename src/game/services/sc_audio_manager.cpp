/*
 * Plays the game's effects and its two tunes through the AudioSources on one object that survives
 * scene loads. Awake collects those sources into a list, and everything after addresses them by
 * position: one for all effects, one for each tune. The saved settings decide what is heard: the
 * switches are read at each request to play, where 0 means on, while the volumes are pushed to the
 * mixer's buses at waking and after each change.
 */
#include "game/services/sc_audio_manager.h"

#include "engine/audio/audio_system.h"
#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/scene/prefab.h"
#include "game/rules/player_settings.h"
#include "game/rules/saved_keys.h"
#include "game/services/first_instance.h"

namespace game {

namespace {

// Positions in _Audio, which follow the order of the AudioSource components on the object.
// Reordering those in the prefab would send effects or tunes to the wrong source.
constexpr size_t kEffects = 0;
constexpr size_t kMenuMusic = 1;
constexpr size_t kGameMusic = 2;

// The build positions whose scenes own a tune: the menu, then the first level.
constexpr int kMenuScenePosition = 1;
constexpr int kGameScenePosition = 2;

}  // namespace

void Sc_AudioManager::Awake() {
    // A later scene's copy goes; the one already running keeps the music going.
    if (!KeepFirstInstance(*this, instance)) return;
    // Starts from an empty list so that the first source found lands at position 0, as the
    // constants above expect. Components of other types are skipped and take up no position.
    _Audio.clear();
    for (const auto& c : gameObject().Components())
        if (auto* source = dynamic_cast<engine::AudioSource*>(c.get())) _Audio.push_back(source);
    ApplyVolumes();
}

void Sc_AudioManager::ApplyVolumes() {
    // Without an audio system there is nothing to set; the saved volumes stay as they are.
    engine::AudioSystem* audio = engine().Audio();
    if (!audio) return;
    // The cast comes before the division so the fraction survives: a saved volume of half
    // kFullVolume gives the bus 0.5.
    audio->SetBusVolume(engine::AudioBus::Effects, static_cast<float>(SoundVolume(Prefs())) / kFullVolume);
    audio->SetBusVolume(engine::AudioBus::Music, static_cast<float>(MusicVolume(Prefs())) / kFullVolume);
}

void Sc_AudioManager::SetSoundVolume(int volume) {
    // The prefix is needed: inside the class the plain name finds this method, not the function
    // that saves the setting. Saving comes first because ApplyVolumes reads the value back from
    // the settings.
    game::SetSoundVolume(Prefs(), volume);
    ApplyVolumes();
}

void Sc_AudioManager::SetMusicVolume(int volume) {
    game::SetMusicVolume(Prefs(), volume);
    ApplyVolumes();
}

void Sc_AudioManager::OnDestroy() {
    // Only the survivor owns the slot; a copy removing itself must not clear it.
    if (instance == this) instance = nullptr;
}

void Sc_AudioManager::PlayEffect(const engine::AudioClip* clip) {
    // Any value but 0 mutes the effects. The check is made at each call, so a changed switch
    // counts from the next effect on.
    if (Prefs().GetInt(keys::kSFX) != 0) return;
    // A copy that removed itself collected no sources; it stays silent instead of reading past them.
    if (_Audio.size() <= kEffects || clip == nullptr) return;
    engine::AudioSource& source = *_Audio[kEffects];
    source.SetVolume(1);
    source.PlayOneShot(*clip);
}

void Sc_AudioManager::PlaySource(size_t index) {
    // A position past the end is ignored: with two sources collected, asking for position 2 plays
    // nothing. The music switch is not looked at here, so callers check it first.
    if (index < _Audio.size()) _Audio[index]->Play();
}

void Sc_AudioManager::StopSource(size_t index) {
    if (index < _Audio.size()) _Audio[index]->Stop();
}

void Sc_AudioManager::PlayClick() {
    PlayEffect(_Click);
}
void Sc_AudioManager::PlayFire() {
    PlayEffect(_Fire);
}
void Sc_AudioManager::PlayLight() {
    PlayEffect(_Light);
}
void Sc_AudioManager::PlayLose() {
    PlayEffect(_Lose);
}
void Sc_AudioManager::PlayDeathEnemy() {
    PlayEffect(_DeathEnemy);
}
void Sc_AudioManager::PlayMoney() {
    PlayEffect(_Money);
}
void Sc_AudioManager::Play500() {
    PlayEffect(_500);
}
void Sc_AudioManager::PlayDynamite() {
    PlayEffect(_DynamiteSiren);
}
void Sc_AudioManager::PlayDynamiteBomb() {
    PlayEffect(_DynamiteBomb);
}

void Sc_AudioManager::PlayHit() {
    PlayEffect(_Hit);
}
void Sc_AudioManager::PlayFireEnemy() {
    PlayEffect(_FireEnemy);
}
void Sc_AudioManager::PlayFireBoss() {
    PlayEffect(_FireBoss);
}
void Sc_AudioManager::PlayElevatorStart() {
    PlayEffect(_ElevatorStart);
}
void Sc_AudioManager::PlayElevatorStop() {
    PlayEffect(_ElevatorStop);
}
void Sc_AudioManager::PlayDoor() {
    PlayEffect(_Door);
}
void Sc_AudioManager::PlayJump() {
    PlayEffect(_Jump);
}
void Sc_AudioManager::PlayWin() {
    PlayEffect(_Win);
}
void Sc_AudioManager::PlayGameOver() {
    PlayEffect(_GameOver);
}

void Sc_AudioManager::PlayMenu() {
    if (Prefs().GetInt(keys::kMusic) == 0) PlaySource(kMenuMusic);
}

void Sc_AudioManager::PlayGame() {
    if (Prefs().GetInt(keys::kMusic) == 0) PlaySource(kGameMusic);
}

void Sc_AudioManager::StopMenu() {
    // Stops the tune whatever the switch says and leaves the switch alone, so a later PlayMenu can
    // start it again.
    StopSource(kMenuMusic);
}

void Sc_AudioManager::StopGame() {
    StopSource(kGameMusic);
}

// A toggle, despite its name: each call flips the saved switch.
void Sc_AudioManager::StopSFX() {
    if (Prefs().GetInt(keys::kSFX) == 1) {
        // The switch must be saved before the click, or PlayEffect would still find effects muted
        // and the player would hear no confirmation.
        Prefs().SetInt(keys::kSFX, 0);
        PlayClick();
    } else {
        Prefs().SetInt(keys::kSFX, 1);
        // All effects share this one source, so stopping it is enough to cut them.
        StopSource(kEffects);
    }
}

// Also a toggle. Switching off stops both tunes without asking which is playing; switching on has
// to choose one by the active scene.
void Sc_AudioManager::StopMusic() {
    if (Prefs().GetInt(keys::kMusic) == 0) {
        Prefs().SetInt(keys::kMusic, 1);
        StopSource(kMenuMusic);
        StopSource(kGameMusic);
        return;
    }
    Prefs().SetInt(keys::kMusic, 0);
    // At position 1 the menu tune starts, at 2 the game tune. At any other position only the
    // switch changes, and no tune starts from here.
    const int position = engine().Scenes().ActiveBuildIndex();
    if (position == kMenuScenePosition) {
        PlaySource(kMenuMusic);
    } else if (position == kGameScenePosition) {
        PlaySource(kGameMusic);
    }
}

void Sc_AudioManager::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Clip("_Click", _Click);
    in.Clip("_Fire", _Fire);
    in.Clip("_Light", _Light);
    in.Clip("_Lose", _Lose);
    in.Clip("_DeathEnemy", _DeathEnemy);
    in.Clip("_Money", _Money);
    in.Clip("_500", _500);
    in.Clip("_DynamiteSiren", _DynamiteSiren);
    in.Clip("_DynamiteBomb", _DynamiteBomb);
    in.Clip("_Hit", _Hit);
    in.Clip("_FireEnemy", _FireEnemy);
    in.Clip("_FireBoss", _FireBoss);
    in.Clip("_ElevatorStart", _ElevatorStart);
    in.Clip("_ElevatorStop", _ElevatorStop);
    in.Clip("_Door", _Door);
    in.Clip("_Jump", _Jump);
    in.Clip("_Win", _Win);
    in.Clip("_GameOver", _GameOver);
    in.RefList("_Audio", _Audio);
    in.Value("instance", instance == this);
    in.Value("sources", static_cast<int>(_Audio.size()));
    // What the mixer was last told, 0..1, for scripts that check a volume reached it.
    engine::AudioSystem* audio = engine().Audio();
    // Reads 0 when there is no audio system, the same as a bus turned fully down.
    in.Value("effectsVolume", audio ? audio->BusVolume(engine::AudioBus::Effects) : 0.0f);
    in.Value("musicVolume", audio ? audio->BusVolume(engine::AudioBus::Music) : 0.0f);
    in.Operation("PlayClick", [this] { PlayClick(); });
    in.Operation("PlayMenu", [this] { PlayMenu(); });
    in.Operation("PlayGame", [this] { PlayGame(); });
    in.Operation("StopMenu", [this] { StopMenu(); });
    in.Operation("StopGame", [this] { StopGame(); });
    in.Operation("StopSFX", [this] { StopSFX(); });
    in.Operation("StopMusic", [this] { StopMusic(); });
}

engine::GameObject* BuildAudioManager(engine::World& world) {
    std::string error;
    // A failed lookup and a failed instantiation both leave the object null and share the error
    // text, so one check below covers them. Callers must allow for a null result.
    auto prefab = world.engine().Prefabs().Get("audio_manager", error);
    engine::GameObject* object = prefab ? prefab->Instantiate(world, nullptr, error) : nullptr;
    // Without it the level plays in silence; say why once.
    if (!object) world.engine().GetLog().Fault("AudioManager: " + error);
    return object;
}

}  // namespace game
