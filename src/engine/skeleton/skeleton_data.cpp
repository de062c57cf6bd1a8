#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/color_hex.h"
#include "engine/data_file.h"

namespace engine {

using Json = nlohmann::json;

int SlotData::FindAttachment(std::string_view attachmentName) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == attachmentName) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view animationName) const {
    auto it = std::lower_bound(animations.begin(), animations.end(), animationName,
                               [](const AnimationData& a, std::string_view n) { return a.name < n; });
    return it != animations.end() && it->name == animationName ? &*it : nullptr;
}

namespace {

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Reads one file's JSON tree into SkeletonData. The first error wins; every reader returns false
// once it has failed so callers can bail out with a plain `if (!...) return false;`.
class Loader : public DataReader {
public:
    using DataReader::DataReader;

    bool Read(const Json& root, SkeletonData& out) {
        if (!root.is_object()) return Fail("", "expected an object at the top level");
        if (!Known(root, "", {"name", "bones", "slots", "attachments", "animations"})) return false;
        if (root.contains("name") && !String(root["name"], "name", out.name)) return false;
        if (!root.contains("bones")) return Fail("bones", "missing");
        if (!Bones(root["bones"], out)) return false;
        std::vector<std::string> setupNames;
        if (root.contains("slots") && !Slots(root["slots"], out, setupNames)) return false;
        if (root.contains("attachments") && !Attachments(root["attachments"], out)) return false;
        for (size_t i = 0; i < out.slots.size(); ++i) {
            if (setupNames[i].empty()) continue;
            std::string path = Join(Index("slots", i), "attachment");
            if (!ResolveAttachment(out.slots[i], setupNames[i], path, out.slots[i].attachment)) return false;
        }
        if (root.contains("animations") && !Animations(root["animations"], out)) return false;
        return true;
    }

private:
    bool Object(const Json& j, const std::string& path) {
        return j.is_object() || Fail(path, "expected an object");
    }
    bool Array(const Json& j, const std::string& path) {
        return j.is_array() || Fail(path, "expected an array");
    }

    bool String(const Json& j, const std::string& path, std::string& out) {
        if (!j.is_string()) return Fail(path, "expected a string");
        out = j.get<std::string>();
        if (out.empty()) return Fail(path, "must not be empty");
        return true;
    }

