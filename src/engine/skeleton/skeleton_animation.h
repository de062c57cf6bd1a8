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

#include "engine/scene/component.h"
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
        Settle();
        return m_state->SetAnimation(track, name, loop);
    }
    std::string_view CurrentAnimationName(int track = 0) const {
        return m_state->CurrentAnimationName(track);
    }

    /// Multiplies every part's colour; the game fades the agent through its alpha.
    void SetTint(Color tint) {
        Settle();
        m_pose->SetTint(tint);
    }
    Color Tint() const { return m_pose->Tint(); }

    /// A white flash over the whole figure that fades out over `seconds` of animation time. Drawn
    /// only, over whatever the tint makes of the figure (a fading agent flashes faintly): nothing of
    /// the pose, the tint or play changes.
    void Flash(float seconds) { m_flashLength = m_flashLeft = seconds > 0 ? seconds : 0; }
    /// How white the figure is drawn now: 1 as a flash starts, 0 once it is over.
    float FlashAmount() const { return m_flashLength > 0 ? m_flashLeft / m_flashLength : 0; }

    /// Handlers are called in registration order from the animation phase. Register them once
    /// (typically in Start); a handler may set a new animation.
    void AddStartHandler(Handler h) { m_onStart.push_back(std::move(h)); }
    void AddEndHandler(Handler h) { m_onEnd.push_back(std::move(h)); }
    void AddCompleteHandler(Handler h) { m_onComplete.push_back(std::move(h)); }

    AnimationState& State() {
        Settle();
        return *m_state;
    }
    /// The pose as of the last animation phase. It is worked out when asked for (the renderer asks
    /// every frame; a headless run never does), from the tracks as they were then: once the pose
    /// has been looked at, anything that changes the tracks or the tint works it out first.
    const SkeletonPose& Pose() const {
        m_poseSeen = true;
        if (m_poseStale) {
            m_poseStale = false;
            m_state->Apply(*m_pose);
        }
        return *m_pose;
    }
    const SkeletonData& Data() const { return m_state->Data(); }

    /// Where the renderer draws the skeleton against its object: shifted by `offset` world units
    /// and, when `mirrored`, mirrored about the object's vertical axis. Drawing only: the bones,
    /// the object and its colliders stay where they are.
    struct DrawPlacement {
        Vector2 offset;
        bool mirrored = false;
    };
    void SetDrawPlacement(DrawPlacement placement) { m_placement = placement; }
    const DrawPlacement& GetDrawPlacement() const { return m_placement; }

    void AdvanceAnimation(float dt) override;
    void Inspect(Inspector& in) override;

private:
    void OnStart(TrackEntry& e) override;
    void OnEnd(TrackEntry& e) override;
    void OnComplete(TrackEntry& e) override;

    void Use(std::shared_ptr<const SkeletonData> data);

    // Always engaged; re-made when another skeleton is set.
    mutable std::optional<SkeletonPose> m_pose;
    mutable std::optional<AnimationState> m_state;
    void Settle() {
        if (m_poseSeen) Pose();
    }
    mutable bool m_poseStale = false;  // the tracks advanced since the pose was applied
    mutable bool m_poseSeen = false;   // someone draws this pose
    std::string m_file;
    DrawPlacement m_placement;
    float m_flashLength = 0, m_flashLeft = 0;
    std::vector<Handler> m_onStart, m_onEnd, m_onComplete;
};

}  // namespace engine
