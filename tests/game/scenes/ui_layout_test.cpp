// The screen layout of every scene as a player meets it, and of each panel shown in turn: no two
// controls a finger can reach overlap, none touches the advert banner, every tappable control is
// at least 120 canvas pixels on its smaller side, and every text fits the width of its box as the
// game's own fonts set it. A fault names the scene, the object path and the rectangles.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_service.h"
#include "engine/data/data_directory.h"
#include "engine/data/data_file.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/input/input_feed.h"
#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/text_cache.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "game/control/sc_hints.h"
#include "game/control/sc_tower_gauge.h"
#include "game/player/sc_player.h"
#include "game/rules/diagnostics.h"
#include "game/rules/saved_keys.h"
#include "game/scenes/scene_catalog.h"
#include "game/scenes/ui_builder.h"
#include "game/services/sc_ad_banner.h"
#include "support/fixture.h"

namespace {

using Json = nlohmann::json;

constexpr float kSmallestTap = 120;

std::string RectText(const engine::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(x %g-%g, y %g-%g)", r.x, r.x + r.width, r.y, r.y + r.height);
    return buf;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
           std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
}

bool Touch(const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.x + a.width, b.x + b.width) >= std::max(a.x, b.x) &&
           std::min(a.y + a.height, b.y + b.height) >= std::max(a.y, b.y);
}

// Something a finger presses: a button, the stick's area, a text field.
bool IsControl(const engine::GameObject& o) {
    const auto on = [](const engine::Component* c) { return c && c->IsActiveAndEnabled(); };
    return on(o.GetComponent<engine::Button>()) || on(o.GetComponent<engine::Joystick>()) ||
           on(o.GetComponent<engine::TextField>());
}

// Whether any press on the control reaches it, as the UI routes presses: a control behind a panel
// is out of reach at every point. Sampled over a grid, so a control half under another still counts.
bool Reachable(engine::Engine& e, const engine::GameObject& control, const engine::Rect& r) {
    constexpr int kSteps = 6;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            const engine::Vector2 at{r.x + r.width * (static_cast<float>(i) + 0.5f) / kSteps,
                                     r.y + r.height * (static_cast<float>(j) + 0.5f) / kSteps};
            for (engine::RectTransform* up = e.Ui().Raycast(at); up; up = up->ParentRect())
                if (IsControl(up->gameObject())) {
                    if (&up->gameObject() == &control) return true;
                    break;
                }
        }
    return false;
}

/// Measures texts with the fonts the game draws them in, on a 1920×1080 target (one canvas pixel
/// to one pixel).
class TextMeasure {
public:
    explicit TextMeasure(engine::Engine& e) : m_shot(std::make_unique<engine::OffscreenRenderer>(e)) {}
    bool Ok() const { return m_shot->Ok(); }
    float Width(const engine::Text& text) {
        engine::TextSlot slot;
        m_shot->Get().Texts().Update(slot, text.GetText(), text.FontSize(), text.Align());
        return static_cast<float>(slot.width);
    }

private:
    std::unique_ptr<engine::OffscreenRenderer> m_shot;
};

/// Every fault of what the scene shows now. `view` names the scene and the panel in the messages;
/// the banner rule holds where the scene carries the banner.
std::vector<std::string> LayoutFaults(engine::Engine& e, TextMeasure& measure, const std::string& view,
                                      bool banner) {
    std::vector<std::string> faults;
    struct Control {
        const engine::GameObject* object;
        engine::Rect rect;
    };
    std::vector<Control> reachable;
    const std::vector<engine::UiDrawItem> items = e.Ui().DrawOrder();  // a copy: raycasts rebuild it
    for (const engine::UiDrawItem& item : items) {
        const engine::GameObject& o = item.element->gameObject();
        const engine::Rect& r = item.rect;
        if (const auto* text = o.GetComponent<engine::Text>(); text && text->IsActiveAndEnabled()) {
            const float width = measure.Width(*text) * std::fabs(item.scale.x);
            if (width > r.width)
                faults.push_back(view + ": " + o.Path() + ": text \"" + text->GetText() + "\" is " +
                                 std::to_string(static_cast<int>(width)) + " px wide in its box " +
                                 RectText(r));
        }
        // A control behind a panel is out of reach, and out of the way of the panel's own.
        if (!IsControl(o) || !Reachable(e, o, r)) continue;
        reachable.push_back({&o, r});
        if (std::min(r.width, r.height) < kSmallestTap)
            faults.push_back(view + ": " + o.Path() + ": control " + RectText(r) + " is under " +
                             std::to_string(static_cast<int>(kSmallestTap)) + " px on its smaller side");
    }
    for (size_t i = 0; i < reachable.size(); ++i) {
        const Control& a = reachable[i];
        // Flush against the banner is as bad as under it: a thumb on the edge lands on the advert.
        if (banner && Touch(a.rect, engine::AdService::kBannerRect))
            faults.push_back(view + ": " + a.object->Path() + ": control " + RectText(a.rect) +
                             " touches the banner " + RectText(engine::AdService::kBannerRect));
        for (size_t j = i + 1; j < reachable.size(); ++j)
            if (Overlap(a.rect, reachable[j].rect))
                faults.push_back(view + ": " + a.object->Path() + " " + RectText(a.rect) + " overlaps " +
                                 reachable[j].object->Path() + " " + RectText(reachable[j].rect));
    }
    return faults;
}

