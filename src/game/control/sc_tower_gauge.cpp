/*
 * Shows the agent's floor as a line of text and as a marker on a shaft, with a second marker for
 * the boss. Start sets everything once from the player; Update then compares the player's floor
 * and the boss's state with the values last shown and redraws only what differs. Text and marker
 * both go through Show, so they cannot disagree about the floor.
 */
#include "game/control/sc_tower_gauge.h"

#include <algorithm>
#include <cstdio>

#include "engine/data/published.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/sc_player.h"

namespace game {

std::string_view Sc_TowerGauge::FloorLine(int floor, int street, std::span<char> out) {
    if (out.empty()) return {};
    // snprintf returns the length the whole line needs, even when it was cut. Taking the smaller
    // of that and size - 1 keeps the view inside the buffer and leaves out the closing zero: a
    // 20-byte line in a 10-byte buffer gives 9.
    const int n = floor <= 0
                      ? std::snprintf(out.data(), out.size(), "ROOF \u00b7 STREET %d", street)
                      : std::snprintf(out.data(), out.size(), "FLOOR %d \u00b7 STREET %d", floor, street);
    if (n < 0) return {};
    return {out.data(), std::min(static_cast<size_t>(n), out.size() - 1)};
}

float Sc_TowerGauge::ShaftShare(int floor, int street) {
    // Avoids a division by zero and puts the marker at the street end. Otherwise floor 4 of 16
    // gives 0.25.
    if (street <= 0) return 1;
    return std::clamp(static_cast<float>(floor) / static_cast<float>(street), 0.0f, 1.0f);
}

namespace {
void Anchor(engine::RectTransform* marker, float share) {
    if (marker) marker->SetAnchors({0.5f, share}, {0.5f, share});
}
}  // namespace

void Sc_TowerGauge::Start() {
    if (!_player) {
        if (gmCounter) gmCounter->SetActive(false);
        if (gmGauge) gmGauge->SetActive(false);
        return;
    }
    if (txFloor) {
        // The longest line the buffer holds, once: every later line fits in the room it leaves.
        m_line.fill(' ');
        txFloor->SetText(std::string_view(m_line.data(), m_line.size()));
    }
    if (rtBoss) {
        // The marker's own alpha is read before ShowBoss below, which scales from it.
        if (auto* image = rtBoss->gameObject().GetComponent<engine::Image>())
            m_bossAlpha = image->GetColor().a;
        rtBoss->gameObject().SetActive(bossFloor >= 0);
        Anchor(rtBoss, ShaftShare(bossFloor, _player->endFloor));
    }
    Show(_player->_Floor);
    ShowBoss(_player->dieBoss);
}

void Sc_TowerGauge::Update() {
    if (!_player) return;
    if (_player->_Floor != m_shownFloor) Show(_player->_Floor);
    // Both -1 and 0 count as not beaten, so only a real change of dieBoss gets through.
    if ((m_bossShown == 1) != _player->dieBoss) ShowBoss(_player->dieBoss);
}

// Reads _player unchecked; Start and Update return early without one.
void Sc_TowerGauge::Show(int floor) {
    m_shownFloor = floor;
    if (txFloor) txFloor->SetText(FloorLine(floor, _player->endFloor, m_line));
    Anchor(rtAgent, ShaftShare(floor, _player->endFloor));
}

void Sc_TowerGauge::ShowBoss(bool beaten) {
    m_bossShown = beaten ? 1 : 0;
    if (!rtBoss) return;
    // Works from the stored alpha, so dimming twice does not darken further: 1 becomes 0.35 each
    // time, and an unbeaten boss gets the full value back.
    if (auto* image = rtBoss->gameObject().GetComponent<engine::Image>())
        image->SetAlpha(beaten ? m_bossAlpha * beatenAlpha : m_bossAlpha);
}

void Sc_TowerGauge::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_player", _player);
    in.Ref("gmCounter", gmCounter);
    in.Ref("txFloor", txFloor);
    in.Ref("gmGauge", gmGauge);
    in.Ref("rtAgent", rtAgent);
    in.Ref("rtBoss", rtBoss);
    in.Field("bossFloor", bossFloor, {-1, 500});
    in.Field("beatenAlpha", beatenAlpha, {0, 1});
    if (in.WantsFields()) in.Value("shownFloor", m_shownFloor);
}

}  // namespace game
