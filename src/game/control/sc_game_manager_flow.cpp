// What a death leads to: the put-back with a spare life, the game-over panel with its two ways to
// play on (300 money, or a video while the game's videos last), the score table at game over; and
// the win: the level-complete panel and the next level's scene.
#include <string>
#include <string_view>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_ad_banner.h"
#include "game/services/sc_ad_video.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {
constexpr float kPutBackAfter = 1.5f;
constexpr float kOverlayFor = 1.5f;
constexpr float kUntouchableFor = 1.0f;
constexpr float kGameOverAfter = 1.0f;
constexpr float kCountStep = 0.05f;
constexpr int kVideoCount = 5;
constexpr int kContinuePrice = 300;
constexpr float kDimmed = 0.5f;
constexpr float kWinPanelAfter = 1.0f;
constexpr int kScoreSlots = 10;

void Show(engine::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// The shrinking number keeps the offer's time; the video control itself says what the count is for
// and carries the same number at a size that still reads at "1".
void LabelCount(engine::GameObject* offer, int n) {
    if (engine::Text* label = Sc_GameManager::ChildText(offer, "Video/Label"))
        label->SetText("WATCH A VIDEO\nTO PLAY ON \u2014 " + std::to_string(n));
}
}  // namespace

engine::Text* Sc_GameManager::ChildText(engine::GameObject* parent, std::string_view path) {
    engine::Transform* child = parent ? parent->transform().Find(path) : nullptr;
    return child ? child->gameObject().GetComponent<engine::Text>() : nullptr;
}

void Sc_GameManager::SetHealthIcon(int index, bool shown) {
    if (index >= 0 && index < static_cast<int>(gm_Health.size())) Show(gm_Health[index], shown);
}

// --- A death -----------------------------------------------------------------------------------------

void Sc_GameManager::Death() {
    Move = false;
    ++m_livesLost;
    const int health = Prefs().GetInt(keys::kHealth);
    Sc_AudioManager* audio = Audio();
    if (health >= 1) {
        _Death = true;
        if (audio) audio->PlayLose();
        SetHealthIcon(health, false);
        StartCoroutine(IE_LOSEAGAIN());
        Prefs().SetInt(keys::kHealth, health - 1);
        return;
    }
    _Death = true;
    _EndCreateEnemy = true;
    CheckScore(Prefs().GetInt(keys::kScore));
    if (audio) {
        audio->StopGame();
        audio->PlayLose();
    }
    SetHealthIcon(health, false);
    StartCoroutine(IE_LOSE());
}

engine::Sequence Sc_GameManager::IE_LOSEAGAIN() {
    co_await engine::WaitForSeconds{kPutBackAfter};
    Show(panelLoseagain, true);
    if (_player) _player->LoadAgain();
    StartCoroutine(IE_STARTAGAIN());
    Move = true;
}

engine::Sequence Sc_GameManager::IE_STARTAGAIN() {
    co_await engine::WaitForSeconds{kOverlayFor};
    StartCoroutine(IE_STARTAGAIN2());
    Show(panelLoseagain, false);
}

engine::Sequence Sc_GameManager::IE_STARTAGAIN2() {
    // A moment after the overlay has gone he can be hit again and the enemies may fire.
    co_await engine::WaitForSeconds{kUntouchableFor};
    _Death = false;
}

// --- Game over -------------------------------------------------------------------------------------

engine::Sequence Sc_GameManager::IE_LOSE() {
    co_await engine::WaitForSeconds{kGameOverAfter};
    if (txlScore) txlScore->SetText(std::to_string(Prefs().GetInt(keys::kScore)));
    if (BtnMoney) {
        // The paid continue stays pressable when it cannot be paid; it only looks out of reach.
        const engine::Color tint{1, 1, 1,
                                 Prefs().GetInt(keys::kTotalMoeny) < kContinuePrice ? kDimmed : 1.0f};
        if (auto* image = BtnMoney->GetComponent<engine::Image>()) image->SetColor(tint);
        engine::Transform& t = BtnMoney->transform();
        if (engine::Transform* coin = t.GetChild(0))
            if (auto* image = coin->gameObject().GetComponent<engine::Image>()) image->SetColor(tint);
        if (engine::Transform* price = t.GetChild(1))
            if (auto* text = price->gameObject().GetComponent<engine::Text>()) text->SetColor(tint);
    }
    // Out of reach, the caption beside the paid continue says why instead of offering it.
    if (engine::Text* caption = ChildText(panelLose1, "Caption"))
        caption->SetText(Prefs().GetInt(keys::kTotalMoeny) < kContinuePrice ? "300 COINS NEEDED\nTO PLAY ON"
                                                                            : "PAY 300 COINS\nTO PLAY ON");
    SetTimeScale(1);
    const auto* video = FindObjectOfType<Sc_AdVideo>();
    if (video && video->CheckLoad && Prefs().GetInt(keys::kVideo) >= 1) {
        Show(panelLose2, true);
        Show(panelLose1, false);
        // A second game over starts the count afresh: the number a previous countdown left behind is
        // set back to full size, and that countdown is stopped so the two do not shrink it together.
        StopCoroutine(m_countdown);
        if (txCounter) {
            txCounter->transform().SetLocalScale({1, 1, 1});
            if (auto* text = txCounter->GetComponent<engine::Text>())
                text->SetText(std::to_string(kVideoCount));
        }
        LabelCount(panelLose2, kVideoCount);
        m_countdown = StartCoroutine(IE_COUNTERVIDEO(kVideoCount));
    } else {
        Show(panelLose1, true);
        Show(panelLose2, false);
    }
    Show(panelLose, true);
    if (Sc_AudioManager* audio = Audio()) audio->PlayGameOver();
}

