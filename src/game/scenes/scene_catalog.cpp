#include "game/scenes/scene_catalog.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_components.h"
#include "game/scenes/collision_layers.h"
#include "game/scenes/front_end_scenes.h"
#include "game/scenes/sandbox/building_test_scene.h"
#include "game/scenes/sandbox/demo_scene.h"
#include "game/scenes/sandbox/hud_test_scene.h"

namespace game {

namespace {

constexpr engine::Color Rgb(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1};
}

// A level scene whose builder has not landed yet says so, in the level's own words, and points to
// the scenes that can be played today, so a player who reaches it knows the game is not broken.
void BuildLevelPlaceholder(engine::Engine& e, const std::string& scene, const std::string& title) {
    engine::World& w = e.GetWorld();
    w.CreateObject(scene);
    engine::GameObject& cam = w.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>();
    engine::GameObject& canvas = w.CreateObject("UI");
    canvas.AddComponent<engine::RectTransform>().Stretch();
    struct Line {
        std::string text;
        int size;
        float y;
        uint32_t rgb;
    };
    const Line lines[] = {
        {title, 96, 330, 0xf2c14e},
        {"This level is still being built.", 56, 470, 0xfdf6e3},
        {"Playable now: street-level --scene BuildingTest", 48, 600, 0xfdf6e3},
        {"(also --scene Demo and --scene HudTest; scripts/play --help lists every scene)", 36, 680, 0xb8c4d6},
    };
    for (const Line& l : lines) {
        engine::GameObject& o = w.CreateObject("Line", &canvas);
        o.AddComponent<engine::RectTransform>(engine::Vector2{0, 0}, engine::Vector2{0, 0},
                                              engine::Vector2{0, l.y},
                                              engine::Vector2{engine::kCanvasWidth, 100});
        auto& text = o.AddComponent<engine::Text>(l.text, l.size, Rgb(l.rgb));
        text.SetAlignment(engine::TextAlign::Centre, engine::TextVAlign::Middle);
    }
}

}  // namespace

const std::vector<std::string>& BuildList() {
    static const std::vector<std::string> list = {"SceneOpening", "SceneMenu", "Level1",     "Level2",
                                                  "Level3",       "SceneGame", "SceneSplash"};
    return list;
}

void RegisterScenes(engine::Engine& e) {
    RegisterGameComponents(e.Components());
    SetUpCollisionLayers(e.Physics());
    engine::SceneManager& scenes = e.Scenes();
    scenes.SetBuildList(BuildList());
    RegisterDemoScene(scenes);
    RegisterHudTestScene(scenes);
    RegisterBuildingTestScene(scenes);
    RegisterFrontEndScenes(scenes);
    // Until the four levels land, each level scene says what it is and where to play today.
    const std::pair<const char*, const char*> levels[] = {
        {"Level1", "Level 1"}, {"Level2", "Level 2"}, {"Level3", "Level 3"}, {"SceneGame", "Level 4 and up"}};
    for (auto [scene, title] : levels)
        scenes.Register(scene, [scene = std::string(scene), title = std::string(title)](engine::Engine& e) {
            BuildLevelPlaceholder(e, scene, title);
        });
}

}  // namespace game
