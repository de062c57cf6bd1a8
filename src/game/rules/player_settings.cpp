/*
 * Turns the raw values of the settings store into ones the game can use, and writes them back
 * under the same keys. The store is passed in on each call and nothing is cached here, so a getter
 * sees whatever the store holds at that moment. Numbers out of range are held or folded into a
 * valid choice on reading, while key bindings go through KeyBindings, which may refuse a saved
 * key.
 */
#include "game/rules/player_settings.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/input/key_bindings.h"
#include "engine/log.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace {

// The presence check comes first because an absent key reads as 0, which would mute a save that
// never set a volume. A stored 0 stays silent, 250 reads 100 and -5 reads 0.
int Volume(const engine::SettingsStore& store, const char* key) {
    if (!store.HasKey(key)) return kFullVolume;
    return std::clamp(store.GetInt(key), 0, kFullVolume);
}

// In PlayKey's order.
constexpr const char* kPlayKeyNames[] = {keys::kKeyLeft,      keys::kKeyRight, keys::kKeyUp,
                                         keys::kKeyDown,      keys::kKeyJump,  keys::kKeyFire,
                                         keys::kKeyInvisible, keys::kKeyPause};
// Catches a missing or extra name, but not a wrong order: entries swapped here would still build
// and load keys onto the wrong actions.
static_assert(std::size(kPlayKeyNames) == engine::kPlayKeyCount);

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
    // Only the sign counts, so a stored 7 is Large and the cast to an unlisted enum value never
    // arises.
    return v < 0 ? ControlsSize::Small : v > 0 ? ControlsSize::Large : ControlsSize::Normal;
}

bool LeftHanded(const engine::SettingsStore& store) {
    return store.GetInt(keys::kLeftHanded) > 0;
}

bool SavedFullScreen(const engine::SettingsStore& store) {
    // Any value but 0 means full screen, negatives included.
    return !store.HasKey(keys::kFullScreen) || store.GetInt(keys::kFullScreen) != 0;
}

void SaveFullScreen(engine::SettingsStore& store, bool fullScreen) {
    store.SetInt(keys::kFullScreen, fullScreen ? 1 : 0);
}

void LoadKeyBindings(const engine::SettingsStore& store, engine::KeyBindings& keys, engine::Log& log) {
    // Starts from the first keys, so bindings held before the call do not survive for actions the
    // store lacks.
    keys.Reset();
    for (int i = 0; i < engine::kPlayKeyCount; ++i) {
        const char* saved = kPlayKeyNames[i];
        if (!store.HasKey(saved)) continue;
        const auto action = static_cast<engine::PlayKey>(i);
        const std::string name = store.GetString(saved);
        const int key = engine::KeyBindings::KeyFromName(name);
        // One at a time, as the panel binds them: a hand-edited save naming one key twice still
        // ends with every key on one action.
        if (key == engine::KeyBindings::kNoKey ||
            keys.Bind(action, key).result == engine::KeyBindings::Change::Result::Refused)
            log.Write(std::string("Saved key ") + saved + " holds \"" + name + "\", not a key " +
                      engine::KeyBindings::ActionName(action) + " can have: it stays on " +
                      engine::KeyBindings::KeyName(keys.Key(action)));
    }
}

void SaveKeyBindings(engine::SettingsStore& store, const engine::KeyBindings& keys) {
    for (int i = 0; i < engine::kPlayKeyCount; ++i)
        store.SetString(kPlayKeyNames[i],
                        engine::KeyBindings::KeyName(keys.Key(static_cast<engine::PlayKey>(i))));
}

}  // namespace game
