#pragma once
/// A skeleton on a scene object: its pose, its animation tracks and the notifications the game
/// listens to. It advances in the frame's animation phase by scaled time, and delivers "entry started"
/// and "entry ended" from there — never from inside SetAnimation.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_pose.h"

namespace engine {

class SkeletonAnimation : public Component, private AnimationListener {
public:
    using Handler = std::function<void(TrackEntry&)>;

    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);
    /// No bones and no animations until a skeleton is set (data files name it by file).
    SkeletonAnimation();

    /// Loads the skeleton from data/<file> and starts over in its setup pose; false with `error`
    /// naming the file and field when it cannot be read (the old skeleton stays).
    bool SetSkeletonFile(const std::string& file, std::string& error);
    const std::string& SkeletonFile() const { return m_file; }

    /// Plays `name` on `track`; null (and nothing changes) for a name the skeleton does not have.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop) {
        return m_state->SetAnimation(track, name, loop);
    }
    std::string_view CurrentAnimationName(int track = 0) const { return m_state->CurrentAnimationName(track); }

    /// Multiplies every part's colour; the game fades the agent through its alpha.
    void SetTint(Color tint) { m_pose->SetTint(tint); }
    Color Tint() const { return m_pose->Tint(); }

    /// Handlers are called in registration order from the animation phase. Register them once
    /// (typically in Start); a handler may set a new animation.
    void AddStartHandler(Handler h) { m_onStart.push_back(std::move(h)); }
    void AddEndHandler(Handler h) { m_onEnd.push_back(std::move(h)); }
    void AddCompleteHandler(Handler h) { m_onComplete.push_back(std::move(h)); }

    AnimationState& State() { return *m_state; }
    const SkeletonPose& Pose() const { return *m_pose; }
    const SkeletonData& Data() const { return m_state->Data(); }

    void AdvanceAnimation(float dt) override;
    void Inspect(Inspector& in) override;

private:
    void OnStart(TrackEntry& e) override;
    void OnEnd(TrackEntry& e) override;
    void OnComplete(TrackEntry& e) override;

    void Use(std::shared_ptr<const SkeletonData> data);

    // Always engaged; re-made when another skeleton is set.
    std::optional<SkeletonPose> m_pose;
    std::optional<AnimationState> m_state;
    std::string m_file;
    std::vector<Handler> m_onStart, m_onEnd, m_onComplete;
};

}  // namespace engine
