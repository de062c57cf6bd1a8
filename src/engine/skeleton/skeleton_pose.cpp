/*
 * Turns keyed timelines into local bone and slot values, then composes those into skeleton-space
 * transforms and a packed draw list. The samplers find the keys around a time and ease between
 * them; the Apply methods write the results into m_locals and m_slots. Neither World() nor
 * DrawList() reflects those writes until UpdateWorld runs. Bones and slots without keys keep what
 * they had, so switching animations needs SetToSetupPose first to clear leftovers.
 */
#include "engine/skeleton/skeleton_pose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One axis of a cubic Bezier whose end points are fixed at 0 and 1, so the first term drops out
// and the last is plain t cubed.
float BezierAxis(float t, float p1, float p2) {
    float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

float BezierAxisSlope(float t, float p1, float p2) {
    float u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// Index of the last key at or before `time`, with `time` known to lie inside the keys' range.
template <typename Key>
size_t KeyBefore(std::span<const Key> keys, float time) {
    // upper_bound finds the first key strictly later than `time`, so the one before it is wanted.
    // Keys at 0, 1, 2 and time 1 give index 2, minus 1 is 1. Of several keys at the same time, the
    // last wins.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin()) - 1;
}

// Shared walk for eased timelines: either a key's value holds, or we sit between keys i and i+1.
template <typename Key>
bool Segment(std::span<const Key> keys, float time, size_t& i, float& eased) {
    // Needs at least one key, which callers check. When a single key's value holds, `eased` is
    // left untouched and only `i` is set.
    if (time <= keys.front().time) {
        i = 0;
        return false;
    }
    if (time >= keys.back().time) {
        i = keys.size() - 1;
        return false;
    }
    // Time is now strictly inside the range, so key i+1 exists and is strictly later than key i.
    // The division below therefore never sees a zero span, even with duplicate key times.
    i = KeyBefore(keys, time);
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    eased = EaseCurve(a.curve, (time - a.time) / (b.time - a.time));
    return true;
}

}  // namespace

float EaseCurve(const Curve& curve, float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    switch (curve.type) {
        case Curve::Type::Linear:
            return x;
        case Curve::Type::Stepped:
            return x >= 1.0f ? 1.0f : 0.0f;
        case Curve::Type::Bezier:
            break;
    }
    // x(t) is monotone because both control x values are in 0..1: Newton from t = x usually
    // lands in a few steps, bisection catches the flat spots where the slope vanishes.
    float t = x;
    for (int iter = 0; iter < 8; ++iter) {
        float err = BezierAxis(t, curve.c1x, curve.c2x) - x;
        if (std::fabs(err) < 1e-6f) return BezierAxis(t, curve.c1y, curve.c2y);
        float slope = BezierAxisSlope(t, curve.c1x, curve.c2x);
        // A nearly flat slope would throw the next step far away, and a step outside 0..1 leaves
        // the curve; both fall through to bisection.
        if (std::fabs(slope) < 1e-6f) break;
        t -= err / slope;
        if (t < 0.0f || t > 1.0f) break;
    }
    // Keeps the solution between lo and hi, probing x first and midpoints after that. The cap of
    // 30 rounds ends the loop when float rounding keeps the error above the tolerance.
    float lo = 0.0f, hi = 1.0f;
    t = x;
    for (int iter = 0; iter < 30; ++iter) {
        float v = BezierAxis(t, curve.c1x, curve.c2x);
        if (std::fabs(v - x) < 1e-7f) break;
        (v < x ? lo : hi) = t;
        t = 0.5f * (lo + hi);
    }
    return BezierAxis(t, curve.c1y, curve.c2y);
}

float ShortestAngleDelta(float from, float to) {
    float d = to - from;
    // From 350 to 10, d is -340; floor(-160 / 360) is -1, so the result is 20. A half turn of
    // exactly 180 comes out as -180.
    return d - 360.0f * std::floor((d + 180.0f) / 360.0f);
}

float SampleRotation(std::span<const FloatKey> keys, float time) {
    if (keys.empty()) return 0;
    size_t i;
    float e = 0;
    if (!Segment(keys, time, i, e)) return keys[i].value;
    float a = keys[i].value;
    // Halfway from 350 to 10 this gives 360, where a plain lerp would swing back through 180.
    return a + ShortestAngleDelta(a, keys[i + 1].value) * e;
}

Vector2 SampleVector2(std::span<const Vector2Key> keys, float time) {
    if (keys.empty()) return {};
    size_t i;
    float e = 0;
    if (!Segment(keys, time, i, e)) return keys[i].value;
    Vector2 a = keys[i].value;
    return a + (keys[i + 1].value - a) * e;
}

Color SampleColor(std::span<const ColorKey> keys, float time) {
    if (keys.empty()) return {};
    size_t i;
    float e = 0;
    if (!Segment(keys, time, i, e)) return keys[i].color;
    return Color::Lerp(keys[i].color, keys[i + 1].color, e);
}

int SampleAttachment(std::span<const AttachmentKey> keys, float time) {
    if (keys.empty()) return -1;
    if (time <= keys.front().time) return keys.front().attachment;
    // No check for the end is needed: past the last key the search returns end(), and one before
    // that is the last key.
    return keys[KeyBefore(keys, time)].attachment;
}

Affine2 Affine2::FromTRS(Vector2 translation, float rotationDeg, Vector2 scale) {
    float r = rotationDeg * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Scale is applied first, so each column is a rotated axis times its own scale factor.
    return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, translation.x, translation.y};
}

