#include "game/scenes/front_end_scenes.h"

#include <nlohmann/json.hpp>

#include "engine/anim/keyframe_animator.h"
#include "engine/data/data_directory.h"
#include "engine/data/data_file.h"
#include "engine/data/field_io.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/frontend/sc_diagnostics_switch.h"
#include "game/frontend/sc_keys_panel.h"
#include "game/frontend/sc_level_select.h"
#include "game/frontend/sc_menu_manager.h"
#include "game/frontend/sc_settings_panel.h"
#include "game/frontend/sc_splash.h"
#include "game/frontend/sc_splash1.h"
#include "game/frontend/sc_store_manager.h"
#include "game/frontend/sc_test_alpha.h"
#include "game/frontend/sc_velkor.h"
#include "game/scenes/ui_builder.h"
#include "game/services/sc_ad_video.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {

std::filesystem::path UiFile(const char* name) {
    return engine::DataDirectory() / "ui" / name;
}

/// A settings file: each key is an object path from a root, holding that object's component blocks
/// (the same blocks a level's "settings" holds).
bool ApplySettings(engine::World& world, const char* name, std::string& error) {
    const std::filesystem::path file = UiFile(name);
    std::string text;
    nlohmann::json top;
    if (!engine::ReadTextFile(file, text, error) ||
        !engine::ParseJson(text, file.generic_string(), top, error))
        return false;
    engine::DataReader reader(file.generic_string());
    // The comma expression stores the message first and then yields false, so one statement both
    // reports and returns; the later returns of this form work the same way.
    if (!top.is_object()) return error = file.generic_string() + ": (top): expected an object", false;
    engine::ReferenceResolver refs;
    for (const auto& [path, blocks] : top.items()) {
        std::string_view at = path;
        // One leading slash is dropped, so "/Menu" and "Menu" find the same object.
        if (at.starts_with('/')) at.remove_prefix(1);
        engine::GameObject* object = world.FindByPath(at);
        if (!object) return error = file.generic_string() + ": " + path + ": no object at that path", false;
        if (!engine::ReadComponentBlocks(*object, blocks, path, reader, refs, nullptr))
            return error = reader.Error(), false;
    }
    // References are resolved in one pass after the loop has gone through the entries; an early
    // return above leaves that pass undone.
    if (!refs.Resolve(world, reader)) return error = reader.Error(), false;
    return true;
}

/// Plays a clip of data/ui/anim on `object`; each showing of the object plays it again.
bool Animate(engine::GameObject* object, const char* clip, std::string& error) {
    // A null object counts as success, so a layout without the animated object still builds, just
    // without the clip.
    if (!object) return true;
    engine::KeyframeClipResult loaded = engine::LoadKeyframeClip(UiFile("anim") / clip);
    if (!loaded.clip) return error = loaded.error, false;
    auto& animator = object->AddComponent<engine::KeyframeAnimator>(loaded.clip, true);
    // Only an object already visible is started here; a hidden one waits for its first showing.
    if (object->ActiveInHierarchy()) animator.Play();
    return true;
}

// The night sky every front-end scene stands in front of.
void AddCamera(engine::World& world) {
    world.CreateObject("Camera").AddComponent<engine::Camera>(engine::Color{0.043f, 0.063f, 0.133f, 1});
}

engine::GameObject* SpawnPrefab(engine::Engine& e, const char* name, std::string& error) {
    auto prefab = e.Prefabs().Get(name, error);
    return prefab ? prefab->Instantiate(e.GetWorld(), nullptr, error) : nullptr;
}

}  // namespace

bool BuildOpeningScene(engine::Engine& e, std::string& error) {
    engine::World& w = e.GetWorld();
    // The first scene of a run brings the music that then lives across every scene.
    BuildAudioManager(w);
    AddCamera(w);
    UiBuilder ui(w);
    if (!ui.BuildFile(UiFile("opening.json"), error)) return false;
    // "Act" is looked up by path, so the layout has to be built before this.
    if (!Animate(w.FindByPath("Act"), "reveal.json", error)) return false;
    // Created before the settings are applied, since a settings key naming an object that doesn't
    // exist yet would fail the build.
    w.CreateObject("Splash").AddComponent<Sc_Splash1>();
    return ApplySettings(w, "opening_manager.json", error);
}