engine::Sequence Sc_GameManager::IE_COUNTERVIDEO(int n) {
    co_await engine::WaitForSeconds{kCountStep};
    if (txCounter) {
        engine::Transform& t = txCounter->transform();
        const engine::Vector3 s = t.LocalScale();
        t.SetLocalScale({s.x - nscale, s.y - nscale, s.z - nscale});
        if (t.LocalScale().x < 0) {
            --n;
            if (n == 0) {
                Show(panelLose2, false);
                Show(panelLose1, true);
                co_return;
            }
            t.SetLocalScale({1, 1, 1});
            if (auto* text = txCounter->GetComponent<engine::Text>()) text->SetText(std::to_string(n));
            LabelCount(panelLose2, n);
        }
    }
    if (n >= 1) {
        m_countdown = StartCoroutine(IE_COUNTERVIDEO(n));
        co_return;
    }
    Show(panelLose2, false);
    Show(panelLose1, true);
}

void Sc_GameManager::CheckScore(int sc) {
    engine::SettingsStore& store = Prefs();
    const std::string prefix = store.GetString(keys::kName) + keys::kScoreSlot;
    auto slot = [&prefix](int j) { return prefix + std::to_string(j); };
    // A game continued after a game over already has its entry: that one leaves the table (the
    // slots below move up) so the game is entered once, with its latest score.
    if (const int own = store.GetInt(keys::kGameEntry); own >= 1 && own <= kScoreSlots) {
        for (int k = own; k < kScoreSlots; ++k) store.SetInt(slot(k), store.GetInt(slot(k + 1)));
        store.SetInt(slot(kScoreSlots), 0);
    }
    int entered = 0;
    for (int j = 1; j <= kScoreSlots; ++j) {
        // Equal scores keep the older one above; an empty slot reads 0, so 0 is never entered.
        if (store.GetInt(slot(j)) >= sc) continue;
        for (int k = kScoreSlots; k > j; --k) store.SetInt(slot(k), store.GetInt(slot(k - 1)));
        store.SetInt(slot(j), sc);
        entered = j;
        break;
    }
    // Written only when it changes: a game that never enters the table leaves the store as it was.
    if (store.GetInt(keys::kGameEntry) != entered) store.SetInt(keys::kGameEntry, entered);
}

// --- Playing on ------------------------------------------------------------------------------------

void Sc_GameManager::BtnMoney1() {
    if (Prefs().GetInt(keys::kTotalMoeny) < kContinuePrice) return;
    if (Sc_AudioManager* audio = Audio()) audio->PlayClick();
    Show(panelLoseagain, true);
    AddMoney(-kContinuePrice);
    Continue(false);
}

void Sc_GameManager::ReloadWithVideo() {
    Show(panelLoseagain, true);
    Continue(true);
}

void Sc_GameManager::Continue(bool byVideo) {
    Move = true;
    Show(panelLose, false);
    _Death = true;
    _EndCreateEnemy = false;
    // One more life and no spare: the next death is a game over again.
    Prefs().SetInt(keys::kHealth, 0);
    // Paid, the icon of the life now left; by video, the one the scene names (the first unless set).
    SetHealthIcon(byVideo ? health : Prefs().GetInt(keys::kHealth), true);
    if (_player) _player->LoadAgain();
    if (Sc_AudioManager* audio = Audio()) audio->PlayGame();
    SetTimeScale(1);
    StartCoroutine(IE_Money());
}

engine::Sequence Sc_GameManager::IE_Money() {
    co_await engine::WaitForSeconds{kUntouchableFor};
    _Death = false;
    Show(panelLoseagain, false);
}

void Sc_GameManager::CloseVideoLose() {
    Show(panelLose2, false);
    Show(panelLose1, true);
}

// --- The win ---------------------------------------------------------------------------------------

void Sc_GameManager::Win() {
    // The clock stops at the car; a second report of the same win keeps the first time.
    if (m_playFor < 0) m_playFor = progress::Milliseconds(Time().time() - m_playFrom);
    StartCoroutine(IE_WIN());
}

engine::Sequence Sc_GameManager::IE_WIN() {
    co_await engine::WaitForSeconds{kWinPanelAfter};
    if (Sc_AudioManager* audio = Audio()) {
        audio->StopGame();
        audio->PlayWin();
    }
    if (txWScore) txWScore->SetText(std::to_string(Prefs().GetInt(keys::kScore)));
    ShowResults();
    Show(panelWin, true);
}

void Sc_GameManager::BtnNextLevel() {
    LeaveWonLevel(false);
    // The load happens next frame; the between-levels video is asked of this scene's advert, which
    // leaves it in front of the next level until the player closes it. The game is held meanwhile,
    // so that level's start panel keeps its timings for after the close.
    if (auto* video = FindObjectOfType<Sc_AdVideo>()) video->ShowVideo(false);
}

}  // namespace game
