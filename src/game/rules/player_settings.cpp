#include "game/rules/player_settings.h"

#include <algorithm>

#include "engine/data/settings_store.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {

int Volume(const engine::SettingsStore& store, const char* key) {
    if (!store.HasKey(key)) return kFullVolume;
    return std::clamp(store.GetInt(key), 0, kFullVolume);
}

}  // namespace

int SoundVolume(const engine::SettingsStore& store) {
    return Volume(store, keys::kSoundVolume);
}

int MusicVolume(const engine::SettingsStore& store) {
    return Volume(store, keys::kMusicVolume);
}

void SetSoundVolume(engine::SettingsStore& store, int volume) {
    store.SetInt(keys::kSoundVolume, std::clamp(volume, 0, kFullVolume));
}

void SetMusicVolume(engine::SettingsStore& store, int volume) {
    store.SetInt(keys::kMusicVolume, std::clamp(volume, 0, kFullVolume));
}

ControlsSize SavedControlsSize(const engine::SettingsStore& store) {
    const int v = store.GetInt(keys::kControlsSize);
    return v < 0 ? ControlsSize::Small : v > 0 ? ControlsSize::Large : ControlsSize::Normal;
}

bool LeftHanded(const engine::SettingsStore& store) {
    return store.GetInt(keys::kLeftHanded) > 0;
}

bool SavedFullScreen(const engine::SettingsStore& store) {
    return !store.HasKey(keys::kFullScreen) || store.GetInt(keys::kFullScreen) != 0;
}

void SaveFullScreen(engine::SettingsStore& store, bool fullScreen) {
    store.SetInt(keys::kFullScreen, fullScreen ? 1 : 0);
}

}  // namespace game