    bool Number(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) return Fail(path, "expected a number");
        double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e30) return Fail(path, "number out of range");
        out = static_cast<float>(v);
        return true;
    }

    // Optional number field: absent keeps `out`.
    bool Number(const Json& obj, std::string_view key, const std::string& path, float& out) {
        auto it = obj.find(key);
        return it == obj.end() || Number(*it, Join(path, key), out);
    }

    bool ColorValue(const Json& j, const std::string& path, Color& out) {
        static constexpr std::string_view kExpected = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        if (!j.is_string()) return Fail(path, kExpected);
        if (!ParseColorHex(j.get_ref<const std::string&>(), out)) return Fail(path, kExpected);
        return true;
    }

    bool Bones(const Json& bones, SkeletonData& out) {
        if (!Array(bones, "bones")) return false;
        if (bones.empty()) return Fail("bones", "a skeleton needs at least one bone");
        for (size_t i = 0; i < bones.size(); ++i) {
            const Json& b = bones[i];
            std::string path = Index("bones", i);
            if (!Object(b, path)) return false;
            if (!Known(b, path, {"name", "parent", "x", "y", "rotation", "length", "scaleX", "scaleY"}))
                return false;
            BoneData bone;
            if (!b.contains("name")) return Fail(Join(path, "name"), "missing");
            if (!String(b["name"], Join(path, "name"), bone.name)) return false;
            if (out.FindBone(bone.name) >= 0)
                return Fail(Join(path, "name"), "duplicate bone name " + Quoted(bone.name));
            if (b.contains("parent")) {
                std::string parent, parentPath = Join(path, "parent");
                if (!String(b["parent"], parentPath, parent)) return false;
                bone.parent = out.FindBone(parent);
                if (bone.parent < 0) {
                    for (size_t later = i + 1; later < bones.size(); ++later) {
                        const Json& lb = bones[later];
                        if (lb.is_object() && lb.value("name", Json()) == parent)
                            return Fail(parentPath,
                                        "bone " + Quoted(parent) + " must come before " + Quoted(bone.name));
                    }
                    return Fail(parentPath, "no bone named " + Quoted(parent));
                }
            }
            if (!Number(b, "x", path, bone.x) || !Number(b, "y", path, bone.y) ||
                !Number(b, "rotation", path, bone.rotation) || !Number(b, "length", path, bone.length) ||
                !Number(b, "scaleX", path, bone.scaleX) || !Number(b, "scaleY", path, bone.scaleY))
                return false;
            out.bones.push_back(std::move(bone));
        }
        return true;
    }

    bool Slots(const Json& slots, SkeletonData& out, std::vector<std::string>& setupNames) {
        if (!Array(slots, "slots")) return false;
        for (size_t i = 0; i < slots.size(); ++i) {
            const Json& s = slots[i];
            std::string path = Index("slots", i);
            if (!Object(s, path) || !Known(s, path, {"name", "bone", "attachment", "color", "shape"}))
                return false;
            SlotData slot;
            if (!s.contains("name")) return Fail(Join(path, "name"), "missing");
            if (!String(s["name"], Join(path, "name"), slot.name)) return false;
            if (out.FindSlot(slot.name) >= 0)
                return Fail(Join(path, "name"), "duplicate slot name " + Quoted(slot.name));
            if (!s.contains("bone")) return Fail(Join(path, "bone"), "missing");
            std::string bone;
            if (!String(s["bone"], Join(path, "bone"), bone)) return false;
            slot.bone = out.FindBone(bone);
            if (slot.bone < 0) return Fail(Join(path, "bone"), "no bone named " + Quoted(bone));
            if (s.contains("color") && !ColorValue(s["color"], Join(path, "color"), slot.color)) return false;
            std::string setup;
            if (s.contains("attachment") && !s["attachment"].is_null()) {
                if (!String(s["attachment"], Join(path, "attachment"), setup)) return false;
            }
            if (s.contains("shape")) {
                if (!setup.empty())
                    return Fail(Join(path, "shape"), "a slot has either \"attachment\" or \"shape\"");
                AttachmentData shape;
                if (!Attachment(s["shape"], Join(path, "shape"), shape)) return false;
                // An inline shape is the slot's own part, so it goes by the slot's name.
                shape.name = slot.name;
                setup = slot.name;
                slot.attachments.push_back(std::move(shape));
            }
            setupNames.push_back(std::move(setup));
            out.slots.push_back(std::move(slot));
        }
        return true;
    }

    bool Attachment(const Json& a, const std::string& path, AttachmentData& out) {
        if (!Object(a, path)) return false;
        std::string type = "sprite";
        if (a.contains("type") && !String(a["type"], Join(path, "type"), type)) return false;
        if (type == "sprite") {
            if (!Known(a, path, {"type", "sprite", "x", "y", "rotation", "w", "h", "color"})) return false;
            if (!a.contains("sprite")) return Fail(Join(path, "sprite"), "missing");
            if (!String(a["sprite"], Join(path, "sprite"), out.sprite)) return false;
            out.type = AttachmentType::Sprite;
        } else if (type == "rect" || type == "ellipse") {
            if (!Known(a, path, {"type", "x", "y", "rotation", "w", "h", "color"})) return false;
            if (!a.contains("w")) return Fail(Join(path, "w"), "missing");
            if (!a.contains("h")) return Fail(Join(path, "h"), "missing");
            out.type = type == "rect" ? AttachmentType::Rect : AttachmentType::Ellipse;
        } else if (type == "circle") {
            if (!Known(a, path, {"type", "x", "y", "radius", "color"})) return false;
            float radius = 0;
            if (!a.contains("radius")) return Fail(Join(path, "radius"), "missing");
            if (!Number(a, "radius", path, radius)) return false;
            if (radius < 0) return Fail(Join(path, "radius"), "must not be negative");
            out.type = AttachmentType::Circle;
            out.width = out.height = radius * 2;
        } else {
            return Fail(Join(path, "type"),
                        "unknown type " + Quoted(type) +
                            " (expected \"sprite\", \"rect\", \"ellipse\" or \"circle\")");
        }
        if (!Number(a, "x", path, out.x) || !Number(a, "y", path, out.y) ||
            !Number(a, "rotation", path, out.rotation) || !Number(a, "w", path, out.width) ||
            !Number(a, "h", path, out.height))
            return false;
        if (out.width < 0) return Fail(Join(path, "w"), "must not be negative");
        if (out.height < 0) return Fail(Join(path, "h"), "must not be negative");
        if (a.contains("color") && !ColorValue(a["color"], Join(path, "color"), out.color)) return false;
        return true;
    }

    bool Attachments(const Json& all, SkeletonData& out) {
        if (!Object(all, "attachments")) return false;
        for (const auto& [slotName, parts] : all.items()) {
            std::string slotPath = Join("attachments", slotName);
            int slot = out.FindSlot(slotName);
            if (slot < 0) return Fail(slotPath, "no slot named " + Quoted(slotName));
            if (!Object(parts, slotPath)) return false;
            SlotData& s = out.slots[static_cast<size_t>(slot)];
            for (const auto& [name, a] : parts.items()) {
                std::string path = Join(slotPath, name);
                if (s.FindAttachment(name) >= 0)
                    return Fail(path, "slot " + Quoted(slotName) + " already has an attachment named " +
                                          Quoted(name));
                AttachmentData att;
                if (!Attachment(a, path, att)) return false;
                att.name = name;
                s.attachments.push_back(std::move(att));
            }
        }
        return true;
    }

    // A name declared for the slot, or else an SVG part name used as it is (natural size, on the
    // bone's origin); anything else is most likely a typo.
    bool ResolveAttachment(SlotData& slot, const std::string& name, const std::string& path, int& out) {
        out = slot.FindAttachment(name);
        if (out >= 0) return true;
        if (!EndsWith(name, ".svg"))
            return Fail(path, "no attachment named " + Quoted(name) + " for slot " + Quoted(slot.name));
        AttachmentData att;
        att.name = name;
        att.sprite = name;
        slot.attachments.push_back(std::move(att));
        out = static_cast<int>(slot.attachments.size()) - 1;
        return true;
    }

    bool CurveValue(const Json& key, const std::string& path, Curve& out) {
        auto it = key.find("curve");
        if (it == key.end()) return true;
        std::string curvePath = Join(path, "curve");
        static constexpr std::string_view kExpected =
            "(expected \"linear\", \"stepped\" or [c1x, c1y, c2x, c2y])";
        if (it->is_string()) {
            const std::string& name = it->get_ref<const std::string&>();
            if (name == "linear") {
                out.type = Curve::Type::Linear;
            } else if (name == "stepped") {
                out.type = Curve::Type::Stepped;
            } else {
                return Fail(curvePath, "unknown curve " + Quoted(name) + " " + std::string(kExpected));
            }
            return true;
        }
        if (!it->is_array() || it->size() != 4)
            return Fail(curvePath, "expected a curve name or 4 numbers " + std::string(kExpected));
        float c[4];
        for (size_t i = 0; i < 4; ++i)
            if (!Number((*it)[i], Index(curvePath, i), c[i])) return false;
        if (c[0] < 0 || c[0] > 1) return Fail(Index(curvePath, 0), "c1x must lie in 0..1");
        if (c[2] < 0 || c[2] > 1) return Fail(Index(curvePath, 2), "c2x must lie in 0..1");
        out = {Curve::Type::Bezier, c[0], c[1], c[2], c[3]};
        return true;
    }

    // Walks an array of keys: checks shape and time order, then lets `read` fill in the rest.
    template <typename Key, typename ReadKey>
    bool Keys(const Json& keys, const std::string& path, std::initializer_list<std::string_view> fields,
              std::vector<Key>& out, float& lastTime, ReadKey read) {
        if (!Array(keys, path)) return false;
        for (size_t i = 0; i < keys.size(); ++i) {
            const Json& k = keys[i];
            std::string keyPath = Index(path, i);
            if (!Object(k, keyPath) || !Known(k, keyPath, fields)) return false;
            Key key;
            std::string timePath = Join(keyPath, "time");
            if (!k.contains("time")) return Fail(timePath, "missing");
            if (!Number(k["time"], timePath, key.time)) return false;
            if (key.time < 0) return Fail(timePath, "must not be negative");
            if (!out.empty() && key.time <= out.back().time) {
                std::ostringstream msg;
                msg << "keys must be in ascending time order (" << key.time << " after " << out.back().time
                    << ")";
                return Fail(timePath, msg.str());
            }
            if (!read(k, keyPath, key)) return false;
            out.push_back(key);
        }
        if (!out.empty()) lastTime = std::max(lastTime, out.back().time);
        return true;
    }

    bool BoneTimelines(const Json& bones, const std::string& path, SkeletonData& skel, AnimationData& anim,
                       float& lastTime) {
        if (!Object(bones, path)) return false;
        for (const auto& [boneName, timelines] : bones.items()) {
            std::string bonePath = Join(path, boneName);
            BoneTimeline tl;
            tl.bone = skel.FindBone(boneName);
            if (tl.bone < 0) return Fail(bonePath, "no bone named " + Quoted(boneName));
            if (!Object(timelines, bonePath) || !Known(timelines, bonePath, {"rotate", "translate", "scale"}))
                return false;
            if (timelines.contains("rotate") &&
                !Keys(timelines["rotate"], Join(bonePath, "rotate"), {"time", "value", "curve"}, tl.rotate,
                      lastTime, [&](const Json& k, const std::string& kp, FloatKey& key) {
                          if (!k.contains("value")) return Fail(Join(kp, "value"), "missing");
                          return Number(k, "value", kp, key.value) && CurveValue(k, kp, key.curve);
                      }))
                return false;
            for (std::string_view kind : {"translate", "scale"}) {
                if (!timelines.contains(kind)) continue;
                float fallback = kind == "scale" ? 1.0f : 0.0f;
                auto& keys = kind == "scale" ? tl.scale : tl.translate;
                if (!Keys(timelines[kind], Join(bonePath, kind), {"time", "x", "y", "curve"}, keys, lastTime,
                          [&](const Json& k, const std::string& kp, Vector2Key& key) {
                              key.value = {fallback, fallback};
                              return Number(k, "x", kp, key.value.x) && Number(k, "y", kp, key.value.y) &&
                                     CurveValue(k, kp, key.curve);
                          }))
                    return false;
            }
            anim.bones.push_back(std::move(tl));
        }
        return true;
    }

    bool SlotTimelines(const Json& slots, const std::string& path, SkeletonData& skel, AnimationData& anim,
                       float& lastTime) {
        if (!Object(slots, path)) return false;
        for (const auto& [slotName, timelines] : slots.items()) {
            std::string slotPath = Join(path, slotName);
            SlotTimeline tl;
            tl.slot = skel.FindSlot(slotName);
            if (tl.slot < 0) return Fail(slotPath, "no slot named " + Quoted(slotName));
            SlotData& slot = skel.slots[static_cast<size_t>(tl.slot)];
            if (!Object(timelines, slotPath) || !Known(timelines, slotPath, {"color", "attachment"}))
                return false;
            if (timelines.contains("color") &&
                !Keys(timelines["color"], Join(slotPath, "color"), {"time", "color", "curve"}, tl.color,
                      lastTime, [&](const Json& k, const std::string& kp, ColorKey& key) {
                          if (!k.contains("color")) return Fail(Join(kp, "color"), "missing");
                          return ColorValue(k["color"], Join(kp, "color"), key.color) &&
                                 CurveValue(k, kp, key.curve);
                      }))
                return false;
            if (timelines.contains("attachment") &&
                !Keys(timelines["attachment"], Join(slotPath, "attachment"), {"time", "name"}, tl.attachment,
                      lastTime, [&](const Json& k, const std::string& kp, AttachmentKey& key) {
                          std::string namePath = Join(kp, "name");
                          if (!k.contains("name"))
                              return Fail(namePath, "missing (use null to hide the slot)");
                          if (k["name"].is_null()) return true;
                          std::string name;
                          return String(k["name"], namePath, name) &&
                                 ResolveAttachment(slot, name, namePath, key.attachment);
                      }))
                return false;
            anim.slots.push_back(std::move(tl));
        }
        return true;
    }

    bool Animations(const Json& all, SkeletonData& out) {
        if (!Object(all, "animations")) return false;
        for (const auto& [name, a] : all.items()) {
            std::string path = Join("animations", name);
            if (name.empty()) return Fail(path, "an animation needs a name");
            if (!Object(a, path) || !Known(a, path, {"duration", "bones", "slots"})) return false;
            AnimationData anim;
            anim.name = name;
            float lastTime = 0;
            if (a.contains("bones") && !BoneTimelines(a["bones"], Join(path, "bones"), out, anim, lastTime))
                return false;
            if (a.contains("slots") && !SlotTimelines(a["slots"], Join(path, "slots"), out, anim, lastTime))
                return false;
            anim.duration = lastTime;
            if (!Number(a, "duration", path, anim.duration)) return false;
            if (anim.duration < 0) return Fail(Join(path, "duration"), "must not be negative");
            out.animations.push_back(std::move(anim));
        }
        // Object keys arrive sorted already; sorting again keeps FindAnimation honest regardless.
        std::sort(out.animations.begin(), out.animations.end(),
                  [](const AnimationData& x, const AnimationData& y) { return x.name < y.name; });
        return true;
    }
};

}  // namespace

SkeletonLoadResult ParseSkeletonData(std::string_view json, std::string_view sourceName) {
    SkeletonLoadResult result;
    Json root;
    if (!ParseJson(json, sourceName, root, result.error)) return result;
    try {
        auto data = std::make_shared<SkeletonData>();
        Loader loader(sourceName);
        if (!loader.Read(root, *data)) {
            result.error = loader.Error();
            return result;
        }
        if (data->name.empty()) data->name = std::filesystem::path(sourceName).stem().string();
        result.data = std::move(data);
    } catch (const std::exception& e) {
        result.error = std::string(sourceName) + ": " + e.what();
    }
    return result;
}

SkeletonLoadResult LoadSkeletonData(const std::filesystem::path& path) {
    std::string text, error;
    if (!ReadTextFile(path, text, error)) return {nullptr, error};
    return ParseSkeletonData(text, path.generic_string());
}

}  // namespace engine
