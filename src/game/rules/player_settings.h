#pragma once
/// The player's own settings as the game uses them, read from the saved keys with the values an
/// absent key stands for, so that a save from before the settings existed plays as it always did.
/// Writers hold values to the same ranges, so a hand-edited store cannot put a volume past 100.

namespace engine {
class KeyBindings;
class Log;
class SettingsStore;
}  // namespace engine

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

/// The play keys saved by the Keys panel, over the first keys: an absent key keeps its action's
/// first key, and a saved name that is no key the game can use keeps it too, with a log line.
void LoadKeyBindings(const engine::SettingsStore& store, engine::KeyBindings& keys, engine::Log& log);
/// Writes every action's key, so the store always holds a whole set.
void SaveKeyBindings(engine::SettingsStore& store, const engine::KeyBindings& keys);

}  // namespace game
