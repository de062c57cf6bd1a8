// The bot's frame: which scene it is in, the front end and the level's panels, the adverts in
// front, and the bookkeeping of each level it plays.
#include "game/autoplay/autoplay.h"

#include <cstdio>
#include <cstdlib>

#include "engine/ads/ad_service.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/input/input_feed.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text_field.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"

namespace game::autoplay {

namespace {
// A player's thumb does not press twice in the same instant; nor does the bot.
constexpr uint64_t kPressGap = 20;
// How long a panel is looked at before its control is pressed.
constexpr uint64_t kReadPanel = 30;
constexpr int kContinuePrice = 300;
// A game-over panel still up this long after the bot's answer is the end of the run.
constexpr uint64_t kGiveUpOnPanel = 1200;

bool Shown(const engine::GameObject* o) {
    return o && o->ActiveInHierarchy();
}

bool IsLevelScene(const std::string& name) {
    return name == "Level1" || name == "Level2" || name == "Level3" || name == "SceneGame";
}
}  // namespace

Autoplay::Autoplay(engine::Engine& e, Settings settings) : m_engine(e), m_settings(std::move(settings)) {
    m_enemies.reserve(64);
    m_enemyShots.reserve(256);
    m_bossShots.reserve(64);
    m_results.reserve(16);
    m_scene.reserve(64);
    const char* trace = std::getenv("SL_AUTOPLAY_TRACE");
    m_trace = trace && *trace && *trace != '0';
}

void Autoplay::Trace(const char* what) const {
    if (!m_trace) return;
    const char* kinds[] = {"none", "walk", "stairs down", "stairs up", "ride"};
    const Sc_Player* p = m_player;
    std::fprintf(
        stderr,
        "bot %8.2f  %-10s floor %2d x %6.2f  leg %s to stretch %d (floor %d, x %.2f, elevator %d)  %s\n",
        m_engine.Time().time(), what, p ? p->_Floor : -1, p ? p->transform().Position().x : 0.0f,
        kinds[static_cast<int>(m_leg.kind)], m_leg.to, m_leg.floor, m_leg.x, m_leg.elevator,
        p ? p->whyDie.c_str() : "");
    if (p && what[0] == 'd')
        std::fprintf(stderr, "    sit %d jump %d attack %d state %d duck %.2f jump %.2f onElevator %d\n",
                     p->sit, p->jump, p->attack, static_cast<int>(p->_State), m_lastDuck, m_lastJump,
                     p->onElevator);
}

bool Autoplay::Press(const char* operation) {
    if (m_frame < m_lastPressFrame + kPressGap) return false;
    m_press = operation;
    return true;
}

void Autoplay::ApplyInputs() {
    engine::InputFeed& feed = m_engine.Feed();
    if (m_wantX != m_stickX || m_wantY != m_stickY) {
        m_stickX = m_wantX;
        m_stickY = m_wantY;
        feed.SetJoystick(m_stickX, m_stickY);
    }
    if (m_press) {
        feed.PressOperation(m_press);
        m_lastPressFrame = m_frame;
        m_press = nullptr;
    }
}

void Autoplay::Tick() {
    if (m_finished) return;
    ++m_frame;
    if (m_sceneLoads != m_engine.Scenes().LoadCount()) EnterScene();
    ++m_sceneFrame;
    Stick(0, 0);
    if (!Advert() && IsLevelScene(m_scene)) {
        if (!Panels()) PlayLevel();
    } else if (m_scene == "SceneMenu") {
        Menu();
    }
    ApplyInputs();
}

void Autoplay::EnterScene() {
    m_scene = m_engine.Scenes().ActiveName();
    m_sceneLoads = m_engine.Scenes().LoadCount();
    m_sceneFrame = 0;
    m_gathered = false;
    m_wasLost = false;
    m_player = nullptr;
    m_manager = nullptr;
    if (!IsLevelScene(m_scene)) return;
    m_level = LevelResult{};
    m_level.level = m_engine.Store().GetInt(keys::kLevel);
    m_levelStart = m_engine.Time().time();
    m_levelStartFrame = m_frame;
}

void Autoplay::Menu() {
    if (m_sceneFrame < kReadPanel) return;
    // A name first, as the menu asks of a new player (whatever the field held is cleared the way
    // the keyboard would), then a new game.
    if (m_sceneFrame == kReadPanel) {
        m_needName = m_engine.Store().GetString(keys::kName) != m_settings.name;
        engine::InputFeed& feed = m_engine.Feed();
        if (engine::TextField* field = m_needName ? feed.FocusTypingField() : nullptr) {
            feed.FieldEdit(engine::FieldKey::End);
            for (size_t n = field->Value().size(); n > 0 && !field->Value().empty(); --n)
                feed.FieldEdit(engine::FieldKey::Backspace);
            feed.FieldInsert(m_settings.name);
        }
        return;
    }
    if (m_needName && m_sceneFrame == kReadPanel + kPressGap) {
        Press("BtnOkName");
        return;
    }
    if (m_sceneFrame >= kReadPanel + 3 * kPressGap) Press("BtnGame");
}

bool Autoplay::Advert() {
    engine::AdService& ads = m_engine.Ads();
    if (!ads.VideoInFront()) return false;
    // Watched to the end, as a player after the reward does, then closed with its own control.
    const engine::VideoOverlayDrawState v = ads.VideoOverlay();
    if (v.finished && v.closeShown && m_frame >= m_lastPressFrame + kPressGap) {
        const engine::Vector2 at{v.closeRect.x + v.closeRect.width * 0.5f,
                                 v.closeRect.y + v.closeRect.height * 0.5f};
        m_engine.Feed().PointerDown(0, at);
        m_engine.Feed().PointerUp(0, at);
        m_lastPressFrame = m_frame;
    }
    return true;
}

bool Autoplay::Panels() {
    if (!m_gathered && !GatherLevel()) return true;
    Sc_GameManager& gm = *m_manager;
    if (Shown(gm.panelWin)) {
        if (m_level.level != 0) EndLevel(true, {});
        if (m_finished || m_sceneFrame < kReadPanel) return true;
        if (m_engine.Store().GetInt(keys::kLevel) >= m_settings.lastLevel) {
            m_finished = true;
            return true;
        }
        Press("BtnNextLevel");
        return true;
    }
    if (Shown(gm.panelLose)) {
        if (!m_wasLost) {
            m_wasLost = true;
            m_lostFrame = m_frame;
            m_continued = false;
        }
        const uint64_t since = m_frame - m_lostFrame;
        if (since < kReadPanel) return true;
        // Money first, then the video; with neither the game is over.
        if (!m_continued && m_engine.Store().GetInt(keys::kTotalMoeny) >= kContinuePrice) {
            m_continued = Press("BtnMoney1");
        } else if (!m_continued && Shown(gm.panelLose2)) {
            m_continued = Press("ShowVideo");
        } else if (since > kGiveUpOnPanel) {
            EndLevel(false, m_continued ? "the continue did not take" : "game over with no continue left");
        }
        if (m_continued && m_press) ++m_level.continues;
        return true;
    }
    m_wasLost = false;
    if (Shown(gm.panelStart)) {
        // The better shield when there is one; the panel closes by itself when both are out.
        if (m_sceneFrame < kReadPanel) return true;
        if (m_engine.Store().GetInt(keys::kShield2) > 0)
            Press("Btnshield2");
        else if (m_engine.Store().GetInt(keys::kShield1) > 0)
            Press("Btnshield1");
        return true;
    }
    if (Shown(gm.panelPause)) {
        Press("BtnResume");
        return true;
    }
    return false;
}

void Autoplay::EndLevel(bool won, std::string why) {
    m_level.won = won;
    m_level.gameSeconds = m_engine.Time().time() - m_levelStart;
    m_level.frames = m_frame - m_levelStartFrame;
    m_results.push_back(m_level);
    m_level.level = 0;
    if (!won) Fail(std::move(why));
}

void Autoplay::Fail(std::string why) {
    m_finished = true;
    m_failure = std::move(why);
}

}  // namespace game::autoplay
