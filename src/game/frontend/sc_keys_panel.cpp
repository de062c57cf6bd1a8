/*
 * Lets the player change the play keys held in the engine's input state. An entry's press calls
 * WaitFor, which notes the action in m_waiting and starts a key wait in the input; Update polls
 * that wait and hands the key to Take, which binds it, saves a changed table and redraws the
 * entries. The panel's m_waiting and the input's own wait describe one thing and have to end
 * together, which is why closing, resetting and destroying the panel each cancel a running wait.
 */
#include "game/frontend/sc_keys_panel.h"

#include <iterator>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/input/input_state.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/rules/player_settings.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {

using engine::KeyBindings;
using engine::PlayKey;
using Result = KeyBindings::Change::Result;

// Must stay in PlayKey's order, because Inspect turns position i into the action i. The assertion
// below checks only the count, not the order.
constexpr const char* kEntryOperations[] = {"BtnKeyLeft", "BtnKeyRight", "BtnKeyUp",        "BtnKeyDown",
                                            "BtnKeyJump", "BtnKeyFire",  "BtnKeyInvisible", "BtnKeyPause"};
static_assert(std::size(kEntryOperations) == engine::kPlayKeyCount);

constexpr char kFirstNote[] = "Pick an action, then press its new key.";

// Most names fit at the entries' size; SDL's longest ("Keypad Hexadecimal") need a smaller one,
// and so does a note naming two of them.
int NameSize(const std::string& name) {
    // For example, 10 characters give 44, 11 give 36, and the 18 of "Keypad Hexadecimal" give 28.
    return name.size() <= 10 ? 44 : name.size() <= 14 ? 36 : 28;
}
int NoteSize(const std::string& line) {
    return line.size() <= 48 ? 40 : line.size() <= 60 ? 34 : 28;
}

}  // namespace

void Sc_KeysPanel::Start() {
    ShowKeys();
    Note(kFirstNote);
}

void Sc_KeysPanel::Update() {
    if (m_waiting < 0) return;
    engine::InputState& input = engine().Input();
    const int key = input.TakeKey();
    // kNoKeyYet means the wait is still running, unlike kNoKey, which Take treats as giving up.
    if (key != engine::InputState::kNoKeyYet)
        Take(key);
    else if (!input.WaitingForKey())
        EndWait();  // given up by someone else
}

void Sc_KeysPanel::OnDestroy() {
    if (m_waiting >= 0) engine().Input().CancelKeyWait();
}

void Sc_KeysPanel::Click() {
    if (auto* audio = FindObjectOfType<Sc_AudioManager>()) audio->PlayClick();
}

void Sc_KeysPanel::BtnKeys() {
    Click();
    ShowKeys();
    Note(kFirstNote);
    if (panelKeys) panelKeys->SetActive(true);
}

void Sc_KeysPanel::BtnKeysClose() {
    Click();
    // EndWait needs a valid action in m_waiting, so it runs only when a wait is on.
    if (m_waiting >= 0) {
        engine().Input().CancelKeyWait();
        EndWait();
    }
    if (panelKeys) panelKeys->SetActive(false);
}

void Sc_KeysPanel::BtnKeysReset() {
    Click();
    if (m_waiting >= 0) engine().Input().CancelKeyWait();
    // Cleared directly instead of through EndWait, whose note would name a key that is about to be
    // reset. It has to happen before ShowKeys, or the entry would still read "Press a key".
    m_waiting = -1;
    KeyBindings& keys = engine().Input().Keys();
    keys.Reset();
    SaveKeyBindings(Prefs(), keys);
    ShowKeys();
    Note("Every action is back on its first key.");
}

void Sc_KeysPanel::WaitFor(PlayKey action) {
    Click();
    // Pressing another entry during a wait simply overwrites the action; the earlier one keeps its
    // key.
    m_waiting = static_cast<int>(action);
    engine().Input().WaitForKey();
    ShowKeys();
    Note(std::string("Press the key for ") + KeyBindings::ActionName(action) + ". Esc cancels.");
}

// Leaves the wait with the binding unchanged. The action is read before m_waiting is cleared, and
// the clearing comes before ShowKeys so that the entry shows its key name again.
void Sc_KeysPanel::EndWait() {
    const auto action = static_cast<PlayKey>(m_waiting);
    m_waiting = -1;
    ShowKeys();
    Note(std::string(KeyBindings::ActionName(action)) + " stays on " +
         KeyBindings::KeyName(engine().Input().Keys().Key(action)) + ".");
}

void Sc_KeysPanel::Take(int key) {
    // Escape ends the wait before Bind is reached, so it can never be bound from this panel.
    if (key == KeyBindings::kNoKey || key == KeyBindings::kEscapeKey) return EndWait();
    const auto action = static_cast<PlayKey>(m_waiting);
    m_waiting = -1;
    KeyBindings& keys = engine().Input().Keys();
    const KeyBindings::Change change = keys.Bind(action, key);
    const std::string name = KeyBindings::ActionName(action);
    // Read after Bind, so this is the new key after a change and the old one after a refusal.
    const std::string now = KeyBindings::KeyName(keys.Key(action));
    switch (change.result) {
        case Result::Bound:
            Note(name + " is on " + now + " now.");
            break;
        case Result::Swapped:
            Note(name + " is on " + now + " now; " + KeyBindings::ActionName(change.other) + " took " +
                 KeyBindings::KeyName(change.otherKey) + ".");
            break;
        case Result::Unchanged:
            Note(name + " stays on " + now + ".");
            break;
        case Result::Refused:
            Note((key == KeyBindings::kFullScreenKey ? std::string("F11 switches full screen")
                                                     : std::string("That key cannot be used")) +
                 "; " + name + " stays on " + now + ".");
            break;
    }
    // Unchanged and refused keys leave the table as it was, so nothing is written for them.
    if (change.result == Result::Bound || change.result == Result::Swapped) SaveKeyBindings(Prefs(), keys);
    ShowKeys();
}

void Sc_KeysPanel::ShowKeys() {
    const KeyBindings& keys = engine().Input().Keys();
    for (int i = 0; i < engine::kPlayKeyCount; ++i) {
        engine::Text* text = txKeys[static_cast<size_t>(i)];
        if (!text) continue;
        // The waiting entry shows a prompt in place of its key name, and the font size is chosen
        // for whichever text is shown.
        const std::string name = i == m_waiting ? std::string("Press a key")
                                                : KeyBindings::KeyName(keys.Key(static_cast<PlayKey>(i)));
        text->SetText(name);
        text->SetFontSize(NameSize(name));
    }
}

void Sc_KeysPanel::Note(const std::string& line) {
    if (!txNote) return;
    txNote->SetText(line);
    txNote->SetFontSize(NoteSize(line));
}

void Sc_KeysPanel::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("panelKeys", panelKeys);
    in.RefList("txKeys", txKeys);
    in.Ref("txNote", txNote);
    // Reports an empty text while no wait is on, since -1 is not a valid PlayKey.
    in.Value("waiting", m_waiting < 0 ? "" : KeyBindings::ActionName(static_cast<PlayKey>(m_waiting)));
    in.Operation("BtnKeys", [this] { BtnKeys(); });
    in.Operation("BtnKeysClose", [this] { BtnKeysClose(); });
    in.Operation("BtnKeysReset", [this] { BtnKeysReset(); });
    for (int i = 0; i < engine::kPlayKeyCount; ++i)
        in.Operation(kEntryOperations[i], [this, i] { WaitFor(static_cast<PlayKey>(i)); });
}

}  // namespace game
