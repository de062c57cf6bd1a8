#pragma once
/// The menu's Settings panel beyond the sound and music switches (which stay with the menu
/// manager): the effects and music volumes, the level controls' hand and size, and full screen.
/// Each control saves its choice at once. The volumes reach the mixer at once through the audio
/// manager; the hand and size are used by the next level built; full screen changes the window at
/// once (a headless run only records the request).
///
/// The saved full-screen choice is also the window's: the F11 and Alt+Enter toggle saves it too,
/// and the switch shows the window's real mode, so the two never disagree.
///
/// Ownership: every pointer is a scene reference filled from data/ui/menu_manager.json and may be
/// null in a partial scene.

#include "engine/scene/component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class Sc_SettingsPanel : public engine::Component {
public:
    engine::Slider* sliderSound = nullptr;
    engine::Slider* sliderMusic = nullptr;
    /// The volume as a number beside each slider.
    engine::Text* txSound = nullptr;
    engine::Text* txMusic = nullptr;
    /// "ON" / "OFF" of the left-handed switch; "SMALL" / "NORMAL" / "LARGE" of the size control.
    engine::Text* txLeftHanded = nullptr;
    engine::Text* txControlsSize = nullptr;
    engine::Text* txFullScreen = nullptr;

    void Start() override;
    /// Follows a full-screen toggle made from the keyboard while the panel is open.
    void Update() override;

    /// The sliders' change operations.
    void OnSoundVolume();
    void OnMusicVolume();
    void BtnLeftHanded();
    /// Small, normal, large, and round again.
    void BtnControlsSize();
    void BtnFullScreen();

    void Inspect(engine::Inspector& in) override;

private:
    void Click();
    bool FullScreenNow() const;
    void ShowVolume(engine::Text* text, int volume);
    void ShowControls();
    void ShowFullScreen(bool on);

    int m_shownFullScreen = -1;  // -1 until first shown
};

}  // namespace game