bool BuildSplashScene(engine::Engine& e, std::string& error) {
    engine::World& w = e.GetWorld();
    BuildAudioManager(w);
    AddCamera(w);
    UiBuilder ui(w);
    if (!ui.BuildFile(UiFile("splash.json"), error)) return false;
    if (!Animate(w.FindByPath("Title"), "float.json", error) ||
        !Animate(w.FindByPath("PromptPlate/Prompt"), "blink.json", error))
        return false;
    w.CreateObject("Splash").AddComponent<Sc_Splash>();
    return ApplySettings(w, "splash_manager.json", error);
}

bool BuildMenuScene(engine::Engine& e, std::string& error) {
    engine::World& w = e.GetWorld();
    BuildAudioManager(w);
    engine::GameObject* video = SpawnPrefab(e, "ad_video", error);
    if (!video) return false;
    AddCamera(w);

    // The world behind the menu: the tower at night, and the agent's ghost in front of it.
    engine::GameObject& backdrop = w.CreateObject("Backdrop");
    backdrop.transform().SetPosition({0, 0, 10});
    backdrop.AddComponent<engine::SpriteRenderer>("ui/front/menu_bg.svg", engine::Vector2{19.2f, 10.8f});
    engine::GameObject& figure = w.CreateObject("Figure");
    // He stands on the street in the dark gap left of the tower, clear of every lit window: seen
    // through a window, his translucency read as a fault in the drawing rather than a ghost.
    figure.transform().SetPosition({-1.64f, -4.94f, 0});
    figure.transform().SetLocalScale({1.25f, 1.25f, 1});
    figure.transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    auto& skeleton = figure.AddComponent<engine::SkeletonAnimation>();
    if (std::string why; !skeleton.SetSkeletonFile("skeletons/agent.json", why)) return error = why, false;
    skeleton.SetAnimation(0, "idle", true);
    figure.AddComponent<Sc_TestAlpha>();

    // Controls bind to their targets while the UI is built, so the targets come first.
    w.CreateObject("Menu").AddComponent<Sc_MenuManager>();
    w.CreateObject("StorePage").AddComponent<Sc_Velkor>();
    w.CreateObject("DiagnosticsSwitch").AddComponent<Sc_DiagnosticsSwitch>();
    w.CreateObject("LevelSelect").AddComponent<Sc_LevelSelect>();
    w.CreateObject("Settings").AddComponent<Sc_SettingsPanel>();
    w.CreateObject("Keys").AddComponent<Sc_KeysPanel>();
    UiBuilder ui(w);
    if (!ui.BuildFile(UiFile("menu.json"), error)) return false;
    engine::GameObject& store = w.CreateObject("StorePanel");
    auto& rect = store.AddComponent<engine::RectTransform>();
    rect.Stretch();
    rect.SetSortOrder(110);
    store.AddComponent<engine::Image>("", engine::Color{0.04f, 0.055f, 0.125f, 0.8f});
    auto& storeManager = store.AddComponent<Sc_StoreManager>();
    if (auto* adVideo = video->GetComponent<Sc_AdVideo>()) adVideo->_rewards = &storeManager;
    if (!ui.BuildFile(UiFile("store.json"), error, &store)) return false;
    store.SetActive(false);
    return ApplySettings(w, "menu_manager.json", error);
}

void RegisterFrontEndScenes(engine::SceneManager& scenes) {
    const auto add = [&scenes](const char* name, bool (*build)(engine::Engine&, std::string&)) {
        // The stored lambda outlives this call, so it copies the name and the function pointer;
        // the name pointers stay valid because they are string literals.
        scenes.Register(name, [name, build](engine::Engine& e) {
            std::string error;
            if (!build(e, error)) e.GetLog().Write(std::string(name) + ": " + error);
        });
    };
    add("SceneOpening", BuildOpeningScene);
    add("SceneSplash", BuildSplashScene);
    add("SceneMenu", BuildMenuScene);
}

}  // namespace game
