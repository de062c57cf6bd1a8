#include "engine/skeleton/skeleton_pose.h"

#include <cmath>

namespace engine {

Affine2 Affine2::FromTRS(Vector2 translation, float rotationDeg, Vector2 scale) {
    float r = rotationDeg * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, translation.x, translation.y};
}

float Affine2::RotationDeg() const { return std::atan2(c, a) * kRad2Deg; }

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
        m_world[i] = parent < 0 ? local : m_world[static_cast<size_t>(parent)] * local;
    }
    m_drawCount = 0;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SlotState& state = m_slots[i];
        if (state.attachment < 0) continue;
        const SlotData& slot = m_data->slots[i];
        const AttachmentData& att = slot.attachments[static_cast<size_t>(state.attachment)];
        DrawItem& item = m_drawList[m_drawCount++];
        item.slot = static_cast<int>(i);
        item.attachment = &att;
        item.transform = World(slot.bone) * Affine2::FromTRS({att.x, att.y}, att.rotation, {1, 1});
        item.color = m_tint * state.color * att.color;
    }
}

}  // namespace engine
