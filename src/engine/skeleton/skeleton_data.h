#pragma once
/// Skeleton data: bones, slots, attachments and named animations, as read from
/// data/skeletons/NAME.json.
///
/// A SkeletonData is immutable once loaded. Poses and animation states keep it alive through
/// std::shared_ptr<const SkeletonData>, so one loaded file can drive any number of characters.
/// Units are world units (10.8 across a 1080 px tall view), degrees counter-clockwise, y up.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;     ///< Index of the parent bone (always lower than this bone's), -1 for a root.
    float x = 0, y = 0;  ///< Offset from the parent bone, in the parent's space.
    float rotation = 0;  ///< Degrees, counter-clockwise.
    float length = 0;    ///< Informational (tools, debug drawing); posing ignores it.
    float scaleX = 1, scaleY = 1;
};

enum class AttachmentType { Sprite, Rect, Ellipse, Circle };

/// Something a slot can show: an SVG part from data/sprites or a plain shape. It is drawn centred
/// on its own origin, which sits at (x, y) rotated by `rotation` in the bone's space.
struct AttachmentData {
    std::string name;
    AttachmentType type = AttachmentType::Sprite;
    std::string sprite;  ///< Part name under data/sprites (Sprite only).
    float x = 0, y = 0, rotation = 0;
    /// World units. A sprite with 0 here is drawn at its natural size; a circle has
    /// width == height == diameter.
    float width = 0, height = 0;
    Color color;  ///< Fill for shapes, multiplier for sprites.
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    int attachment = -1;  ///< Setup attachment: index into `attachments`, -1 for none.
    std::vector<AttachmentData> attachments;

    /// Index into `attachments`, or -1.
    int FindAttachment(std::string_view attachmentName) const;
};

/// How a key eases towards the next key (evaluated by EaseCurve in skeleton_pose.h).
struct Curve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    /// Bezier control points in normalised (time, value) space; c1x and c2x lie in 0..1 so the
    /// curve is a function of time.
    float c1x = 0, c1y = 0, c2x = 1, c2y = 1;
};

struct FloatKey {
    float time = 0;
    float value = 0;
    Curve curve;
};
struct Vector2Key {
    float time = 0;
    Vector2 value;
    Curve curve;
};
struct ColorKey {
    float time = 0;
    Color color;
    Curve curve;
};
struct AttachmentKey {
    float time = 0;
    int attachment = -1;  ///< Index into the slot's attachments, -1 hides the slot.
};

/// Bone keys are relative to the setup pose: rotation and translation add to it, scale multiplies.
struct BoneTimeline {
    int bone = 0;
    std::vector<FloatKey> rotate;
    std::vector<Vector2Key> translate;
    std::vector<Vector2Key> scale;
};

/// Slot keys are absolute.
struct SlotTimeline {
    int slot = 0;
    std::vector<ColorKey> color;
    std::vector<AttachmentKey> attachment;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

struct SkeletonData {
    std::string name;
    std::vector<BoneData> bones;            ///< Parents come before their children.
    std::vector<SlotData> slots;            ///< Draw order: first is drawn first, at the back.
    std::vector<AnimationData> animations;  ///< Sorted by name.

    int FindBone(std::string_view boneName) const;  ///< -1 if unknown.
    int FindSlot(std::string_view slotName) const;  ///< -1 if unknown.
    /// Binary search; never allocates, so it is safe in the frame loop.
    const AnimationData* FindAnimation(std::string_view animationName) const;
};

/// Either `data` or `error` is set. Errors read "SOURCE: FIELD: what is wrong", for example
/// "data/skeletons/agent.json: slots[2].bone: no bone named \"arm\"".
struct SkeletonLoadResult {
    std::shared_ptr<const SkeletonData> data;
    std::string error;
    explicit operator bool() const { return data != nullptr; }
};

/// Never throws; a file that cannot be read or parsed comes back as an error naming it.
SkeletonLoadResult LoadSkeletonData(const std::filesystem::path& path);
/// `sourceName` only labels error messages.
SkeletonLoadResult ParseSkeletonData(std::string_view json, std::string_view sourceName);

/// Skeleton files by path, each read once: a tower's dozen gunmen share one. A file that fails is
/// not kept, so every use reports it.
class SkeletonLibrary {
public:
    SkeletonLoadResult Get(const std::filesystem::path& path);

private:
    std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> m_loaded;
};

}  // namespace engine
