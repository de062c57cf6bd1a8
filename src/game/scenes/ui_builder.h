#pragma once
/// Turns the UI data files (data/ui/*.json) into scene objects: RectTransform layout, Image, Text and
/// Button components, children and the starting active flag.
///
/// A file holds `{"objects": [ ... ]}`; each object:
///   "name"     text, required
///   "ref"      text: a name the scene code looks the object up by (unique across one builder)
///   "active"   false to start switched off (default true)
///   "rect"     {"anchor": [x, y]} or {"anchorMin": [..], "anchorMax": [..]}, "pivot", "pos", "size"
///              (canvas pixels, y down) and, on roots, "sort"; missing keys keep RectTransform's
///              defaults; "stretch": true covers the parent
///   "scale"    [x, y] local scale of the element
///   "image"    {"sprite": "ui/hud/heart.svg", "color": "#rrggbbaa", "raycast": bool}
///   "text"     {"value": "...", "size": px, "color": "#..", "align": "left|centre|right",
///               "valign": "top|middle|bottom", "raycast": bool}
///   "button"   {"target": "Sc_GameManager", "operation": "BtnPause"}: the target is the first active
///              component of that class in the scene, so it must exist before the UI is built
///   "textField" {"target": "Sc_MenuManager", "onValueChanged": "ChangeName", "onEndEdit": "SaveName",
///               "characterLimit": 18, "value": "Value", "display": "Display", "placeholder": "Hint"}:
///              a TextField; value, display and placeholder name child objects with a Text
///   "children" [ objects ]
/// Unknown keys are errors, so a misspelt field never silently does nothing.
///
/// Errors name the file and the field (`data/ui/hud.json: objects[2].children[0].rect.size: expected
/// 2 numbers`) and stop that file's build; objects made before the error stay in the scene.
/// The builder does not own what it creates: the objects belong to the World.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

namespace game {

class UiBuilder {
public:
    explicit UiBuilder(engine::World& world) : m_world(world) {}

    /// Builds the objects of one file under `parent` (roots when null). False with `error` set on
    /// the first problem.
    bool BuildFile(const std::filesystem::path& file, std::string& error,
                   engine::GameObject* parent = nullptr);
    /// The same from text already in memory; `source` names it in errors.
    bool BuildText(std::string_view json, std::string_view source, std::string& error,
                   engine::GameObject* parent = nullptr);
    /// Builds a list of objects already parsed out of a bigger file (a level's "controls"), so it is
    /// not turned back into text and parsed again. `path` is where the list sits in `source`, and
    /// errors carry both: `data/levels/x.json: controls[0].rect.size: expected 2 numbers`.
    bool BuildJson(const nlohmann::json& objects, std::string_view source, const std::string& path,
                   std::string& error, engine::GameObject* parent = nullptr);

    /// Objects by their "ref"; null when no object had it.
    engine::GameObject* Ref(std::string_view ref) const;
    engine::Text* RefText(std::string_view ref) const;
    engine::Image* RefImage(std::string_view ref) const;
    const std::unordered_map<std::string, engine::GameObject*>& Refs() const { return m_refs; }

private:
    engine::World& m_world;
    std::unordered_map<std::string, engine::GameObject*> m_refs;
};

}  // namespace game
