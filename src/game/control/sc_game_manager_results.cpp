// The level's results: what the level-complete panel shows beside the score, the best records kept
// for the level select, and the ways on from that panel — the next level, or the menu with the game
// left for Continue.
#include <algorithm>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/ui/text.h"
#include "game/control/sc_game_manager.h"
#include "game/rules/level_records.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {
void SetText(engine::GameObject* panel, std::string_view path, const std::string& value) {
    if (engine::Text* text = Sc_GameManager::ChildText(panel, path)) text->SetText(value);
}
}  // namespace

void Sc_GameManager::GunmanShot() {
    ++m_gunmenShot;
}

progress::LevelResults Sc_GameManager::Results() const {
    return {.level = Prefs().GetInt(keys::kLevel),
            .doors = m_doorsVisited,
            // The icons still shown and the ones struck: the doors the level has.
            .doorsTotal = m_doorsVisited + std::max(doors + 1, 0),
            .gunmen = m_gunmenShot,
            .money = m_moneyPicked,
            .livesLost = m_livesLost,
            .milliseconds = m_playFor};
}

void Sc_GameManager::ShowResults() {
    const progress::LevelResults r = Results();
    // Once, as the panel comes up: the texts are made here and never again while it shows.
    progress::KeepBest(Prefs(), r);
    const progress::Best best = progress::BestOf(Prefs(), r.level);
    SetText(panelWin, "Window/Results/Doors/Value",
            std::to_string(r.doors) + " / " + std::to_string(r.doorsTotal));
    SetText(panelWin, "Window/Results/Gunmen/Value", std::to_string(r.gunmen));
    SetText(panelWin, "Window/Results/Money/Value", std::to_string(r.money));
    SetText(panelWin, "Window/Results/Time/Value", progress::TimeText(r.milliseconds));
    SetText(panelWin, "Window/Results/Lives/Value", std::to_string(r.livesLost));
    SetText(panelWin, "Window/Stars", progress::StarsText(progress::Stars(r)));
    SetText(panelWin, "Window/Best",
            "BEST  " + progress::StarsText(best.stars) + "  " + progress::TimeText(best.milliseconds));
}

void Sc_GameManager::LeaveWonLevel(bool toMenu) {
    HideBannerIfAny();
    if (Sc_AudioManager* audio = Audio()) {
        audio->StopGame();
        audio->PlayClick();
    }
    SetTimeScale(1);
    const int level = Prefs().GetInt(keys::kLevel) + 1;
    Prefs().SetInt(keys::kLevel, level);
    progress::EnterLevel(Prefs(), level);
    LoadScene(toMenu ? "SceneMenu" : progress::SceneForLevel(level));
}

void Sc_GameManager::BtnMenu() {
    // The score stays: unlike the exit from a level, this game is not given up.
    LeaveWonLevel(true);
}

}  // namespace game
