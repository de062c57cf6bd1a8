#pragma once
/// The player's own settings as the game uses them, read from the saved keys with the values an
/// absent key stands for, so that a save from before the settings existed plays as it always did.
/// Writers hold values to the same ranges, so a hand-edited store cannot put a volume past 100.

namespace engine {
class SettingsStore;
}

namespace game {

inline constexpr int kFullVolume = 100;

/// 0..100; absent 100.
int SoundVolume(const engine::SettingsStore& store);
int MusicVolume(const engine::SettingsStore& store);
void SetSoundVolume(engine::SettingsStore& store, int volume);
void SetMusicVolume(engine::SettingsStore& store, int volume);

enum class ControlsSize { Small = -1, Normal = 0, Large = 1 };
ControlsSize SavedControlsSize(const engine::SettingsStore& store);
bool LeftHanded(const engine::SettingsStore& store);
/// Absent: full screen.
bool SavedFullScreen(const engine::SettingsStore& store);
void SaveFullScreen(engine::SettingsStore& store, bool fullScreen);

}  // namespace game