std::string Listed(const std::vector<std::string>& faults) {
    std::string s;
    for (const std::string& f : faults) s += "\n  " + f;
    return s;
}

class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterScenes(e);
        ASSERT_TRUE(measure.Ok());
    }
    void Load(const std::string& scene, int frames) {
        e.Scenes().LoadScene(scene);
        for (int i = 0; i < frames; ++i) e.RunFrame(1.0 / 60);
    }
    void Check(const std::string& view) {
        const bool banner = e.GetWorld().FindObjectOfType<game::Sc_AdBanner>() != nullptr;
        for (std::string& f : LayoutFaults(e, measure, view, banner)) faults.push_back(std::move(f));
    }
    bool Press(const char* operation) {
        const bool pressed = e.Ui().PressOperation(operation);
        for (int i = 0; i < 3; ++i) e.RunFrame(1.0 / 60);
        return pressed;
    }
    void Show(const std::string& path, bool on) {
        engine::GameObject* o = e.GetWorld().FindByPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->SetActive(on);
    }

    engine::Engine e{testing_support::QuietConfig()};
    TextMeasure measure{e};
    std::vector<std::string> faults;
};

TEST_F(UiLayoutTest, TheFrontEndAndEveryPanelOfTheMenu) {
    Load("SceneOpening", 90);
    Check("SceneOpening");
    Load("SceneSplash", 30);
    Check("SceneSplash");
    // Money enough for every pack, so each detail panel opens.
    e.Store().SetInt(game::keys::kTotalMoeny, 5000);
    // A game to continue, and levels enough for three pages of the level select.
    e.Store().SetInt(game::keys::kLevel, 8);
    e.Store().SetInt(game::keys::kContinueLevel, 8);
    e.Store().SetInt(game::keys::kLevelReached, 14);
    Load("SceneMenu", 30);
    Check("SceneMenu");
    Show("Front/SaveNotice", true);
    Check("SceneMenu, the save cannot be written");
    Show("Front/SaveNotice", false);
    ASSERT_TRUE(Press("BtnLevels"));
    Check("SceneMenu BtnLevels, the last page");
    ASSERT_TRUE(Press("BtnLevelsPrevious"));
    Check("SceneMenu BtnLevels, a middle page");
    ASSERT_TRUE(Press("BtnExit"));
    for (const char* open : {"BtnScore", "BtnSetting", "BtnStory"}) {
        ASSERT_TRUE(Press(open)) << open;
        Check(std::string("SceneMenu ") + open);
        ASSERT_TRUE(Press("BtnExit")) << open;
    }
    // The Keys panel as it opens, waiting for a key, and with the longest notes and key names SDL
    // has (a swap between two of them).
    ASSERT_TRUE(Press("BtnSetting"));
    ASSERT_TRUE(Press("BtnKeys"));
    Check("SceneMenu BtnKeys");
    ASSERT_TRUE(Press("BtnKeyInvisible"));
    Check("SceneMenu BtnKeys, waiting for a key");
    for (const auto& [op, key] : {std::pair{"BtnKeyInvisible", SDL_SCANCODE_KP_HEXADECIMAL},
                                  std::pair{"BtnKeyRight", SDL_SCANCODE_KP_MEMMULTIPLY},
                                  std::pair{"BtnKeyInvisible", SDL_SCANCODE_KP_MEMMULTIPLY}}) {
        if (!e.Input().WaitingForKey()) {
            ASSERT_TRUE(Press(op)) << op;
        }
        e.Feed().DeliverKey(key);
        for (int i = 0; i < 3; ++i) e.RunFrame(1.0 / 60);
    }
    ASSERT_EQ(e.GetWorld().FindByPath("KeysPanel/Window/Note")->GetComponent<engine::Text>()->GetText(),
              "Invisible is on Keypad MemMultiply now; Right took Keypad Hexadecimal.");
    Check("SceneMenu BtnKeys, two long key names swapped");
    ASSERT_TRUE(Press("BtnKeysReset"));
    ASSERT_TRUE(Press("BtnKeysClose"));
    ASSERT_TRUE(Press("BtnExit"));
    ASSERT_TRUE(Press("BtnStore"));
    Check("SceneMenu BtnStore");
    for (const char* detail : {"BtnShowShield1", "BtnShowShield2", "BtnShowInvisible"}) {
        ASSERT_TRUE(Press(detail)) << detail;
        Check(std::string("SceneMenu ") + detail);
        ASSERT_TRUE(Press("BtnExitShowPanel")) << detail;
    }
    EXPECT_TRUE(faults.empty()) << Listed(faults);
}

