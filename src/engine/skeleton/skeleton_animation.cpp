/*
 * Ties a skeleton's animation tracks to its pose and passes track notifications on to registered
 * handlers. Advancing moves the tracks and marks the pose stale; Pose() applies them later, when
 * the pose is asked for. Setting a skeleton goes through Use, which builds both pose and tracks
 * anew from the same data.
 */
#include "engine/skeleton/skeleton_animation.h"

#include "engine/data/data_directory.h"
#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data) {
    Use(std::move(data));
}

SkeletonAnimation::SkeletonAnimation() {
    static const auto empty = std::make_shared<const SkeletonData>();
    Use(empty);
}

void SkeletonAnimation::Use(std::shared_ptr<const SkeletonData> data) {
    // Characters register their handlers when they start, which for pooled ones is mid-level.
    m_onStart.reserve(2);
    m_onEnd.reserve(2);
    m_onComplete.reserve(2);
    m_poseStale = false;
    m_pose.emplace(data);
    m_state.emplace(data);
    // The state was just re-made, so it has to be given its listener again. The handler lists are
    // left alone and keep working with the new skeleton.
    m_state->SetListener(this);
    m_pose->SetToSetupPose();
    m_pose->UpdateWorld();
}

bool SkeletonAnimation::SetSkeletonFile(const std::string& file, std::string& error) {
    SkeletonLoadResult loaded = engine().Skeletons().Get(DataDirectory() / file);
    if (!loaded) return error = loaded.error, false;
    m_file = file;
    Use(std::move(loaded.data));
    return true;
}

void SkeletonAnimation::AdvanceAnimation(float dt) {
    m_state->Update(dt);
    m_poseStale = true;
    // Clamped so it ends at exactly 0: with 0.2 left, a dt of 0.3 gives 0 and not -0.1.
    if (m_flashLeft > 0) m_flashLeft = dt < m_flashLeft ? m_flashLeft - dt : 0;
}

// Handlers are walked by index: one may register another, which then hears the next notification.
void SkeletonAnimation::OnStart(TrackEntry& e) {
    for (size_t i = 0; i < m_onStart.size(); ++i) m_onStart[i](e);
}
void SkeletonAnimation::OnEnd(TrackEntry& e) {
    for (size_t i = 0; i < m_onEnd.size(); ++i) m_onEnd[i](e);
}
void SkeletonAnimation::OnComplete(TrackEntry& e) {
    for (size_t i = 0; i < m_onComplete.size(); ++i) m_onComplete[i](e);
}

void SkeletonAnimation::Inspect(Inspector& in) {
    in.Property("skeleton", m_file, [this](const std::string& file) {
        std::string error;
        SetSkeletonFile(file, error);
        return error;
    });
    in.Value("animation", CurrentAnimationName(0));
    in.Value("tintAlpha", Tint().a);
}

}  // namespace engine
