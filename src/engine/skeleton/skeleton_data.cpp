/*
 * Turns skeleton JSON into SkeletonData, with names resolved to indices, and keeps loaded
 * skeletons for reuse. SkeletonLibrary::Get asks LoadSkeletonData on a miss, which reads the text
 * and passes it to ParseSkeletonData, where Loader walks the tree. Bones, slots, attachments and
 * animations are read in that order, because later sections refer to earlier ones by name. The
 * first failure stops the walk, and the result then carries an error and no data.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/data_file.h"

namespace engine {

using Json = nlohmann::json;

// Returns a position in `attachments`, or -1. Slots and attachment keys store that position, so
// the list may only be appended to once an index has been handed out.
int SlotData::FindAttachment(std::string_view attachmentName) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == attachmentName) return static_cast<int>(i);
    return -1;
}

// Also serves the loader while `bones` is still filling up: it then sees only the bones read so
// far, which is how duplicates and misplaced parents are caught.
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

// Binary search, so `animations` must be sorted by name; Loader::Animations sorts it after
// reading. The pointer returned points into that vector and is null for an unknown name.
const AnimationData* SkeletonData::FindAnimation(std::string_view animationName) const {
    auto it = std::lower_bound(animations.begin(), animations.end(), animationName,
                               [](const AnimationData& a, std::string_view n) { return a.name < n; });
    return it != animations.end() && it->name == animationName ? &*it : nullptr;
}

namespace {

// Appended, not `"\"" + string`: GCC 12 misreads that insert-at-front as an overlapping copy.
std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The length test has to come first: for a shorter `s` the subtraction would wrap round and
    // substr would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Reads one file's JSON tree into SkeletonData. The first error wins; every reader returns false
// once it has failed so callers can bail out with a plain `if (!...) return false;`.
class Loader : public DataReader {
public:
    using DataReader::DataReader;

    // The order of the sections matters. Slots look up bones, attachments look up slots, and
    // animations look up both. `out` may be left half filled on failure, so the caller must drop
    // it when this returns false.
    bool Read(const Json& root, SkeletonData& out) {
        if (!Keys(root, "", {"name", "bones", "slots", "attachments", "animations"})) return false;
        if (const Json* name = Get(root, "", "name", false); name && !Name(*name, "name", out.name))
            return false;
        const Json* bones = List(root, "", "bones");
        if (!bones || !Bones(*bones, out)) return false;
        // Attachment names that slots start with, one entry per slot and in the same order. They
        // wait here because the "attachments" section that declares them is read after the slots.
        std::vector<std::string> setupNames;
        if (const Json* slots = List(root, "", "slots", false); slots && !Slots(*slots, out, setupNames))
            return false;
        if (const Json* all = Get(root, "", "attachments", false); all && !Attachments(*all, out))
            return false;
        // A null from an optional lookup can mean an absent key or an error already recorded; Ok()
        // tells the two apart before the slots are resolved.
        if (!Ok()) return false;
        for (size_t i = 0; i < out.slots.size(); ++i) {
            // An empty name means the slot names no starting attachment, so its index keeps the
            // default from SlotData.
            if (setupNames[i].empty()) continue;
            std::string path = Join(Item("slots", i), "attachment");
            if (!ResolveAttachment(out.slots[i], setupNames[i], path, out.slots[i].attachment)) return false;
        }
        if (const Json* all = Get(root, "", "animations", false); all && !Animations(*all, out)) return false;
        return Ok();
    }

private:
    // An object whose keys are names the file chooses (slots, parts, animations, bones).
    bool Map(const Json& j, const std::string& path) {
        return Ok() && (j.is_object() || Fail(path, "expected an object"));
    }

    // Names are what everything else is looked up by, so an empty one is always a slip.
    bool Name(const Json& j, const std::string& path, std::string& out) {
        if (!TextIn(j, path, out)) return false;
        return !out.empty() || Fail(path, "must not be empty");
    }

    bool Name(const Json& obj, const std::string& path, std::string_view key, std::string& out) {
        const Json* v = Get(obj, path, key);
        return v && Name(*v, Join(path, key), out);
    }

    // Optional number member: absent keeps `out`.
    bool Number(const Json& obj, const std::string& path, std::string_view key, float& out) {
        out = DataReader::Number(obj, path, key, out);
        return Ok();
    }

    // Optional measure that cannot be negative (a radius, a width, a time).
    bool Size(const Json& obj, const std::string& path, std::string_view key, float& out) {
        if (!Number(obj, path, key, out)) return false;
        return out >= 0 || Fail(Join(path, key), "must not be negative");
    }

    // Appends each bone only once it is complete, with its parent already turned into an index. A
    // parent must be listed earlier, so a parent's index is always lower than its child's, and the
    // hierarchy can hold no cycles.
    bool Bones(const Json& bones, SkeletonData& out) {
        if (bones.empty()) return Fail("bones", "a skeleton needs at least one bone");
        for (size_t i = 0; i < bones.size(); ++i) {
            const Json& b = bones[i];
            std::string path = Item("bones", i);
            if (!Keys(b, path, {"name", "parent", "x", "y", "rotation", "length", "scaleX", "scaleY"}))
                return false;
            BoneData bone;
            if (!Name(b, path, "name", bone.name)) return false;
            if (out.FindBone(bone.name) >= 0)
                return Fail(Join(path, "name"), "duplicate bone name " + Quoted(bone.name));
            if (const Json* p = Get(b, path, "parent", false)) {
                std::string parent, parentPath = Join(path, "parent");
                if (!Name(*p, parentPath, parent)) return false;
                // The bone itself is not in the list yet, so one that names itself as parent is
                // not found and is refused too.
                bone.parent = out.FindBone(parent);
                if (bone.parent < 0) {
                    // Runs only to choose the better message: a parent that is listed further down
                    // is an ordering mistake, not an unknown name.
                    for (size_t later = i + 1; later < bones.size(); ++later) {
                        const Json& lb = bones[later];
                        // Later entries have not been checked yet, and value() throws on anything
                        // but an object, hence the is_object() test first.
                        if (lb.is_object() && lb.value("name", Json()) == parent)
                            return Fail(parentPath,
                                        "bone " + Quoted(parent) + " must come before " + Quoted(bone.name));
                    }
                    return Fail(parentPath, "no bone named " + Quoted(parent));
                }
            }
            bone.x = DataReader::Number(b, path, "x", bone.x);
            bone.y = DataReader::Number(b, path, "y", bone.y);
            bone.rotation = DataReader::Number(b, path, "rotation", bone.rotation);
            bone.length = DataReader::Number(b, path, "length", bone.length);
            bone.scaleX = DataReader::Number(b, path, "scaleX", bone.scaleX);
            bone.scaleY = DataReader::Number(b, path, "scaleY", bone.scaleY);
            // One check covers the six reads above, since a recorded error stays recorded.
            if (!Ok()) return false;
            out.bones.push_back(std::move(bone));
        }
        return true;
    }

    // Fills `out.slots` and `setupNames` in step. Each slot's bone must already be in `out`, while
    // the starting attachment is only noted by name for Read to resolve later.
    bool Slots(const Json& slots, SkeletonData& out, std::vector<std::string>& setupNames) {
        for (size_t i = 0; i < slots.size(); ++i) {
            const Json& s = slots[i];
            std::string path = Item("slots", i);
            if (!Keys(s, path, {"name", "bone", "attachment", "color", "shape"})) return false;
            SlotData slot;
            if (!Name(s, path, "name", slot.name)) return false;
            if (out.FindSlot(slot.name) >= 0)
                return Fail(Join(path, "name"), "duplicate slot name " + Quoted(slot.name));
            std::string bone;
            if (!Name(s, path, "bone", bone)) return false;
            slot.bone = out.FindBone(bone);
            if (slot.bone < 0) return Fail(Join(path, "bone"), "no bone named " + Quoted(bone));
            if (const Json* c = Get(s, path, "color", false);
                c && !ColorIn(*c, Join(path, "color"), slot.color))
                return false;
            std::string setup;
            // An explicit null counts the same as leaving the key out: `setup` stays empty.
            if (const Json* a = Get(s, path, "attachment", false);
                a && !a->is_null() && !Name(*a, Join(path, "attachment"), setup))
                return false;
            if (const Json* shapeJson = Get(s, path, "shape", false)) {
                // Only a real attachment name conflicts with "shape"; a null one next to it is
                // accepted.
                if (!setup.empty())
                    return Fail(Join(path, "shape"), "a slot has either \"attachment\" or \"shape\"");
                AttachmentData shape;
                if (!Attachment(*shapeJson, Join(path, "shape"), shape)) return false;
                // An inline shape is the slot's own part, so it goes by the slot's name.
                shape.name = slot.name;
                // Makes the slot start with its inline shape: Read later looks this name up and
                // finds the part added just below.
                setup = slot.name;
                slot.attachments.push_back(std::move(shape));
            }
            // Pushed even when empty, because Read pairs the two lists by index.
            setupNames.push_back(std::move(setup));
            out.slots.push_back(std::move(slot));
        }
        return true;
    }

    // Reads one part; its name is left to the caller, since it comes from the object key or the
    // slot. Each type has its own list of permitted keys, checked first, so the shared reads at
    // the end can only meet keys that suit the type.
    bool Attachment(const Json& a, const std::string& path, AttachmentData& out) {
        if (!Map(a, path)) return false;
        std::string type = "sprite";
        if (const Json* t = Get(a, path, "type", false); t && !Name(*t, Join(path, "type"), type))
            return false;
        if (type == "sprite") {
            if (!Keys(a, path, {"type", "sprite", "x", "y", "rotation", "w", "h", "color"})) return false;
            if (!Name(a, path, "sprite", out.sprite)) return false;
            out.type = AttachmentType::Sprite;
        } else if (type == "rect" || type == "ellipse") {
            if (!Keys(a, path, {"type", "x", "y", "rotation", "w", "h", "color"})) return false;
            // Requires both keys to be present; their values are read and checked for sign further
            // down, together with those of sprites.
            if (!Get(a, path, "w") || !Get(a, path, "h")) return false;
            out.type = type == "rect" ? AttachmentType::Rect : AttachmentType::Ellipse;
        } else if (type == "circle") {
            if (!Keys(a, path, {"type", "x", "y", "radius", "color"})) return false;
            float radius = 0;
            if (!Get(a, path, "radius") || !Size(a, path, "radius", radius)) return false;
            out.type = AttachmentType::Circle;
            // A circle is stored by its diameter, so a radius of 5 gives width and height 10. The
            // shared reads of "w" and "h" below leave this alone, as those keys are refused for a
            // circle.
            out.width = out.height = radius * 2;
        } else {
            return Fail(Join(path, "type"),
                        "unknown type " + Quoted(type) +
                            " (expected \"sprite\", \"rect\", \"ellipse\" or \"circle\")");
        }
        // Absent members keep what `out` already holds: the defaults of AttachmentData, or the
        // size worked out for a circle.
        if (!Number(a, path, "x", out.x) || !Number(a, path, "y", out.y) ||
            !Number(a, path, "rotation", out.rotation) || !Size(a, path, "w", out.width) ||
            !Size(a, path, "h", out.height))
            return false;
        if (const Json* c = Get(a, path, "color", false); c && !ColorIn(*c, Join(path, "color"), out.color))
            return false;
        return true;
    }

    // Adds declared parts to slots that exist already. At this stage a slot can hold at most its
    // inline shape, so the name clash below arises when a declared part has the same name as a
    // slot with a "shape".
    bool Attachments(const Json& all, SkeletonData& out) {
        if (!Map(all, "attachments")) return false;
        for (const auto& [slotName, parts] : all.items()) {
            std::string slotPath = Join("attachments", slotName);
            int slot = out.FindSlot(slotName);
            if (slot < 0) return Fail(slotPath, "no slot named " + Quoted(slotName));
            if (!Map(parts, slotPath)) return false;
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
        // Declared parts win, even when their name ends in ".svg". A part added below is found
        // here the next time: if "hat.svg" is the first part of a slot it gets index 0, and later
        // mentions of it in that slot return 0 again without adding another.
        out = slot.FindAttachment(name);
        if (out >= 0) return true;
        if (!EndsWith(name, ".svg"))
            return Fail(path, "no attachment named " + Quoted(name) + " for slot " + Quoted(slot.name));
        AttachmentData att;
        att.name = name;
        att.sprite = name;
        slot.attachments.push_back(std::move(att));
        // Taken after the append, so the new part's index is the size less one.
        out = static_cast<int>(slot.attachments.size()) - 1;
        return true;
    }

    // Without a "curve" member the key keeps its default curve. Otherwise the value is either one
    // of two names or an array of four control numbers.
    bool CurveValue(const Json& key, const std::string& path, Curve& out) {
        const Json* curve = Get(key, path, "curve", false);
        if (!curve) return Ok();
        std::string curvePath = Join(path, "curve");
        static constexpr std::string_view kExpected =
            "(expected \"linear\", \"stepped\" or [c1x, c1y, c2x, c2y])";
        if (curve->is_string()) {
            const std::string& name = curve->get_ref<const std::string&>();
            if (name == "linear") {
                out.type = Curve::Type::Linear;
            } else if (name == "stepped") {
                out.type = Curve::Type::Stepped;
            } else {
                return Fail(curvePath, "unknown curve " + Quoted(name) + " " + std::string(kExpected));
            }
            return true;
        }
        if (!curve->is_array() || curve->size() != 4)
            return Fail(curvePath, "expected a curve name or 4 numbers " + std::string(kExpected));
        std::vector<float> c = NumbersIn(*curve, curvePath, 4);
        if (!Ok()) return false;
        // Only the x values are bounded. They run along time, and within 0..1 the curve cannot
        // turn back on itself; c1y and c2y are free, so a value may overshoot its target.
        if (c[0] < 0 || c[0] > 1) return Fail(Item(curvePath, 0), "c1x must lie in 0..1");
        if (c[2] < 0 || c[2] > 1) return Fail(Item(curvePath, 2), "c2x must lie in 0..1");
        out = {Curve::Type::Bezier, c[0], c[1], c[2], c[3]};
        return true;
    }

    // Walks the list of keys `obj[kind]` when there is one: checks shape and time order, then lets
    // `read` fill in the rest.
    template <typename Key, typename ReadKey>
    bool Timeline(const Json& obj, const std::string& objPath, std::string_view kind,
                  std::initializer_list<std::string_view> fields, std::vector<Key>& out, float& lastTime,
                  ReadKey read) {
        // `lastTime` is shared by all timelines of one animation and only ever grows here. An
        // absent or empty list leaves it as it was.
        const Json* keys = List(obj, objPath, kind, false);
        if (!keys) return Ok();
        const std::string path = Join(objPath, kind);
        for (size_t i = 0; i < keys->size(); ++i) {
            const Json& k = (*keys)[i];
            std::string keyPath = Item(path, i);
            if (!Keys(k, keyPath, fields)) return false;
            Key key;
            std::string timePath = Join(keyPath, "time");
            key.time = DataReader::Number(k, keyPath, "time");
            if (!Ok()) return false;
            if (key.time < 0) return Fail(timePath, "must not be negative");
            // Equal times are refused as well: a key at 0.5 after one at 0.5 fails. Each key is
            // compared with the last one stored, so the first may have any time from 0 up.
            if (!out.empty() && key.time <= out.back().time) {
                std::ostringstream msg;
                msg << "keys must be in ascending time order (" << key.time << " after " << out.back().time
                    << ")";
                return Fail(timePath, msg.str());
            }
            if (!read(k, keyPath, key)) return false;
            // Stored only after `read` has filled it in, so the list holds complete keys alone.
            out.push_back(key);
        }
        // The order check makes the last key the latest. If "rotate" ends at 0.8 and "scale" at
        // 1.2, `lastTime` becomes 1.2, whichever of them is read first.
        if (!out.empty()) lastTime = std::max(lastTime, out.back().time);
        return true;
    }

    // Turns each entry, keyed by bone name, into a BoneTimeline that refers to the bone by index.
    // A bone with an empty object still gets a timeline, with no keys in it.
    bool BoneTimelines(const Json& bones, const std::string& path, SkeletonData& skel, AnimationData& anim,
                       float& lastTime) {
        if (!Map(bones, path)) return false;
        for (const auto& [boneName, timelines] : bones.items()) {
            std::string bonePath = Join(path, boneName);
            BoneTimeline tl;
            tl.bone = skel.FindBone(boneName);
            if (tl.bone < 0) return Fail(bonePath, "no bone named " + Quoted(boneName));
            if (!Keys(timelines, bonePath, {"rotate", "translate", "scale"})) return false;
            if (!Timeline(timelines, bonePath, "rotate", {"time", "value", "curve"}, tl.rotate, lastTime,
                          [&](const Json& k, const std::string& kp, FloatKey& key) {
                              key.value = DataReader::Number(k, kp, "value");
                              return CurveValue(k, kp, key.curve);
                          }))
                return false;
            for (std::string_view kind : {"translate", "scale"}) {
                // A missing axis must have no effect, which is 1 for a scale and 0 for a shift.
                // With only "x": 2 given, a scale key reads as (2, 1) and a translate key as (2,
                // 0).
                float fallback = kind == "scale" ? 1.0f : 0.0f;
                auto& keys = kind == "scale" ? tl.scale : tl.translate;
                if (!Timeline(timelines, bonePath, kind, {"time", "x", "y", "curve"}, keys, lastTime,
                              [&](const Json& k, const std::string& kp, Vector2Key& key) {
                                  key.value.x = DataReader::Number(k, kp, "x", fallback);
                                  key.value.y = DataReader::Number(k, kp, "y", fallback);
                                  return CurveValue(k, kp, key.curve);
                              }))
                    return false;
            }
            anim.bones.push_back(std::move(tl));
        }
        return true;
    }

    // Takes the skeleton as non-const because an attachment key may name an SVG part that the slot
    // does not list yet, and ResolveAttachment then adds it to the slot.
    bool SlotTimelines(const Json& slots, const std::string& path, SkeletonData& skel, AnimationData& anim,
                       float& lastTime) {
        if (!Map(slots, path)) return false;
        for (const auto& [slotName, timelines] : slots.items()) {
            std::string slotPath = Join(path, slotName);
            SlotTimeline tl;
            tl.slot = skel.FindSlot(slotName);
            if (tl.slot < 0) return Fail(slotPath, "no slot named " + Quoted(slotName));
            // Stays valid through the loop body: only this slot's own attachment list can grow
            // here, never `skel.slots`.
            SlotData& slot = skel.slots[static_cast<size_t>(tl.slot)];
            if (!Keys(timelines, slotPath, {"color", "attachment"})) return false;
            if (!Timeline(timelines, slotPath, "color", {"time", "color", "curve"}, tl.color, lastTime,
                          [&](const Json& k, const std::string& kp, ColorKey& key) {
                              const Json* c = Get(k, kp, "color");
                              return c && ColorIn(*c, Join(kp, "color"), key.color) &&
                                     CurveValue(k, kp, key.curve);
                          }))
                return false;
            if (!Timeline(timelines, slotPath, "attachment", {"time", "name"}, tl.attachment, lastTime,
                          [&](const Json& k, const std::string& kp, AttachmentKey& key) {
                              std::string namePath = Join(kp, "name");
                              const Json* n = Get(k, kp, "name", false);
                              // Looked up as optional just to give this message: leaving the name
                              // out is an error, whereas an explicit null is a valid key.
                              if (!n) return Fail(namePath, "missing (use null to hide the slot)");
                              // The key keeps its default attachment index, which stands for a
                              // hidden slot.
                              if (n->is_null()) return true;
                              std::string name;
                              return Name(*n, namePath, name) &&
                                     ResolveAttachment(slot, name, namePath, key.attachment);
                          }))
                return false;
            anim.slots.push_back(std::move(tl));
        }
        return true;
    }

    // Reads each animation into a fresh AnimationData and sorts the list at the end. Nothing may
    // add animations after that without sorting again, or FindAnimation could miss names.
    bool Animations(const Json& all, SkeletonData& out) {
        if (!Map(all, "animations")) return false;
        for (const auto& [name, a] : all.items()) {
            std::string path = Join("animations", name);
            if (name.empty()) return Fail(path, "an animation needs a name");
            if (!Keys(a, path, {"duration", "bones", "slots"})) return false;
            AnimationData anim;
            anim.name = name;
            float lastTime = 0;
            if (const Json* b = Get(a, path, "bones", false);
                b && !BoneTimelines(*b, Join(path, "bones"), out, anim, lastTime))
                return false;
            if (const Json* s = Get(a, path, "slots", false);
                s && !SlotTimelines(*s, Join(path, "slots"), out, anim, lastTime))
                return false;
            // Set first as the fallback, since Size keeps the value when the key is absent. With
            // the last key at 1.2, no "duration" gives 1.2, "duration": 2 gives 2, and a shorter
            // one such as 1 is accepted as written.
            anim.duration = lastTime;
            if (!Size(a, path, "duration", anim.duration)) return false;
            out.animations.push_back(std::move(anim));
        }
        // Object keys arrive sorted already; sorting again keeps FindAnimation honest regardless.
        std::sort(out.animations.begin(), out.animations.end(),
                  [](const AnimationData& x, const AnimationData& y) { return x.name < y.name; });
        return true;
    }
};

}  // namespace

// On success `data` is set and `error` stays empty; on failure it is the other way round.
// `sourceName` labels errors and can also supply the skeleton's name, so it should look like a
// path.
SkeletonLoadResult ParseSkeletonData(std::string_view json, std::string_view sourceName) {
    SkeletonLoadResult result;
    Json root;
    if (!ParseJson(json, sourceName, root, result.error)) return result;
    // Loader reports its own errors through false returns; this catches what the JSON library or
    // the standard library throws, so that it too ends up as an error in the result.
    try {
        auto data = std::make_shared<SkeletonData>();
        Loader loader(sourceName);
        if (!loader.Read(root, *data)) {
            result.error = loader.Error();
            return result;
        }
        // A file without a "name" goes by its own: "skeletons/walker.json" yields "walker".
        if (data->name.empty()) data->name = std::filesystem::path(sourceName).stem().string();
        // Handed over last, so nobody gets hold of data that is only partly read. From here on it
        // is shared as const.
        result.data = std::move(data);
    } catch (const std::exception& e) {
        result.error = std::string(sourceName) + ": " + e.what();
    }
    return result;
}

// The path in generic form, with forward slashes, becomes the source name, so messages look alike
// on every platform.
SkeletonLoadResult LoadSkeletonData(const std::filesystem::path& path) {
    std::string text, error;
    if (!ReadTextFile(path, text, error)) return {nullptr, error};
    return ParseSkeletonData(text, path.generic_string());
}

// Callers asking for the same path share one SkeletonData, and a file changed on disk is not read
// again while its entry is there. Keys are compared as text: "a/b.json" and "a/./b.json" are
// loaded separately.
SkeletonLoadResult SkeletonLibrary::Get(const std::filesystem::path& path) {
    const std::string key = path.generic_string();
    if (auto found = m_loaded.find(key); found != m_loaded.end()) return {found->second, {}};
    SkeletonLoadResult loaded = LoadSkeletonData(path);
    // Failures are not remembered, so the next request for that path reads the file afresh and can
    // succeed once it has been corrected.
    if (loaded) m_loaded.emplace(key, loaded.data);
    return loaded;
}

}  // namespace engine