TEST_F(UiLayoutTest, EveryTowerAtItsStartAndWithEachPanelShown) {
    // Stocks of both shields, so the start panel offers its choice.
    e.Store().SetInt(game::keys::kShield1, 3);
    e.Store().SetInt(game::keys::kShield2, 3);
    for (const game::LevelScene& level : game::LevelScenes()) {
        Load(level.scene, 5);
        const std::string& s = level.scene;
        Check(s + " start panel");
        Show("StartPanel", false);
        // In play, with the gadgets and the hints that come and go shown at once.
        for (const char* sometimes :
             {"LevelControls/Invisible", "LevelControls/Down", "HUD/Gadgets/Slot0", "HUD/Gadgets/Slot1"})
            Show(sometimes, true);
        Check(s + " in play");
        struct Panel {
            const char* name;
            std::vector<const char*> shown;
        };
        const Panel panels[] = {
            {"put back", {"PutBackOverlay"}},
            {"pause", {"PausePanel"}},
            {"lose, pay to play on", {"LosePanel", "LosePanel/Window/NoVideo"}},
            {"lose, video offer", {"LosePanel", "LosePanel/Window/VideoOffer"}},
            {"win", {"WinPanel"}},
        };
        for (const Panel& p : panels) {
            for (const char* path : p.shown) Show(path, true);
            Check(s + " " + p.name);
            for (const char* path : p.shown) Show(path, false);
        }
    }
    EXPECT_TRUE(faults.empty()) << Listed(faults);
}

// The player's hand and size of the controls: every tower in play, each way round and at each size,
// with the controls that come and go shown.
TEST_F(UiLayoutTest, EveryTowerWithTheControlsInEitherHandAtEverySize) {
    for (const game::LevelScene& level : game::LevelScenes())
        for (int left : {0, 1})
            for (int size : {-1, 0, 1}) {
                e.Store().SetInt(game::keys::kLeftHanded, left);
                e.Store().SetInt(game::keys::kControlsSize, size);
                Load(level.scene, 5);
                Show("StartPanel", false);
                for (const char* sometimes : {"LevelControls/Invisible", "LevelControls/Down"})
                    Show(sometimes, true);
                Check(level.scene + (left ? " left-handed" : " right-handed") + " size " +
                      std::to_string(size));
            }
}

