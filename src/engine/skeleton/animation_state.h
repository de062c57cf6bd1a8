#pragma once
/// Plays named animations on numbered tracks, mixes between them and reports start / end /
/// complete to a listener.
///
/// Timing contract (the game relies on it):
///  - SetAnimation and ClearTrack only record the change; nothing is reported inside them.
///  - Notifications are queued and delivered only inside Update(), in this order: ends of replaced
///    or cleared entries, then starts, then completes.
///  - An entry starts in the first Update after it was set. That Update shows it at time 0; its
///    clock (and its mix-in) advance from the next Update on.
///  - The replaced entry ends when the mix into its replacement has finished, or in the same
///    Update as the replacement starts if the mix is 0 or it was replaced before it was ever shown
///    (such an entry still gets its start, right before its end).
///  - Every entry gets exactly one start and exactly one end; the end comes only from being
///    replaced or cleared. A once (non-looping) entry completes when it reaches its end, then holds
///    its last pose. A looping entry completes each time it wraps. An entry that has been
///    replaced gets no further completes, so a listener reacting to "attack complete" never
///    overrides whatever replaced the attack.
///  - Setting a third entry while a mix is still running drops the entry that was mixing out (it
///    ends in the next Update) and mixes from the one on screen. ClearTrack does not mix out.
///  - One Update reports at most 8 completes per entry, however many loops a hitch skipped.
///  - Listeners may call SetAnimation / ClearTrack; what that changes is reported in a later
///    Update. Update itself must not be called from a listener (it would be ignored).
///  - Destroying the state reports nothing; entries still playing simply go away.
///
/// The skeleton's tint lives in SkeletonPose, not here.
///
/// Memory: entries come from a fixed pool and the notification queue is reserved at construction,
/// so SetAnimation, Update and Apply do not allocate in steady play.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_pose.h"

namespace engine {

class AnimationState;

/// One animation set on a track. Owned by the AnimationState; a pointer stays valid until OnEnd
/// for this entry has returned, after which the entry is reused. Compare Id() when holding on to
/// entries across frames.
class TrackEntry {
public:
    const AnimationData& Animation() const { return *m_animation; }
    std::string_view Name() const { return m_animation->name; }
    int Track() const { return m_track; }
    bool Loop() const { return m_loop; }
    /// Unique per SetAnimation call for the life of the state (never 0).
    uint32_t Id() const { return m_id; }

    /// Speed multiplier on top of the state's dt; negative values count as 0.
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale > 0 ? scale : 0; }

    /// Time this entry takes to blend in over the previous one. Set from the state's mix table in
    /// SetAnimation; a change takes effect from the next Update.
    float MixDuration() const { return m_mixDuration; }
    void SetMixDuration(float seconds) { m_mixDuration = seconds > 0 ? seconds : 0; }

    /// Seconds played (scaled), unbounded.
    float TrackTime() const { return m_trackTime; }
    /// Where in the animation that is: wrapped for loops, clamped to the duration otherwise.
    float AnimationTime() const;

    bool IsStarted() const { return m_started; }
    /// True once another entry has been set on the track or the track was cleared.
    bool IsReplaced() const { return m_replaced; }

private:
    friend class AnimationState;

    const AnimationData* m_animation = nullptr;
    int m_track = 0;
    bool m_loop = false;
    uint32_t m_id = 0;
    float m_timeScale = 1;
    float m_mixDuration = 0;
    float m_trackTime = 0;
    int m_pendingCompletes = 0;
    bool m_started = false;
    bool m_replaced = false;
    bool m_completedOnce = false;  // once entries report completion a single time
    TrackEntry* m_next = nullptr;  // free list or a track's retired list
};

/// Receives an AnimationState's notifications. Not owned by the state; it must outlive the
/// state or be unset first. The entry passed in is valid for the duration of the call (and after,
/// until its OnEnd has returned).
class AnimationListener {
public:
    virtual ~AnimationListener() = default;
    virtual void OnStart(TrackEntry&) {}
    virtual void OnEnd(TrackEntry&) {}
    virtual void OnComplete(TrackEntry&) {}
};

class AnimationState {
public:
    static constexpr int kMaxTracks = 4;
    /// Enough for every track's current and mixing-out entry plus many sets between two Updates.
    static constexpr size_t kDefaultEntryCapacity = 32;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data,
                            size_t entryCapacity = kDefaultEntryCapacity);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& Data() const { return *m_data; }

    void SetListener(AnimationListener* listener) { m_listener = listener; }

    /// Mix used when no pair override exists. 0.1 s unless changed.
    void SetDefaultMix(float seconds) { m_defaultMix = seconds > 0 ? seconds : 0; }
    float DefaultMix() const { return m_defaultMix; }
    /// Per-pair mix; meant for setup time (may allocate). False if either name is unknown.
    bool SetMix(std::string_view from, std::string_view to, float seconds);
    float Mix(const AnimationData& from, const AnimationData& to) const;

    /// Replaces whatever is on `track` with a new entry. Returns null and changes nothing (no entry,
    /// no notification, current name unchanged) if the track is out of range, the name is unknown,
    /// or every pooled entry is in use. Setting the name already playing still makes a new entry.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);

    /// Removes the track's entries at once (no mix out); they end in the next Update.
    void ClearTrack(int track);
    void ClearTracks();

    /// The latest entry set on the track, or null if none (or cleared).
    TrackEntry* Current(int track = 0) const;
    /// Name of Current(track), "" if none.
    std::string_view CurrentAnimationName(int track = 0) const;

    /// Advances the clocks by dt (the game's scaled time; 0 while paused) and delivers the
    /// notifications due. Ignored if called from inside a listener.
    void Update(float dt);

    /// Poses `pose`: setup pose, then each track from 0 up, higher tracks overriding what they
    /// key; then UpdateWorld(). Entries not started yet are not shown (what they replace still
    /// is). Never notifies. Does nothing unless `pose` shares this state's SkeletonData object.
    void Apply(SkeletonPose& pose);

private:
    enum class EventType : uint8_t { Start, End, Complete };
    struct Event {
        EventType type;
        TrackEntry* entry;
    };
    struct Track {
        TrackEntry* current = nullptr;
        TrackEntry* from = nullptr;  // being mixed out, shown until current's mix completes
        float mixTime = 0;
        TrackEntry* retiredHead = nullptr;  // replaced or cleared, waiting for their end
        TrackEntry* retiredTail = nullptr;
    };
    struct MixPair {
        const AnimationData* from;
        const AnimationData* to;
        float seconds;
    };

    TrackEntry* Allocate();
    void Release(TrackEntry* entry);
    void Retire(Track& track, TrackEntry* entry);
    void Advance(TrackEntry& entry, float dt, bool countCompletes);
    void ApplyMixed(SkeletonPose& pose, const Track& track);

    std::shared_ptr<const SkeletonData> m_data;
    std::vector<TrackEntry> m_pool;
    TrackEntry* m_free = nullptr;
    std::array<Track, kMaxTracks> m_tracks;
    std::vector<Event> m_events;
    std::vector<MixPair> m_mixes;
    std::vector<BoneLocal> m_baseLocals;  // scratch for mixing, sized to the skeleton
    std::vector<BoneLocal> m_fromLocals;
    AnimationListener* m_listener = nullptr;
    float m_defaultMix = 0.1f;
    uint32_t m_nextId = 1;
    bool m_delivering = false;
};

}  // namespace engine
