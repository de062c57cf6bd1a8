#include "game/scenes/ui_builder.h"

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/color_hex.h"
#include "engine/published.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace game {

namespace {

using Json = nlohmann::json;

/// One build: carries the source name so every error says where it came from.
class Build {
public:
    Build(engine::World& world, std::unordered_map<std::string, engine::GameObject*>& refs,
          std::string_view source)
        : m_world(world), m_refs(refs), m_source(source) {}

    bool Objects(const Json& root, engine::GameObject* parent) {
        if (!root.is_object()) return Fail("", "expected an object with \"objects\"");
        if (!Keys(root, "", {"objects"})) return false;
        auto it = root.find("objects");
        if (it == root.end() || !it->is_array()) return Fail("objects", "expected an array of objects");
        for (size_t i = 0; i < it->size(); ++i)
            if (!Object((*it)[i], "objects[" + std::to_string(i) + "]", parent)) return false;
        return true;
    }

    std::string error;

private:
    bool Fail(const std::string& field, const std::string& what) {
        error = std::string(m_source) + ": " + (field.empty() ? "" : field + ": ") + what;
        return false;
    }

    bool Keys(const Json& j, const std::string& at, std::initializer_list<const char*> allowed) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            if (!known) return Fail(Join(at, it.key()), "unknown field");
        }
        return true;
    }

    static std::string Join(const std::string& at, const std::string& key) {
        return at.empty() ? key : at + "." + key;
    }

    bool Pair(const Json& j, const std::string& field, engine::Vector2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return Fail(field, "expected two numbers");
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }

    bool ColorField(const Json& j, const std::string& field, engine::Color& out) {
        if (!j.is_string() || !engine::ParseColorHex(j.get<std::string>(), out))
            return Fail(field, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return true;
    }

    bool Bool(const Json& j, const std::string& field, bool& out) {
        if (!j.is_boolean()) return Fail(field, "expected true or false");
        out = j.get<bool>();
        return true;
    }

    bool Rect(const Json& j, const std::string& at, engine::RectTransform& rt) {
        if (!j.is_object()) return Fail(at, "expected an object");
        if (!Keys(j, at, {"anchor", "anchorMin", "anchorMax", "pivot", "pos", "size", "sort", "stretch"}))
            return false;
        if (j.contains("stretch")) {
            bool stretch = false;
            if (!Bool(j["stretch"], at + ".stretch", stretch)) return false;
            if (stretch) rt.Stretch();
        }
        engine::Vector2 v;
        if (j.contains("anchor")) {
            if (j.contains("anchorMin") || j.contains("anchorMax"))
                return Fail(at + ".anchor", "give either anchor or anchorMin/anchorMax, not both");
            if (!Pair(j["anchor"], at + ".anchor", v)) return false;
            rt.SetAnchors(v, v);
        }
        if (j.contains("anchorMin") != j.contains("anchorMax"))
            return Fail(at + (j.contains("anchorMin") ? ".anchorMax" : ".anchorMin"),
                        "missing; give both anchors");
        if (j.contains("anchorMin")) {
            engine::Vector2 hi;
            if (!Pair(j["anchorMin"], at + ".anchorMin", v) || !Pair(j["anchorMax"], at + ".anchorMax", hi))
                return false;
            rt.SetAnchors(v, hi);
        }
        if (j.contains("pivot")) {
            if (!Pair(j["pivot"], at + ".pivot", v)) return false;
            rt.SetPivot(v);
        }
        if (j.contains("pos")) {
            if (!Pair(j["pos"], at + ".pos", v)) return false;
            rt.SetAnchoredPosition(v);
        }
        if (j.contains("size")) {
            if (!Pair(j["size"], at + ".size", v)) return false;
            rt.SetSizeDelta(v);
        }
        if (j.contains("sort")) {
            if (!j["sort"].is_number_integer()) return Fail(at + ".sort", "expected a whole number");
            rt.SetSortOrder(j["sort"].get<int>());
        }
        return true;
    }

    bool ImageField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!j.is_object()) return Fail(at, "expected an object");
        if (!Keys(j, at, {"sprite", "color", "raycast"})) return false;
        auto& image = obj.AddComponent<engine::Image>();
        if (j.contains("sprite")) {
            if (!j["sprite"].is_string()) return Fail(at + ".sprite", "expected a sprite file name");
            image.SetSprite(j["sprite"].get<std::string>());
        }
        engine::Color c;
        if (j.contains("color")) {
            if (!ColorField(j["color"], at + ".color", c)) return false;
            image.SetColor(c);
        }
        bool raycast = true;
        if (j.contains("raycast")) {
            if (!Bool(j["raycast"], at + ".raycast", raycast)) return false;
            image.SetRaycastTarget(raycast);
        }
        return true;
    }

    bool TextField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!j.is_object()) return Fail(at, "expected an object");
        if (!Keys(j, at, {"value", "size", "color", "align", "valign", "raycast"})) return false;
        auto& text = obj.AddComponent<engine::Text>();
        if (j.contains("value")) {
            if (!j["value"].is_string()) return Fail(at + ".value", "expected text");
            text.SetText(j["value"].get<std::string>());
        }
        if (j.contains("size")) {
            if (!j["size"].is_number_integer() || j["size"].get<int>() <= 0)
                return Fail(at + ".size", "expected a positive whole number of pixels");
            text.SetFontSize(j["size"].get<int>());
        }
        engine::Color c;
        if (j.contains("color")) {
            if (!ColorField(j["color"], at + ".color", c)) return false;
            text.SetColor(c);
        }
        engine::TextAlign h = text.Align();
        engine::TextVAlign v = text.VAlign();
        if (j.contains("align")) {
            const std::string a = j["align"].is_string() ? j["align"].get<std::string>() : "";
            if (a == "left")
                h = engine::TextAlign::Left;
            else if (a == "centre")
                h = engine::TextAlign::Centre;
            else if (a == "right")
                h = engine::TextAlign::Right;
            else
                return Fail(at + ".align", "expected \"left\", \"centre\" or \"right\"");
        }
        if (j.contains("valign")) {
            const std::string a = j["valign"].is_string() ? j["valign"].get<std::string>() : "";
            if (a == "top")
                v = engine::TextVAlign::Top;
            else if (a == "middle")
                v = engine::TextVAlign::Middle;
            else if (a == "bottom")
                v = engine::TextVAlign::Bottom;
            else
                return Fail(at + ".valign", "expected \"top\", \"middle\" or \"bottom\"");
        }
        text.SetAlignment(h, v);
        if (j.contains("raycast")) {
            bool raycast = false;
            if (!Bool(j["raycast"], at + ".raycast", raycast)) return false;
            text.SetRaycastTarget(raycast);
        }
        return true;
    }

    bool ButtonField(const Json& j, const std::string& at, engine::GameObject& obj) {
        if (!j.is_object()) return Fail(at, "expected an object");
        if (!Keys(j, at, {"target", "operation"})) return false;
        if (!j.contains("target") || !j["target"].is_string())
            return Fail(at + ".target", "expected the class name of the target component");
        if (!j.contains("operation") || !j["operation"].is_string())
            return Fail(at + ".operation", "expected an operation name");
        const std::string target = j["target"].get<std::string>();
        const std::string operation = j["operation"].get<std::string>();
        engine::Component* component = m_world.FindComponentByTypeName(target);
        if (!component) return Fail(at + ".target", "no active " + target + " in the scene");
        engine::OperationFinder finder(operation);
        component->Inspect(finder);
        if (!finder.Found()) return Fail(at + ".operation", target + " has no operation " + operation);
        obj.AddComponent<engine::Button>(component, operation);
        return true;
    }

    bool Object(const Json& j, const std::string& at, engine::GameObject* parent) {
        if (!j.is_object()) return Fail(at, "expected an object");
        if (!Keys(j, at, {"name", "ref", "active", "rect", "scale", "image", "text", "button", "children"}))
            return false;
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            return Fail(at + ".name", "expected a non-empty name");
        engine::GameObject& obj = m_world.CreateObject(j["name"].get<std::string>(), parent);
        auto& rt = obj.AddComponent<engine::RectTransform>();
        if (j.contains("rect") && !Rect(j["rect"], at + ".rect", rt)) return false;
        if (j.contains("scale")) {
            engine::Vector2 s;
            if (!Pair(j["scale"], at + ".scale", s)) return false;
            obj.transform().SetLocalScale({s.x, s.y, 1});
        }
        if (j.contains("image") && !ImageField(j["image"], at + ".image", obj)) return false;
        if (j.contains("text") && !TextField(j["text"], at + ".text", obj)) return false;
        if (j.contains("button") && !ButtonField(j["button"], at + ".button", obj)) return false;
        if (j.contains("ref")) {
            if (!j["ref"].is_string() || j["ref"].get<std::string>().empty())
                return Fail(at + ".ref", "expected a non-empty name");
            const std::string ref = j["ref"].get<std::string>();
            if (!m_refs.emplace(ref, &obj).second) return Fail(at + ".ref", "\"" + ref + "\" is used twice");
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) return Fail(at + ".children", "expected an array of objects");
            for (size_t i = 0; i < kids.size(); ++i)
                if (!Object(kids[i], at + ".children[" + std::to_string(i) + "]", &obj)) return false;
        }
        // Switched off last, so a hidden panel's controls still found their targets while it was on.
        if (j.contains("active")) {
            bool active = true;
            if (!Bool(j["active"], at + ".active", active)) return false;
            obj.SetActive(active);
        }
        return true;
    }

    engine::World& m_world;
    std::unordered_map<std::string, engine::GameObject*>& m_refs;
    std::string_view m_source;
};

}  // namespace

bool UiBuilder::BuildText(std::string_view json, std::string_view source, std::string& error,
                          engine::GameObject* parent) {
    Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        error = std::string(source) + ": not valid JSON";
        return false;
    }
    Build build(m_world, m_refs, source);
    if (!build.Objects(root, parent)) {
        error = build.error;
        return false;
    }
    return true;
}

bool UiBuilder::BuildFile(const std::filesystem::path& file, std::string& error, engine::GameObject* parent) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return BuildText(bytes.str(), file.string(), error, parent);
}

engine::GameObject* UiBuilder::Ref(std::string_view ref) const {
    auto it = m_refs.find(std::string(ref));
    return it == m_refs.end() ? nullptr : it->second;
}

engine::Text* UiBuilder::RefText(std::string_view ref) const {
    engine::GameObject* obj = Ref(ref);
    return obj ? obj->GetComponent<engine::Text>() : nullptr;
}

engine::Image* UiBuilder::RefImage(std::string_view ref) const {
    engine::GameObject* obj = Ref(ref);
    return obj ? obj->GetComponent<engine::Image>() : nullptr;
}

}  // namespace game
