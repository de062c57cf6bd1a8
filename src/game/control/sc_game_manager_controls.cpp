// The pause, sound and music switches, and leaving the level by exit or restart.
#include "engine/data/settings_store.h"
#include "engine/ui/image.h"
#include "game/control/sc_game_manager.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_ad_banner.h"
#include "game/services/sc_audio_manager.h"

namespace game {

void Sc_GameManager::SetSwitchPicture(int index, const std::array<std::string, 2>& sprites, bool off) {
    if (engine::Image* image = music[index]) image->SetSprite(sprites[off ? 1 : 0]);
}

void Sc_GameManager::HideBannerIfAny() {
    if (auto* banner = FindObjectOfType<Sc_AdBanner>()) banner->HideBanner();
}

void Sc_GameManager::BtnPause() {
    if (Sc_AudioManager* audio = Audio()) audio->PlayClick();
    // Every wait counts scaled time, so a zero scale holds all pending sequences as well.
    SetTimeScale(0);
    if (panelPause) panelPause->SetActive(true);
}

void Sc_GameManager::BtnResume() {
    if (Sc_AudioManager* audio = Audio()) audio->PlayClick();
    SetTimeScale(1);
    if (panelPause) panelPause->SetActive(false);
}

void Sc_GameManager::BtnSound() {
    // `so` starts from the saved switch, so the picture after the press is the switch's new state.
    SetSwitchPicture(0, sprSound, so);
    so = !so;
    if (Sc_AudioManager* audio = Audio()) audio->StopSFX();
}

void Sc_GameManager::BtnMusic() {
    SetSwitchPicture(1, sprMusic, mo);
    mo = !mo;
    if (Sc_AudioManager* audio = Audio()) audio->StopMusic();
}

void Sc_GameManager::BtnExit() {
    HideBannerIfAny();
    // An abandoned game is not recorded: the score simply goes.
    Prefs().SetInt(keys::kScore, 0);
    Sc_AudioManager* audio = Audio();
    if (audio) audio->PlayClick();
    SetTimeScale(1);
    if (audio) audio->StopGame();
    LoadScene("SceneMenu");
}

void Sc_GameManager::BtnRestart() {
    HideBannerIfAny();
    // Money, stocks, the worn shield and the continue videos stay: a restart is not a new game.
    Prefs().SetInt(keys::kScore, 0);
    Prefs().SetInt(keys::kHealth, 2);
    Prefs().SetInt(keys::kLevel, 1);
    // The score starts over, so its game over makes an entry of its own in the table.
    if (Prefs().GetInt(keys::kGameEntry) != 0) Prefs().SetInt(keys::kGameEntry, 0);
    Sc_AudioManager* audio = Audio();
    if (audio) {
        audio->StopGame();
        audio->PlayClick();
    }
    SetTimeScale(1);
    LoadScene("Level1");
}

}  // namespace game
