/*
 * Turns JSON descriptions of UI into game objects with their components. The UiBuilder entry
 * points each create a short-lived Build, which walks the object list depth first, checks the
 * members it reads and creates components as it goes. Objects with a "ref" go into a map owned by
 * the builder, where Ref, RefText and RefImage look them up afterwards. Components that call
 * operations are bound by type name, so their targets must be in the world before the build starts
 * or come earlier in it. The first failure stops the walk and its message is handed back to the
 * caller.
 */
#include "game/scenes/ui_builder.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"
#include "engine/data/published.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"

namespace game {

namespace {

using Json = nlohmann::json;

/// One build: the shared reader names the source and the JSON path in every error.
class Build : public engine::DataReader {
public:
    // Holds references to the builder's world and ref map, so what it creates and records outlasts
    // this object.
    Build(engine::World& world, std::unordered_map<std::string, engine::GameObject*>& refs,
          std::string_view source)
        : DataReader(source), m_world(world), m_refs(refs) {}

    /// A whole file: {"objects": [...]}.
    bool File(const Json& root, engine::GameObject* parent) {
        if (!Keys(root, "", {"objects"})) return false;
        const Json* objects = List(root, "", "objects");
        return objects && Objects(*objects, "objects", parent);
    }

    /// A list of objects found at `path` in the source.
    bool Objects(const Json& list, const std::string& path, engine::GameObject* parent) {
        if (!Ok()) return false;
        if (!list.is_array()) return Fail(path.empty() ? "(top)" : path, "expected a list");
        // An object's whole subtree is finished before the next entry starts. A failure ends the
        // list there, and the entries already built remain.
        for (size_t i = 0; i < list.size(); ++i)
            if (!Object(list[i], Item(path, i), parent)) return false;
        return true;
    }

private:
    // Optional members: absent leaves the component's default alone, so each setter runs only when
    // the file says something.
    bool Point(const Json& j, const std::string& at, std::string_view key, engine::Vector2& out) {
        // False means either absent or malformed. Callers skip the setter in both cases and tell
        // them apart later through Ok(), which a malformed value has turned false.
        const Json* v = Get(j, at, key, false);
        return v && PointIn(*v, Join(at, key), out);
    }

    bool Flag(const Json& j, const std::string& at, std::string_view key, bool& out) {
        const Json* v = Get(j, at, key, false);
        return v && BoolIn(*v, Join(at, key), out);
    }

    bool Colour(const Json& j, const std::string& at, std::string_view key, engine::Color& out) {
        const Json* v = Get(j, at, key, false);
        return v && ColorIn(*v, Join(at, key), out);
    }

    // Applies the layout members in a fixed order, whatever their order in the file. The
    // individual reads don't return early on a bad value; the closing Ok() reports it.
    bool Rect(const Json& j, const std::string& at, engine::RectTransform& rt) {
        if (!Keys(j, at, {"anchor", "anchorMin", "anchorMax", "pivot", "pos", "size", "sort", "stretch"}))
            return false;
        bool stretch = false;
        // Comes before the explicit members, so an anchor, position or size in the same rect is
        // applied on top of the stretch. Writing false does the same as leaving it out.
        if (Flag(j, at, "stretch", stretch) && stretch) rt.Stretch();
        engine::Vector2 v, hi;
        if (j.contains("anchor") && (j.contains("anchorMin") || j.contains("anchorMax")))
            return Fail(Join(at, "anchor"), "give either anchor or anchorMin/anchorMax, not both");
        // One point serves as both corners: an anchor of (0.5, 1) sets the minimum and the maximum
        // to (0.5, 1).
        if (Point(j, at, "anchor", v)) rt.SetAnchors(v, v);
        // The two flags differ only when exactly one corner is given. The error then names the
        // absent one, so a rect with just anchorMin is told that anchorMax is missing.
        if (j.contains("anchorMin") != j.contains("anchorMax"))
            return Fail(Join(at, j.contains("anchorMin") ? "anchorMax" : "anchorMin"),
                        "missing; give both anchors");
        if (Point(j, at, "anchorMin", v) && Point(j, at, "anchorMax", hi)) rt.SetAnchors(v, hi);
        if (Point(j, at, "pivot", v)) rt.SetPivot(v);
        if (Point(j, at, "pos", v)) rt.SetAnchoredPosition(v);
        if (Point(j, at, "size", v)) rt.SetSizeDelta(v);
        int sort = 0;
        if (const Json* s = Get(j, at, "sort", false); s && IntIn(*s, Join(at, "sort"), sort))
            rt.SetSortOrder(sort);
        return Ok();
    }

