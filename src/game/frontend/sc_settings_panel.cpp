/*
 * Connects the settings controls to the saved settings and puts the resulting values back on
 * screen. Start shows everything without raising change events; after that each control works out
 * its new value, stores or applies it, and refreshes its own text. Volumes go through the audio
 * manager when there is one and straight to the store otherwise. Full screen is the exception to
 * reading the store: the window's real mode is the source, and Update polls it so the text follows
 * changes made elsewhere.
 */
#include "game/frontend/sc_settings_panel.h"

#include <string>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/platform/screen.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/rules/player_settings.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {

// Normal leaves the switch for the shared return, so a value outside the enumerators also reads
// "NORMAL".
const char* SizeName(ControlsSize size) {
    switch (size) {
        case ControlsSize::Small:
            return "SMALL";
        case ControlsSize::Large:
            return "LARGE";
        case ControlsSize::Normal:
            break;
    }
    return "NORMAL";
}

}  // namespace

void Sc_SettingsPanel::Start() {
    const engine::SettingsStore& store = Prefs();
    // Quietly: showing the saved volume is not a change the player made.
    if (sliderSound) sliderSound->SetValueQuietly(SoundVolume(store));
    if (sliderMusic) sliderMusic->SetValueQuietly(MusicVolume(store));
    ShowVolume(txSound, SoundVolume(store));
    ShowVolume(txMusic, MusicVolume(store));
    ShowControls();
    ShowFullScreen(FullScreenNow());
}

void Sc_SettingsPanel::Update() {
    const bool full = FullScreenNow();
    // The text is rewritten only when the mode differs from the one last shown. The initial -1
    // matches neither 0 nor 1, so the first comparison would always show it.
    if (static_cast<int>(full) != m_shownFullScreen) ShowFullScreen(full);
}

void Sc_SettingsPanel::Click() {
    if (auto* audio = FindObjectOfType<Sc_AudioManager>()) audio->PlayClick();
}

void Sc_SettingsPanel::OnSoundVolume() {
    if (!sliderSound) return;
    const int volume = sliderSound->Value();
    // The fallback writes the setting directly, so the choice is kept in a scene that has no audio
    // manager.
    if (auto* audio = FindObjectOfType<Sc_AudioManager>())
        audio->SetSoundVolume(volume);
    else
        SetSoundVolume(Prefs(), volume);
    ShowVolume(txSound, volume);
}

void Sc_SettingsPanel::OnMusicVolume() {
    if (!sliderMusic) return;
    const int volume = sliderMusic->Value();
    // Follows the same two routes as the effects volume.
    if (auto* audio = FindObjectOfType<Sc_AudioManager>())
        audio->SetMusicVolume(volume);
    else
        SetMusicVolume(Prefs(), volume);
    ShowVolume(txMusic, volume);
}

void Sc_SettingsPanel::BtnLeftHanded() {
    Click();
    // Stored as 0 or 1. ShowControls reads the value back, so the text shows what was saved.
    Prefs().SetInt(keys::kLeftHanded, LeftHanded(Prefs()) ? 0 : 1);
    ShowControls();
}

void Sc_SettingsPanel::BtnControlsSize() {
    Click();
    const ControlsSize now = SavedControlsSize(Prefs());
    // Anything that is neither Small nor Normal goes to Small, which closes the circle after
    // Large.
    const ControlsSize next = now == ControlsSize::Small    ? ControlsSize::Normal
                              : now == ControlsSize::Normal ? ControlsSize::Large
                                                            : ControlsSize::Small;
    Prefs().SetInt(keys::kControlsSize, static_cast<int>(next));
    ShowControls();
}

void Sc_SettingsPanel::BtnFullScreen() {
    Click();
    // The target is worked out once, before saving. Without a screen FullScreenNow reads the saved
    // choice, so asking again after the save would give the new value instead of the old one.
    const bool full = !FullScreenNow();
    SaveFullScreen(Prefs(), full);
    if (auto* screen = engine().GetScreen()) screen->SetFullScreen(full);
    // Shows the requested mode at once; if the window does not take it, the next Update puts the
    // real one back.
    ShowFullScreen(full);
}

bool Sc_SettingsPanel::FullScreenNow() const {
    // Without a screen (tools, tests) the saved choice is all there is.
    const engine::Screen* screen = engine().GetScreen();
    return screen ? screen->FullScreen() : SavedFullScreen(Prefs());
}

void Sc_SettingsPanel::ShowVolume(engine::Text* text, int volume) {
    if (text) text->SetText(std::to_string(volume));
}

void Sc_SettingsPanel::ShowControls() {
    if (txLeftHanded) txLeftHanded->SetText(LeftHanded(Prefs()) ? "ON" : "OFF");
    if (txControlsSize) txControlsSize->SetText(SizeName(SavedControlsSize(Prefs())));
}

void Sc_SettingsPanel::ShowFullScreen(bool on) {
    // Recorded even when there is no text to fill; otherwise Update would see a difference on
    // every frame.
    m_shownFullScreen = on ? 1 : 0;
    if (txFullScreen) txFullScreen->SetText(on ? "ON" : "OFF");
}

void Sc_SettingsPanel::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("sliderSound", sliderSound);
    in.Ref("sliderMusic", sliderMusic);
    in.Ref("txSound", txSound);
    in.Ref("txMusic", txMusic);
    in.Ref("txLeftHanded", txLeftHanded);
    in.Ref("txControlsSize", txControlsSize);
    in.Ref("txFullScreen", txFullScreen);
    in.Operation("OnSoundVolume", [this] { OnSoundVolume(); });
    in.Operation("OnMusicVolume", [this] { OnMusicVolume(); });
    in.Operation("BtnLeftHanded", [this] { BtnLeftHanded(); });
    in.Operation("BtnControlsSize", [this] { BtnControlsSize(); });
    in.Operation("BtnFullScreen", [this] { BtnFullScreen(); });
}

}  // namespace game
