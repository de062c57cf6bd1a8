/*
 * Offers one-time hint lines during play and fades them in and out. Start loads the current
 * player's seen markers and the full alphas, then hides the line. From then on Update does one of
 * two things a frame: it ages the hint on screen, or, when none is up and play is calm, it looks
 * for the first unseen hint that fits the agent's situation. Show writes the marker and restarts
 * the age, from which Update works out the fade.
 */
#include "game/control/sc_hints.h"

#include <algorithm>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/time/game_time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/building/sc_elevator.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"

namespace game {

namespace hints {
namespace {
bool g_enabled = true;
}  // namespace
bool Enabled() {
    return g_enabled;
}
void SetEnabled(bool on) {
    g_enabled = on;
}
}  // namespace hints

namespace {

// Indexed by the Hint value, so the order here must stay that of the enum.
constexpr std::array<const char*, Sc_Hints::kCount> kSeenMarkers{
    keys::kHintDoor, keys::kHintStairTop, keys::kHintStairFoot, keys::kHintCabin, keys::kHintHide};

bool Up(const engine::GameObject* o) {
    return o && o->ActiveInHierarchy();
}

/// The elevator whose cabin carries him: he rides as a child of the cabin's collider's parent, so
/// it is a few levels above him.
const Sc_Elevator* CarryingElevator(const Sc_Player& p) {
    // Starts at his parent and tests three ancestors at most; an elevator higher up than that is
    // not found.
    const engine::Transform* t = p.transform().Parent();
    for (int up = 0; t && up < 3; ++up, t = t->Parent())
        if (const auto* el = t->gameObject().GetComponent<Sc_Elevator>()) return el;
    return nullptr;
}

}  // namespace

std::string Sc_Hints::SeenKey(Hint hint, std::string_view name) {
    // None equals kCount, one past the last marker, so it must not reach the lookup below.
    if (hint == Hint::None) return {};
    return kSeenMarkers[static_cast<size_t>(hint)] + std::string(name);
}

void Sc_Hints::Start() {
    const std::string name = Prefs().GetString(keys::kName);
    for (int k = 0; k < kCount; ++k) {
        // The keys are built once here, so Show can write a marker without putting a string
        // together during play.
        m_keys[k] = SeenKey(static_cast<Hint>(k), name);
        m_seen[k] = Prefs().GetInt(m_keys[k]) > 0;
    }
    if (txHint) {
        // The full alphas must be read before the SetAlpha(0) below, which overwrites the colours
        // they come from.
        m_textAlpha = txHint->GetColor().a;
        txHint->SetRaycastTarget(false);
        // Room for the longest line once, so a hint coming up in play takes nothing from the heap.
        const auto longest = std::max_element(texts.begin(), texts.end(),
                                              [](auto& a, auto& b) { return a.size() < b.size(); });
        txHint->SetText(*longest);
        txHint->SetText({});
    }
    if (imgHint) {
        m_plateAlpha = imgHint->GetColor().a;
        imgHint->SetRaycastTarget(false);
    }
    SetAlpha(0);
}

void Sc_Hints::Update() {
    // A hint that is up runs to its end: neither its relevance, nor the panels, nor the switch in
    // `hints` is looked at again until it is gone.
    if (m_showing != Hint::None) {
        m_age += Time().deltaTime();
        const float total = fadeIn + hold + fadeOut;
        if (m_age >= total) {
            m_showing = Hint::None;
            SetAlpha(0);
            if (txHint) txHint->SetText({});
            return;
        }
        float share = 1;
        // With the default times the total is 4.6 s. At age 0.15 the share is 0.5, from 0.3 to 3.8
        // it is 1, and at 4.2 it is 0.4 / 0.8 = 0.5 again. A fadeIn of 0 skips the first branch,
        // so nothing is divided by it.
        if (m_age < fadeIn)
            share = m_age / fadeIn;
        else if (m_age > fadeIn + hold)
            share = fadeOut > 0 ? (total - m_age) / fadeOut : 0;
        SetAlpha(share);
        return;
    }
    if (!hints::Enabled() || !_player || !Calm()) return;
    // The enum order is the priority: the first match is shown and the rest wait for a later
    // frame.
    for (int k = 0; k < kCount; ++k) {
        const auto hint = static_cast<Hint>(k);
        if (!m_seen[k] && !texts[k].empty() && Relevant(hint)) return Show(hint);
    }
}

// Reads _player without a check, so Update tests it first; a missing _manager just drops its two
// conditions.
bool Sc_Hints::Calm() const {
    if (!_player->movePlayer || _player->winPlayer || _player->_Death) return false;
    if (_manager && (!_manager->Move || _manager->_Death)) return false;
    return std::none_of(panels.begin(), panels.end(), Up);
}

bool Sc_Hints::Relevant(Hint hint) const {
    const Sc_Player& p = *_player;
    switch (hint) {
        case Hint::Door:
            return p.onDLeft || p.onDRight;
        case Hint::StairTop:
            return p.onPUp;
        case Hint::StairFoot:
            return p.onPDown;
        case Hint::Cabin: {
            // Only where a push does what the line says: a cabin in service that takes a call now.
            const Sc_Elevator* el = p.onElevator ? CarryingElevator(p) : nullptr;
            return el && el->clk && el->state == "Idle";
        }
        case Hint::Hide:
            return Up(p.gmInvisible) && !p.Invisible;
        case Hint::None:
            break;
    }
    return false;
}

void Sc_Hints::Show(Hint hint) {
    const auto k = static_cast<size_t>(hint);
    m_showing = hint;
    m_age = 0;
    // Marked as seen when it comes up, not when it ends, so a hint cut short by leaving the level
    // does not return.
    m_seen[k] = true;
    Prefs().SetInt(m_keys[k], 1);
    if (txHint) txHint->SetText(texts[k]);
    SetAlpha(0);
}

// The share scales the alpha found in Start, not the current one, so repeated calls do not
// compound: a plate of 0.6 at share 0.5 is drawn at 0.3.
void Sc_Hints::SetAlpha(float share) {
    share = std::clamp(share, 0.0f, 1.0f);
    if (txHint) txHint->SetAlpha(m_textAlpha * share);
    if (imgHint) imgHint->SetAlpha(m_plateAlpha * share);
}

void Sc_Hints::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_player", _player);
    in.Ref("_manager", _manager);
    in.RefList("panels", panels);
    in.Ref("txHint", txHint);
    in.Ref("imgHint", imgHint);
    in.Field("texts", texts);
    in.Field("fadeIn", fadeIn, {0, 10});
    in.Field("hold", hold, {0, 60});
    in.Field("fadeOut", fadeOut, {0, 10});
    if (!in.WantsFields()) return;
    // kHintNames has one entry more than there are hints, so None has a name here too.
    in.Value("showing", kHintNames[static_cast<size_t>(m_showing)]);
    in.Value("age", m_age);
}

}  // namespace game