    bool ImageField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!Keys(j, at, {"sprite", "color", "raycast"})) return false;
        auto& image = obj.AddComponent<engine::Image>();
        std::string sprite;
        if (const Json* s = Get(j, at, "sprite", false); s && TextIn(*s, Join(at, "sprite"), sprite))
            image.SetSprite(sprite);
        engine::Color c;
        if (Colour(j, at, "color", c)) image.SetColor(c);
        // The initial true never reaches the image by itself: with the member absent Flag returns
        // false, and the component keeps its own setting.
        bool raycast = true;
        if (Flag(j, at, "raycast", raycast)) image.SetRaycastTarget(raycast);
        return Ok();
    }

    bool TextField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!Keys(j, at, {"value", "size", "color", "align", "valign", "raycast"})) return false;
        auto& text = obj.AddComponent<engine::Text>();
        std::string value;
        if (const Json* v = Get(j, at, "value", false); v && TextIn(*v, Join(at, "value"), value))
            text.SetText(value);
        // Pixels on the 1080-high canvas; a line taller than the canvas is a slip of the keyboard.
        int size = 0;
        if (const Json* v = Get(j, at, "size", false); v && IntIn(*v, Join(at, "size"), size, 1, 1080))
            text.SetFontSize(size);
        engine::Color c;
        if (Colour(j, at, "color", c)) text.SetColor(c);
        // Starts from the component's present alignment, because SetAlignment takes both
        // directions at once. A file that gives only "align" thus keeps the vertical setting.
        engine::TextAlign h = text.Align();
        engine::TextVAlign v = text.VAlign();
        if (j.contains("align")) {
            const std::string a = Text(j, at, "align", {"left", "centre", "right"});
            h = a == "left"    ? engine::TextAlign::Left
                : a == "right" ? engine::TextAlign::Right
                               : engine::TextAlign::Centre;
        }
        if (j.contains("valign")) {
            const std::string a = Text(j, at, "valign", {"top", "middle", "bottom"});
            v = a == "top"      ? engine::TextVAlign::Top
                : a == "bottom" ? engine::TextVAlign::Bottom
                                : engine::TextVAlign::Middle;
        }
        // Must precede SetAlignment: a word outside the list falls through to the centre or middle
        // branch above, and this stops that result being applied.
        if (!Ok()) return false;
        text.SetAlignment(h, v);
        bool raycast = false;
        if (Flag(j, at, "raycast", raycast)) text.SetRaycastTarget(raycast);
        return Ok();
    }

    // Checks the target and its operation while building, so a misspelt name fails the build and
    // not a later press. The button is added only once everything has been verified.
    bool ButtonField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!Keys(j, at, {"target", "operation", "cancel", "focus"})) return false;
        const std::string target = Text(j, at, "target");
        const std::string operation = Text(j, at, "operation");
        // The keyboard and pad focus: its panel's way back, and where it starts on the panel.
        bool cancel = false, focusFirst = false;
        // The return values can be ignored here: an absent flag stays false, and a malformed one
        // is caught by the Ok() test that covers all four reads.
        Flag(j, at, "cancel", cancel);
        Flag(j, at, "focus", focusFirst);
        if (!Ok()) return false;
        engine::Component* component = m_world.FindComponentByTypeName(target);
        if (!component) return Fail(Join(at, "target"), "no active " + target + " in the scene");
        // The component describes itself to the finder through Inspect, which is how an operation
        // is looked up by name without calling it.
        engine::OperationFinder finder(operation);
        component->Inspect(finder);
        if (!finder.Found()) return Fail(Join(at, "operation"), target + " has no operation " + operation);
        auto& button = obj.AddComponent<engine::Button>(component, operation);
        button.SetCancel(cancel);
        button.SetFocusFirst(focusFirst);
        return true;
    }

    // After the children: the field's texts are children of it, named by their path below it.
    bool TextEntry(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!Keys(j, at,
                  {"target", "onValueChanged", "onEndEdit", "characterLimit", "value", "display",
                   "placeholder"}))
            return false;
        auto& field = obj.AddComponent<engine::TextField>();
        // The target is optional, and so is each operation once there is one. Operations without a
        // target are refused, as there would be nothing to call them on.
        if (j.contains("target")) {
            const std::string target = Text(j, at, "target");
            if (!Ok()) return false;
            field.target = m_world.FindComponentByTypeName(target);
            if (!field.target) return Fail(Join(at, "target"), "no active " + target + " in the scene");
            // Both operations get the same check against the target before their names are stored
            // in the field, so a name that is stored was found on the target.
            for (const char* key : {"onValueChanged", "onEndEdit"}) {
                if (!j.contains(key)) continue;
                std::string op = Text(j, at, key);
                if (!Ok()) return false;
                engine::OperationFinder finder(op);
                field.target->Inspect(finder);
                if (!finder.Found()) return Fail(Join(at, key), target + " has no operation " + op);
                (std::string_view(key) == "onEndEdit" ? field.onEndEdit : field.onValueChanged) = op;
            }
        } else if (j.contains("onValueChanged") || j.contains("onEndEdit")) {
            return Fail(Join(at, "target"), "missing; the operations need a target");
        }
        // Accepts 0 to 10000. When the member is absent the field's own limit stands, not this 0.
        int limit = 0;
        if (const Json* v = Get(j, at, "characterLimit", false);
            v && IntIn(*v, Join(at, "characterLimit"), limit, 0, 10000))
            field.characterLimit = limit;
        // Pairs each JSON key with the address of the field member it fills, so one loop serves
        // all three. A key that is absent leaves its member as the component set it.
        for (auto [key, slot] :
             {std::pair{"value", &field.textComponent}, std::pair{"display", &field.display},
              std::pair{"placeholder", &field.placeholder}}) {
            if (!j.contains(key)) continue;
            const std::string path = Text(j, at, key);
            if (!Ok()) return false;
            // The path is resolved from this object, not from the root of the UI. A child that is
            // missing and a child without a Text component give the same error.
            engine::Transform* child = obj.transform().Find(path);
            engine::Text* text = child ? child->gameObject().GetComponent<engine::Text>() : nullptr;
            if (!text)
                return Fail(Join(at, key), "no child \"" + path + "\" with a text below " + obj.Name());
            *slot = text;
        }
        return Ok();
    }

    // The on-screen stick: `radius` in canvas pixels (0 or absent: half the area's shorter side),
    // `floating` puts its base wherever the thumb comes down.
    bool JoystickField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!Keys(j, at, {"radius", "floating"})) return false;
        const float radius = Number(j, at, "radius", 0.0f);
        // Testing Ok() first keeps a failed read from being reported as a range error too. Both
        // ends are allowed: 0 and 1080 pass, -1 and 1081 do not.
        if (Ok() && (radius < 0 || radius > 1080)) return Fail(Join(at, "radius"), "must be from 0 to 1080");
        bool floating = false;
        Flag(j, at, "floating", floating);
        if (!Ok()) return false;
        obj.AddComponent<engine::Joystick>(radius, floating);
        return true;
    }

    // A slider over whole numbers: `min` and `max` (0 and 100 when absent; max above min), the
    // starting `value` (max when absent), the `step` a nudge moves it by, and the operation
    // `onValueChanged` of `target` called after every change. The colours of its track, the filled
    // part and the knob are optional.
    bool SliderField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!Keys(j, at,
                  {"target", "onValueChanged", "min", "max", "value", "step", "trackColor", "fillColor",
                   "knobColor"}))
            return false;
        // The limits keep max - min at 2000000 or less, so the subtraction below cannot overflow
        // an int.
        const int min = j.contains("min") ? Int(j, at, "min", -1000000, 1000000) : 0;
        const int max = j.contains("max") ? Int(j, at, "max", -1000000, 1000000) : 100;
        if (!Ok()) return false;
        // Equal bounds are refused as well. The reads of value and step depend on this, since max
        // - min must be at least 1 for the step's range to hold anything.
        if (max <= min) return Fail(Join(at, "max"), "must be above min (" + std::to_string(min) + ")");
        // Ranges follow from the bounds just checked. With min 10 and max 20, a value of 25 is
        // refused, an absent value becomes 20, and a step may be from 1 to 10.
        const int value = j.contains("value") ? Int(j, at, "value", min, max) : max;
        const int step = j.contains("step") ? Int(j, at, "step", 1, max - min) : 1;
        if (!Ok()) return false;
        auto& slider = obj.AddComponent<engine::Slider>(min, max);
        // Set before Bind further down, so no operation is attached yet when the starting value
        // goes in.
        slider.SetValueQuietly(value);
        slider.SetStep(step);
        // SetColors replaces all three together, so each starts as the slider's current colour and
        // only those named in the file change.
        engine::Color track = slider.TrackColor(), fill = slider.FillColor(), knob = slider.KnobColor();
        Colour(j, at, "trackColor", track);
        Colour(j, at, "fillColor", fill);
        Colour(j, at, "knobColor", knob);
        if (!Ok()) return false;
        slider.SetColors(track, fill, knob);
        // A slider without a target is valid and ends here, unless it names an operation.
        if (!j.contains("target")) {
            if (j.contains("onValueChanged"))
                return Fail(Join(at, "target"), "missing; the operation needs a target");
            return true;
        }
        const std::string target = Text(j, at, "target");
        const std::string op = Text(j, at, "onValueChanged");
        if (!Ok()) return false;
        engine::Component* component = m_world.FindComponentByTypeName(target);
        if (!component) return Fail(Join(at, "target"), "no active " + target + " in the scene");
        engine::OperationFinder finder(op);
        component->Inspect(finder);
        if (!finder.Found()) return Fail(Join(at, "onValueChanged"), target + " has no operation " + op);
        slider.Bind(component, op);
        return true;
    }

    // Names and refs are what scene code finds things by, so an empty one is always a slip.
    std::string Name(const Json& j, const std::string& at, std::string_view key) {
        // The emptiness test runs only after a successful read, so a missing or mistyped member
        // keeps its own error. Callers check Ok() and not the returned string.
        std::string name = Text(j, at, key);
        if (Ok() && name.empty()) Fail(Join(at, key), "must not be empty");
        return name;
    }

    // Builds one object and, through Objects, everything below it. Its own visual and control
    // components come first, then its ref, its children and the text field, with the active flag
    // last.
    bool Object(const Json& j, const std::string& at, engine::GameObject* parent) {
        if (!Keys(j, at,
                  {"name", "ref", "active", "rect", "scale", "image", "text", "button", "textField",
                   "joystick", "slider", "children"}))
            return false;
        const std::string name = Name(j, at, "name");
        if (!Ok()) return false;
        // From here on the object exists in the world, and a later failure returns without
        // removing it. The name is therefore checked beforehand.
        engine::GameObject& obj = m_world.CreateObject(name, parent);
        auto& rt = obj.AddComponent<engine::RectTransform>();
        if (const Json* r = Get(j, at, "rect", false); r && !Rect(*r, Join(at, "rect"), rt)) return false;
        engine::Vector2 s;
        // The file scales in two dimensions, and the third stays at 1.
        if (Point(j, at, "scale", s)) obj.transform().SetLocalScale({s.x, s.y, 1});
        if (const Json* i = Get(j, at, "image", false); i && !ImageField(*i, Join(at, "image"), obj))
            return false;
        if (const Json* t = Get(j, at, "text", false); t && !TextField(*t, Join(at, "text"), obj))
            return false;
        if (const Json* b = Get(j, at, "button", false); b && !ButtonField(*b, Join(at, "button"), obj))
            return false;
        if (const Json* s = Get(j, at, "joystick", false); s && !JoystickField(*s, Join(at, "joystick"), obj))
            return false;
        if (const Json* s = Get(j, at, "slider", false); s && !SliderField(*s, Join(at, "slider"), obj))
            return false;
        if (j.contains("ref")) {
            const std::string ref = Name(j, at, "ref");
            if (!Ok()) return false;
            // emplace leaves an existing entry alone, so the first object keeps the ref and the
            // second fails the build. The map belongs to the builder, so a ref from an earlier
            // build with it clashes too.
            if (!m_refs.emplace(ref, &obj).second)
                return Fail(Join(at, "ref"), "\"" + ref + "\" is used twice");
        }
        if (const Json* kids = List(j, at, "children", false);
            kids && !Objects(*kids, Join(at, "children"), &obj))
            return false;
        if (const Json* f = Get(j, at, "textField", false); f && !TextEntry(*f, Join(at, "textField"), obj))
            return false;
        // Switched off last, so a hidden panel's controls still found their targets while it was on.
        bool active = true;
        if (Flag(j, at, "active", active)) obj.SetActive(active);
        return Ok();
    }

    engine::World& m_world;
    std::unordered_map<std::string, engine::GameObject*>& m_refs;
};

}  // namespace

