#pragma once
/// One character's current pose: bones' local values and world transforms, slots' current
/// attachment and colour, and a flat draw list for the renderer.
///
/// Everything is in skeleton space (the root bone's parent space). The renderer places the
/// skeleton in the world and mirrors it by multiplying its own transform in front, e.g.
/// Affine2::Scale(-1, 1) for a character facing left; nothing here needs to know about that.
/// All storage is sized at construction; posing and UpdateWorld never allocate.

#include <memory>
#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

/// Timeline sampling. Before the first key the first key's value holds, after the last the last
/// key's. Keys must be in ascending time order (the loader guarantees it). Rotation takes the
/// shorter way round between keys, so the result may lie outside 0..360.
float SampleRotation(std::span<const FloatKey> keys, float time);
Vector2 SampleVector2(std::span<const Vector2Key> keys, float time);
Color SampleColor(std::span<const ColorKey> keys, float time);
int SampleAttachment(std::span<const AttachmentKey> keys, float time);

/// Signed difference `to - from` folded into [-180, 180).
float ShortestAngleDelta(float from, float to);

/// Eased progress along `curve` for linear progress `x` in 0..1.
float EaseCurve(const Curve& curve, float x);

/// 2x3 affine transform: x' = a*x + b*y + tx, y' = c*x + d*y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    /// Translate * Rotate(degrees, counter-clockwise) * Scale.
    static Affine2 FromTRS(Vector2 translation, float rotationDeg, Vector2 scale);
    static Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Vector2 Translation() const { return {tx, ty}; }
    /// Direction of the transformed x axis, degrees.
    float RotationDeg() const;
};

/// A bone's local values: setup pose with animation applied.
struct BoneLocal {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotState {
    int attachment = -1;  ///< Index into SlotData::attachments, -1 shows nothing.
    Color color;
};

/// One thing to draw. `transform` maps the attachment's own space (centred on its origin,
/// width x height in AttachmentData) into skeleton space. `color` is tint * slot * attachment.
struct DrawItem {
    int slot = 0;
    const AttachmentData* attachment = nullptr;  ///< Points into the shared SkeletonData.
    Affine2 transform;
    Color color;
};

class SkeletonPose {
public:
    /// Starts in the setup pose with world transforms and draw list already built.
    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *m_data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return m_data; }

    /// Bones and slots back to the file's setup values (tint is left alone).
    void SetToSetupPose();

    /// Sets every bone the animation keys to setup + sampled value (override, not additive, so a
    /// later track replaces what an earlier one did to the same bone).
    void ApplyBoneTimelines(const AnimationData& animation, float time);
    /// Sets every slot colour / attachment the animation keys.
    void ApplySlotTimelines(const AnimationData& animation, float time);
    void ApplyAnimation(const AnimationData& animation, float time) {
        ApplyBoneTimelines(animation, time);
        ApplySlotTimelines(animation, time);
    }

    /// Recomputes world transforms from the local values and rebuilds the draw list. Call after
    /// changing locals or slots (AnimationState::Apply does it for you).
    void UpdateWorld();

    std::span<BoneLocal> Locals() { return m_locals; }
    std::span<const BoneLocal> Locals() const { return m_locals; }
    std::span<SlotState> Slots() { return m_slots; }
    std::span<const SlotState> Slots() const { return m_slots; }

    /// World (skeleton space) transform of a bone as of the last UpdateWorld().
    const Affine2& World(int bone) const { return m_world[static_cast<size_t>(bone)]; }

    /// Slots with an attachment, back to front, as of the last UpdateWorld().
    std::span<const DrawItem> DrawList() const { return {m_drawList.data(), m_drawCount}; }

    /// Colour multiplied into every draw item (hit flashes, fades). The pose owns it; animations
    /// never change it. Takes effect at the next UpdateWorld().
    void SetTint(Color tint) { m_tint = tint; }
    Color Tint() const { return m_tint; }

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<BoneLocal> m_locals;
    std::vector<Affine2> m_world;
    std::vector<SlotState> m_slots;
    std::vector<DrawItem> m_drawList;  // one per slot; the first m_drawCount are in use
    size_t m_drawCount = 0;
    Color m_tint;
};

}  // namespace engine
