#include "game/control/sc_game_manager.h"

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/platform/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/building/sc_elevator.h"
#include "game/player/sc_player.h"
#include "game/rules/balance_text.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_ad_banner.h"
#include "game/services/sc_audio_manager.h"

namespace game {

void Sc_GameManager::Awake() {
    SetTimeScale(1);
    // The clock runs from here until the start panel closes and sets it again, so a level without
    // that panel still has a time.
    m_playFrom = Time().time();
    // Zero only refreshes the read-outs (the balance's text included): no sound for a score or
    // balance that did not change.
    AddScore(0);
    AddMoney(0);
    ShowHealthIcons(Prefs().GetInt(keys::kHealth));
    if (auto* banner = FindObjectOfType<Sc_AdBanner>()) banner->ShowBanner();
}

void Sc_GameManager::Start() {
    // A level is watched, not touched, for long stretches; the phone must not dim in the middle of it.
    if (auto* screen = engine().GetScreen()) screen->SetKeepAwake(true);
    _audio = FindObjectOfType<Sc_AudioManager>();
    const bool sfxOff = Prefs().GetInt(keys::kSFX) != 0;
    const bool musicOff = Prefs().GetInt(keys::kMusic) != 0;
    SetSwitchPicture(0, sprSound, sfxOff);
    SetSwitchPicture(1, sprMusic, musicOff);
    so = !sfxOff;
    mo = !musicOff;
    AddScore(0);
    CheckShield();
}

void Sc_GameManager::Update() {
    lv = Prefs().GetInt(keys::kLevel);
}

void Sc_GameManager::ShowHealthIcons(int healthKey) {
    // Spare lives 2, 1, 0 show three, two, one icons; anything else is left as the scene placed it.
    if (healthKey < 0 || healthKey > 2) return;
    for (int i = 0; i < static_cast<int>(gm_Health.size()); ++i)
        if (gm_Health[i]) gm_Health[i]->SetActive(i <= healthKey);
}

std::string Sc_GameManager::FormatScore(int score) {
    const std::string digits = std::to_string(score);
    if (score < 1000) return "000" + digits;
    if (score <= 9999) return "00" + digits;
    if (score <= 99999) return "0" + digits;
    return digits;
}

void Sc_GameManager::AddScore(int n) {
    if (Sc_AudioManager* audio = Audio()) {
        if (n == 100 || n == 300)
            audio->PlayDeathEnemy();
        else if (n == 500)
            audio->Play500();
    }
    const int score = Prefs().GetInt(keys::kScore) + n;
    Prefs().SetInt(keys::kScore, score);
    if (txScore) txScore->SetText(FormatScore(score));
}

void Sc_GameManager::AddMoney(int n) {
    if (n != 0)
        if (Sc_AudioManager* audio = Audio()) audio->PlayMoney();
    if (n > 0) m_moneyPicked += n;
    // The paid continue checks the balance before it calls; here a negative amount is just spending.
    const int balance = Prefs().GetInt(keys::kTotalMoeny) + n;
    Prefs().SetInt(keys::kTotalMoeny, balance);
    if (txMoney) txMoney->SetText(BalanceText(Prefs()));
}

void Sc_GameManager::CreateMoney(engine::Vector2 pos) {
    if (!Money) {
        Print("CreateMoney: the level has no Money template");
        return;
    }
    Instantiate(*Money, engine::Vector3{pos.x, pos.y, 0});
}

void Sc_GameManager::CheckDoor() {
    if (doors >= 0) {
        if (doors < static_cast<int>(gm_Doors.size()) && gm_Doors[doors]) gm_Doors[doors]->SetActive(false);
        --doors;
        ++m_doorsVisited;
        if (doors >= 0) return;
    }
    // Every visit after the last icon comes through here again, so a boss killed in between still
    // gets the way down opened by the next door.
    checkGreenDoors = true;
    if (BossKilled()) ShowEndFloor();
}

Sc_AudioManager* Sc_GameManager::Audio() {
    // Found once at Start; a call that comes earlier (creation) looks for it itself.
    if (!_audio) _audio = FindObjectOfType<Sc_AudioManager>();
    return _audio;
}

bool Sc_GameManager::BossKilled() const {
    return _player && _player->dieBoss;
}

void Sc_GameManager::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("lv", lv);
    in.Field("Move", Move);
    in.Ref("_player", _player);
    in.Field("checkGreenDoors", checkGreenDoors);
    in.Field("doors", doors);
    in.RefList("gm_Doors", gm_Doors);
    in.Field("health", health);
    in.RefList("gm_Health", gm_Health);
    in.Ref("panelLoseagain", panelLoseagain);
    in.Ref("panelLose", panelLose);
    in.Ref("panelLose1", panelLose1);
    in.Ref("panelLose2", panelLose2);
    in.Ref("txCounter", txCounter);
    in.Ref("panelWin", panelWin);
    in.Ref("panelPause", panelPause);
    in.Ref("panelStart", panelStart);
    in.Ref("txlScore", txlScore);
    in.Ref("txWScore", txWScore);
    in.Ref("txScore", txScore);
    in.RefList("Sc_elevators", Sc_elevators);
    in.RefList("_elevators", _elevators);
    in.Ref("_audio", _audio);
    in.Field("sprSound", sprSound);
    in.Field("sprMusic", sprMusic);
    in.RefList("music", music);
    in.Field("_Death", _Death);
    in.Field("_EndCreateEnemy", _EndCreateEnemy);
    in.Template("Money", Money);
    in.Ref("txMoney", txMoney);
    in.Ref("BtnMoney", BtnMoney);
    in.RefList("btnPanelStart", btnPanelStart);
    in.Ref("gmPanelStart", gmPanelStart);
    in.Ref("txlevelPanelStart", txlevelPanelStart);
    in.RefList("gmGadget", gmGadget);
    in.Field("sprGadget", sprGadget);
    in.Field("cGadget", cGadget);
    in.Field("chooseShield", chooseShield);
    in.Field("nscale", nscale);
    in.Field("so", so);
    in.Field("mo", mo);
    in.Value("doorsVisited", m_doorsVisited);
    in.Value("gunmenShot", m_gunmenShot);
    in.Value("moneyPicked", m_moneyPicked);
    in.Value("livesLost", m_livesLost);
    in.Operation("BtnPause", [this] { BtnPause(); });
    in.Operation("BtnResume", [this] { BtnResume(); });
    in.Operation("BtnSound", [this] { BtnSound(); });
    in.Operation("BtnMusic", [this] { BtnMusic(); });
    in.Operation("BtnExit", [this] { BtnExit(); });
    in.Operation("BtnRestart", [this] { BtnRestart(); });
    in.Operation("BtnNextStart", [this] { BtnNextStart(); });
    in.Operation("Btnshield1", [this] { Btnshield1(); });
    in.Operation("Btnshield2", [this] { Btnshield2(); });
    in.Operation("BtnMoney1", [this] { BtnMoney1(); });
    in.Operation("BtnNextLevel", [this] { BtnNextLevel(); });
    in.Operation("BtnMenu", [this] { BtnMenu(); });
    in.Operation("Win", [this] { Win(); });
}

}  // namespace game
