#pragma once
/// First-time hints: a short line under the door plate the first time a player meets each thing
/// the stick does beside walking — an entry door (push up), a staircase's top step (push down) and
/// its foot (push up), an elevator's cabin (push down or up) — and the invisibility button (HIDE)
/// while a use is in stock. Each is shown once per player name and remembered in its seen marker (the
/// "Hint…" keys of saved_keys.h followed by the name), so a second name sees them all again.
///
/// A hint shows only while it is relevant (the agent stands at the door, on the step, in a cabin
/// that takes a call; the button is on screen), while the agent has the stick and no panel is up; one at a
/// time, in the order above. It fades in, holds and fades out by itself in scaled time, so pause holds it. It
/// never takes a press (its plate and text are no raycast targets), and it is drawn only: it changes nothing
/// of the game but its own markers, no object is switched, and no timing, position or random draw moves, so a
/// recording replays to the same state with hints on. Off for a run
/// (`SetEnabled(false)`), nothing shows and no marker is written.
///
/// Ownership: scene references the level builder fills in; none is owned. Without an agent
/// nothing shows. Runs in Update on the frame loop's thread.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class Sc_GameManager;
class Sc_Player;

namespace hints {
/// On by default; off, no hint shows and no seen marker is written.
bool Enabled();
void SetEnabled(bool on);
}  // namespace hints

class Sc_Hints : public engine::Component {
public:
    /// In the order they are offered when two are relevant at once.
    enum class Hint { Door, StairTop, StairFoot, Cabin, Hide, None };
    static constexpr int kCount = static_cast<int>(Hint::None);
    static constexpr std::array<std::string_view, kCount + 1> kHintNames{"Door",  "StairTop", "StairFoot",
                                                                         "Cabin", "Hide",     "None"};
    /// The seen marker of `hint` for the player called `name`.
    static std::string SeenKey(Hint hint, std::string_view name);

    Sc_Hints() = default;

    Sc_Player* _player = nullptr;
    Sc_GameManager* _manager = nullptr;
    /// The level's panels; while any is up no hint starts.
    std::vector<engine::GameObject*> panels;
    /// The line and the plate behind it; their alphas in data are the full ones.
    engine::Text* txHint = nullptr;
    engine::Image* imgHint = nullptr;
    /// One line per hint, in the order of Hint; an empty line is never shown.
    std::array<std::string, kCount> texts;
    float fadeIn = 0.3f;
    float hold = 3.5f;
    float fadeOut = 0.8f;

    /// The hint on screen now (fading in or out included), or None.
    Hint Showing() const { return m_showing; }
    /// Seconds of scaled time since the hint on screen came up.
    float Age() const { return m_age; }
    /// Whether the current player has been shown `hint`, in this level or before.
    bool Seen(Hint hint) const { return m_seen[static_cast<size_t>(hint)]; }

    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

private:
    bool Relevant(Hint hint) const;
    /// The agent has the stick and nothing stands in front of the play.
    bool Calm() const;
    void Show(Hint hint);
    void SetAlpha(float share);

    std::array<std::string, kCount> m_keys;
    std::array<bool, kCount> m_seen{};
    Hint m_showing = Hint::None;
    float m_age = 0;
    float m_textAlpha = 1;
    float m_plateAlpha = 1;
};

}  // namespace game
