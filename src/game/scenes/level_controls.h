#pragma once
/// The player's choices for a level's on-screen controls, applied to the controls as the level is
/// built: the left-handed layout (the stick on the right, the buttons on the left) and three sizes.
/// The level files keep one right-handed, normal-sized layout; everything else is made from it here,
/// so no data file is kept per setting.
///
/// Only the controls and the pictures that go with them move (the children of the controls' root
/// with a button, a stick or an image); a read-out of text stays in its corner. The HUD is not
/// touched. A size keeps every control at least as large as the small step allows (every control of
/// the shipped layout stays 120 px or more), and a side whose controls would grow into the advert
/// banner's strip is lifted clear of it as a whole, so it keeps its own arrangement.

#include "game/rules/player_settings.h"

namespace engine {
class GameObject;
class SettingsStore;
}  // namespace engine

namespace game {

struct ControlsLayout {
    bool leftHanded = false;
    ControlsSize size = ControlsSize::Normal;
};

ControlsLayout SavedControlsLayout(const engine::SettingsStore& store);

/// How much a size step scales the controls: normal is the level file's own size.
float ControlsScale(ControlsSize size);

/// Mirrors and sizes the children of `root` (the level's "LevelControls"); the normal right-handed
/// layout leaves them exactly as built.
void LayOutLevelControls(engine::GameObject& root, ControlsLayout layout);

}  // namespace game