// For a list embedded in a larger document: `path` says where the list sits there, so errors point
// into the whole source. `error` is written only on failure.
bool UiBuilder::BuildJson(const nlohmann::json& objects, std::string_view source, const std::string& path,
                          std::string& error, engine::GameObject* parent) {
    Build build(m_world, m_refs, source);
    if (build.Objects(objects, path, parent)) return true;
    error = build.Error();
    return false;
}

// Expects a complete document with an "objects" member, unlike BuildJson, which takes the bare
// list. Text that does not parse fails before any object is created.
bool UiBuilder::BuildText(std::string_view json, std::string_view source, std::string& error,
                          engine::GameObject* parent) {
    Json root;
    if (!engine::ParseJson(json, source, root, error)) return false;
    Build build(m_world, m_refs, source);
    if (build.File(root, parent)) return true;
    error = build.Error();
    return false;
}

// Parsing is skipped when the file can't be read, so `error` comes from the step that failed. The
// file's path becomes the source name in messages.
bool UiBuilder::BuildFile(const std::filesystem::path& file, std::string& error, engine::GameObject* parent) {
    std::string text;
    return engine::ReadTextFile(file, text, error) && BuildText(text, file.generic_string(), error, parent);
}

// The key is copied into a std::string because that is the map's key type. An unknown ref gives
// null, and the caller does not own the object returned.
engine::GameObject* UiBuilder::Ref(std::string_view ref) const {
    auto it = m_refs.find(std::string(ref));
    return it == m_refs.end() ? nullptr : it->second;
}

// Null has two causes: the ref is unknown, or its object has no Text component.
engine::Text* UiBuilder::RefText(std::string_view ref) const {
    engine::GameObject* obj = Ref(ref);
    return obj ? obj->GetComponent<engine::Text>() : nullptr;
}

engine::Image* UiBuilder::RefImage(std::string_view ref) const {
    engine::GameObject* obj = Ref(ref);
    return obj ? obj->GetComponent<engine::Image>() : nullptr;
}

}  // namespace game