// What the HUD shows of the agent's way down — the floor counter, the tower gauge and the hint
// line — on every tower: each line it can show fits, and none of it lies under a control the
// thumbs use, the stick and buttons as the tower places them or mirrored for the other hand, nor
// on another HUD element or the banner.
TEST_F(UiLayoutTest, TheFloorCounterTheGaugeAndTheHintsFitAndKeepClearOfTheThumbs) {
    const char* const ours[] = {"HUD/FloorPlate", "HUD/Gauge", "HUD/Hint"};
    const auto rectOf = [this](const engine::GameObject& o) {
        return o.GetComponent<engine::RectTransform>()->Layout().CanvasRect();
    };
    const auto mirrored = [](engine::Rect r) {
        r.x = 1920 - r.x - r.width;
        return r;
    };
    for (const game::LevelScene& level : game::LevelScenes()) {
        Load(level.scene, 5);
        const std::string& s = level.scene;
        Show("StartPanel", false);
        engine::World& w = e.GetWorld();
        const auto* agent = w.FindObjectOfType<game::Sc_Player>();
        const auto* hints = w.FindObjectOfType<game::Sc_Hints>();
        ASSERT_NE(agent, nullptr) << s;
        ASSERT_NE(hints, nullptr) << s;

        // Every line, the widest floor and the roof, and each hint in turn.
        auto* floor = w.FindByPath("HUD/FloorPlate/Floor")->GetComponent<engine::Text>();
        auto* hint = w.FindByPath("HUD/Hint/Line")->GetComponent<engine::Text>();
        std::array<char, 48> line{};
        for (int f : {0, agent->endFloor - 1, agent->endFloor}) {
            floor->SetText(game::Sc_TowerGauge::FloorLine(f, agent->endFloor, line));
            Check(s + " floor " + std::to_string(f));
        }
        for (const std::string& text : hints->texts) {
            EXPECT_FALSE(text.empty()) << s;
            hint->SetText(text);
            Check(s + " hint");
        }

        // Everything else a thumb or an eye needs: the level's controls (the ones that come and go
        // too) as placed and mirrored, and the rest of the HUD.
        std::vector<std::pair<std::string, engine::Rect>> others;
        const engine::GameObject* controls = w.FindByPath("LevelControls");
        ASSERT_NE(controls, nullptr) << s;
        for (int i = 0; i < controls->transform().ChildCount(); ++i) {
            const engine::GameObject& c = controls->transform().GetChild(i)->gameObject();
            if (c.Name() == "Readout") continue;  // a tester's line, drawn only on request
            others.emplace_back(c.Path(), rectOf(c));
            others.emplace_back(c.Path() + " mirrored", mirrored(rectOf(c)));
        }
        const engine::GameObject* hud = w.FindByPath("HUD");
        for (int i = 0; i < hud->transform().ChildCount(); ++i) {
            const engine::GameObject& c = hud->transform().GetChild(i)->gameObject();
            if (std::find(std::begin(ours), std::end(ours), c.Path()) == std::end(ours))
                others.emplace_back(c.Path(), rectOf(c));
        }
        others.emplace_back("the banner", engine::AdService::kBannerRect);
        for (const char* path : ours) {
            const engine::GameObject* o = w.FindByPath(path);
            ASSERT_NE(o, nullptr) << s << ": " << path;
            const engine::Rect r = rectOf(*o);
            for (const auto& [name, other] : others)
                if (Touch(r, other))
                    faults.push_back(s + ": " + path + " " + RectText(r) + " meets " + name + " " +
                                     RectText(other));
            for (const char* path2 : ours)
                if (path2 != path && Overlap(r, rectOf(*w.FindByPath(path2))))
                    faults.push_back(s + ": " + path + " overlaps " + path2);
        }
    }
    EXPECT_TRUE(faults.empty()) << Listed(faults);
}

// The diagnostic read-out is written every frame, but drawn only when a tester asks for it: by the
// switch on the menu's Settings panel, which is saved, or by the command line for one run.
TEST_F(UiLayoutTest, TheReadoutIsWrittenEveryFrameAndDrawnOnlyForATester) {
    const auto readout = [this] {
        engine::GameObject* o = e.GetWorld().FindByPath("LevelControls/Readout");
        return o ? o->GetComponent<engine::Text>() : nullptr;
    };
    const auto state = [this] {
        return e.GetWorld()
            .FindByPath("SettingPanel/Window/Diagnostics/State")
            ->GetComponent<engine::Text>()
            ->GetText();
    };
    Load("Level1", 5);
    ASSERT_NE(readout(), nullptr);
    EXPECT_EQ(readout()->GetText(), "0  Idle  0  idle  -1");
    EXPECT_FALSE(readout()->IsActiveAndEnabled());

    Load("SceneMenu", 5);
    ASSERT_TRUE(Press("BtnSetting"));
    EXPECT_EQ(state(), "OFF");
    ASSERT_TRUE(Press("BtnDiagnostics"));
    EXPECT_EQ(state(), "ON");
    EXPECT_EQ(e.Store().GetInt(game::keys::kDiagnostics), 1);
    Load("Level1", 5);
    EXPECT_TRUE(readout()->IsActiveAndEnabled());

    Load("SceneMenu", 5);
    ASSERT_TRUE(Press("BtnSetting"));
    EXPECT_EQ(state(), "ON") << "the switch shows what was saved";
    ASSERT_TRUE(Press("BtnDiagnostics"));
    EXPECT_EQ(state(), "OFF");
    Load("Level1", 5);
    EXPECT_FALSE(readout()->IsActiveAndEnabled());

    game::ShowDiagnosticsThisRun(true);
    e.RunFrame(1.0 / 60);
    EXPECT_TRUE(readout()->IsActiveAndEnabled());
    game::ShowDiagnosticsThisRun(false);
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(readout()->IsActiveAndEnabled());
    EXPECT_FALSE(readout()->GetText().empty());
}

