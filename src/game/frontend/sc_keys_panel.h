#pragma once
/// The Keys panel, opened from the menu's Settings: one entry for each play action showing the
/// key that drives it. Pressing an entry waits for the next key (Esc, or any pad button, gives the
/// wait up) and gives the action that key at once; a key another action had is swapped, so that
/// action takes this one's old key, and the note under the entries says so. Reset brings every
/// first key back. Each change is saved at once (player_settings' SaveKeyBindings) and the table
/// lives in the engine's input state, so play uses it from the next key on.
///
/// Ownership: every pointer is a scene reference filled from data/ui/menu_manager.json and may be
/// null in a partial scene.

#include <array>
#include <string>

#include "engine/input/key_bindings.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Sc_KeysPanel : public engine::Component {
public:
    engine::GameObject* panelKeys = nullptr;
    /// The key name on each entry, in PlayKey's order (Left, Right, Up, Down, Jump, Fire,
    /// Invisible, Pause).
    std::array<engine::Text*, engine::kPlayKeyCount> txKeys{};
    /// One line on what the last press did, or what the panel waits for.
    engine::Text* txNote = nullptr;

    void Start() override;
    /// Takes the key a wait got.
    void Update() override;
    /// The wait ends with the menu (a scene load), so the next scene's first key is not swallowed.
    void OnDestroy() override;

    void BtnKeys();
    void BtnKeysClose();
    void BtnKeysReset();
    /// Waits for the key of one action (the entries' operations, BtnKeyLeft … BtnKeyPause).
    void WaitFor(engine::PlayKey action);

    /// The action waited for, -1 while none is.
    int Waiting() const { return m_waiting; }

    void Inspect(engine::Inspector& in) override;

private:
    void Click();
    void EndWait();
    void Take(int key);
    void ShowKeys();
    void Note(const std::string& line);

    int m_waiting = -1;
};

}  // namespace game