float Affine2::RotationDeg() const {
    return std::atan2(c, a) * kRad2Deg;
}

// `data` must not be null. The vectors take their sizes from m_data, so it has to stay declared
// before them.
SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data)
    : m_data(std::move(data)),
      m_locals(m_data->bones.size()),
      m_world(m_data->bones.size()),
      m_slots(m_data->slots.size()),
      m_drawList(m_data->slots.size()) {
    SetToSetupPose();
    UpdateWorld();
}

void SkeletonPose::SetToSetupPose() {
    for (size_t i = 0; i < m_locals.size(); ++i) {
        const BoneData& b = m_data->bones[i];
        m_locals[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SlotData& s = m_data->slots[i];
        m_slots[i] = {s.attachment, s.color};
    }
}

void SkeletonPose::ApplyBoneTimelines(const AnimationData& animation, float time) {
    for (const BoneTimeline& tl : animation.bones) {
        const BoneData& setup = m_data->bones[static_cast<size_t>(tl.bone)];
        BoneLocal& local = m_locals[static_cast<size_t>(tl.bone)];
        // Starts from setup rather than the current local value, so applying the same time twice
        // gives the same pose.
        if (!tl.rotate.empty()) local.rotation = setup.rotation + SampleRotation(tl.rotate, time);
        if (!tl.translate.empty()) {
            Vector2 t = SampleVector2(tl.translate, time);
            local.x = setup.x + t.x;
            local.y = setup.y + t.y;
        }
        if (!tl.scale.empty()) {
            Vector2 s = SampleVector2(tl.scale, time);
            local.scaleX = setup.scaleX * s.x;
            local.scaleY = setup.scaleY * s.y;
        }
    }
}

void SkeletonPose::ApplySlotTimelines(const AnimationData& animation, float time) {
    for (const SlotTimeline& tl : animation.slots) {
        SlotState& slot = m_slots[static_cast<size_t>(tl.slot)];
        if (!tl.color.empty()) slot.color = SampleColor(tl.color, time);
        if (!tl.attachment.empty()) slot.attachment = SampleAttachment(tl.attachment, time);
    }
}

void SkeletonPose::UpdateWorld() {
    // The loader puts parents before children, so one forward pass sees every parent finished.
    for (size_t i = 0; i < m_locals.size(); ++i) {
        const BoneLocal& l = m_locals[i];
        Affine2 local = Affine2::FromTRS({l.x, l.y}, l.rotation, {l.scaleX, l.scaleY});
        int parent = m_data->bones[i].parent;
        // The parent goes on the left so that the bone's own transform acts first, inside the
        // parent's space.
        m_world[i] = parent < 0 ? local : m_world[static_cast<size_t>(parent)] * local;
    }
    m_drawCount = 0;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SlotState& state = m_slots[i];
        // Hidden slots take no entry, so a draw list index is not a slot index; item.slot keeps
        // the link.
        if (state.attachment < 0) continue;
        const SlotData& slot = m_data->slots[i];
        const AttachmentData& att = slot.attachments[static_cast<size_t>(state.attachment)];
        DrawItem& item = m_drawList[m_drawCount++];
        item.slot = static_cast<int>(i);
        // The pointer stays valid as long as the SkeletonData, which m_data keeps alive.
        item.attachment = &att;
        item.transform = World(slot.bone) * Affine2::FromTRS({att.x, att.y}, att.rotation, {1, 1});
        item.color = m_tint * state.color * att.color;
    }
}

}  // namespace engine