// Two thumbs on the tower's own controls where they are drawn: one holds the stick to the right, the
// other taps FIRE; the agent fires and keeps walking, and the stick stays with the first thumb.
TEST_F(UiLayoutTest, TheStickAndFireWorkHeldTogether) {
    Load("Level1", 1);
    auto* player = e.GetWorld().FindObjectOfType<game::Sc_Player>();
    ASSERT_NE(player, nullptr);
    // Past the start panel and the opening walk: the way-down hint shows once the stick drives him.
    const engine::GameObject* hint = e.GetWorld().FindByPath("LevelControls/Down");
    ASSERT_TRUE(testing_support::FramesUntil(
        e, [&] { return hint->ActiveInHierarchy(); }, 20));
    const auto centre = [this](const char* path) {
        return e.GetWorld().FindByPath(path)->GetComponent<engine::RectTransform>()->CanvasRect().Center();
    };
    const engine::Vector2 stick = centre("LevelControls/Joystick"), fire = centre("LevelControls/Fire");
    engine::SdlInput input(e, 1920, 1080);
    const auto finger = [&](Uint32 type, SDL_FingerID id, engine::Vector2 at) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 7;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = at.x / 1920;
        ev.tfinger.y = at.y / 1080;
        input.Handle(ev);
    };
    const float startX = player->transform().Position().x;
    finger(SDL_FINGERDOWN, 1, stick);
    finger(SDL_FINGERMOTION, 1, {stick.x + 200, stick.y});
    for (int i = 0; i < 20; ++i) e.RunFrame(1.0 / 60);
    finger(SDL_FINGERDOWN, 2, fire);
    finger(SDL_FINGERUP, 2, fire);
    e.RunFrame(1.0 / 60);
    EXPECT_TRUE(player->attack) << "FIRE took the second thumb";
    EXPECT_FLOAT_EQ(e.Input().Horizontal(), 1) << "the stick stayed with the first";
    for (int i = 0; i < 40; ++i) e.RunFrame(1.0 / 60);
    EXPECT_GT(player->transform().Position().x, startX + 0.5f) << "and the agent walked on";
    finger(SDL_FINGERUP, 1, {stick.x + 200, stick.y});
    EXPECT_FLOAT_EQ(e.Input().Horizontal(), 0);
}

// Broken copies of the real UI files, each with one slip a hand edit could make: the check names
// the slip by its object path.
TEST_F(UiLayoutTest, FailsOnABrokenCopyOfAUiFile) {
    struct Slip {
        const char* pointer;  // into data/ui/hud.json
        Json value;
        const char* expect;  // a part of the fault
    };
    const Slip slips[] = {
        // The pause control shrunk under a fingertip.
        {"/objects/0/children/6/rect/size", Json::array({90, 124}),
         "HUD/Pause: control (x 1794-1884, y 30-154) is under 120 px"},
        // The music switch slid onto the sound switch.
        {"/objects/0/children/5/rect/pos", Json::array({-280, 30}), "HUD/Music (x"},
        // A caption too long for its plate.
        {"/objects/0/children/0/children/0/text/value", "SCORE SO FAR",
         "HUD/ScorePlate/Caption: text \"SCORE SO FAR\" is"},
        // The pause control moved down into the banner.
        {"/objects/0/children/6/rect/pos", Json::array({-600, 900}),
         "HUD/Pause: control (x 1196-1320, y 900-1024) touches the banner"},
    };
    std::string text, error;
    ASSERT_TRUE(engine::ReadTextFile(engine::DataDirectory() / "ui" / "hud.json", text, error)) << error;
    const Json hud = Json::parse(text);
    for (const Slip& slip : slips) {
        Json broken = hud;
        ASSERT_TRUE(broken.contains(Json::json_pointer(slip.pointer))) << slip.pointer;
        broken[Json::json_pointer(slip.pointer)] = slip.value;
        // A real tower, its HUD built again from the broken copy.
        Load("Level1", 2);
        Show("StartPanel", false);
        e.GetWorld().Destroy(*e.GetWorld().FindByPath("HUD"));
        e.RunFrame(1.0 / 60);
        ASSERT_TRUE(game::UiBuilder(e.GetWorld()).BuildText(broken.dump(), "hud.json", error)) << error;
        const std::vector<std::string> found = LayoutFaults(e, measure, "broken", true);
        const bool named = std::any_of(found.begin(), found.end(), [&](const std::string& s) {
            return s.find(slip.expect) != std::string::npos;
        });
        EXPECT_TRUE(named) << slip.pointer << " should give \"" << slip.expect
                           << "\"; found:" << Listed(found);
    }
}

}  // namespace
