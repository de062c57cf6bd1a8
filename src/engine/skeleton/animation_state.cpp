#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Float steps such as 1/60 rarely sum to a mix duration exactly; without some slack a 0.1 s mix
// at 60 fps would finish a frame late.
constexpr float kTimeSlack = 1e-5f;

// A frame hitch that spans dozens of loops should not flood the listener.
constexpr int kMaxCompletesPerUpdate = 8;

}  // namespace

float TrackEntry::AnimationTime() const {
    float duration = m_animation->duration;
    if (duration <= 0) return 0;
    if (m_loop) return std::fmod(m_trackTime, duration);
    return std::min(m_trackTime, duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data, size_t entryCapacity)
    : m_data(std::move(data)),
      m_pool(std::max<size_t>(entryCapacity, 2 * kMaxTracks)),
      m_baseLocals(m_data->bones.size()),
      m_fromLocals(m_data->bones.size()) {
    for (size_t i = m_pool.size(); i-- > 0;) Release(&m_pool[i]);
    // Per entry at most a start, an end and a few completes per Update.
    m_events.reserve(m_pool.size() * (2 + kMaxCompletesPerUpdate));
}

bool AnimationState::SetMix(std::string_view from, std::string_view to, float seconds) {
    const AnimationData* a = m_data->FindAnimation(from);
    const AnimationData* b = m_data->FindAnimation(to);
    if (!a || !b) return false;
    seconds = seconds > 0 ? seconds : 0;
    for (MixPair& m : m_mixes) {
        if (m.from == a && m.to == b) {
            m.seconds = seconds;
            return true;
        }
    }
    m_mixes.push_back({a, b, seconds});
    return true;
}

float AnimationState::Mix(const AnimationData& from, const AnimationData& to) const {
    for (const MixPair& m : m_mixes)
        if (m.from == &from && m.to == &to) return m.seconds;
    return m_defaultMix;
}

TrackEntry* AnimationState::Allocate() {
    TrackEntry* e = m_free;
    if (e) m_free = e->m_next;
    return e;
}

void AnimationState::Release(TrackEntry* entry) {
    *entry = TrackEntry{};
    entry->m_next = m_free;
    m_free = entry;
}

void AnimationState::Retire(Track& track, TrackEntry* entry) {
    entry->m_replaced = true;
    entry->m_next = nullptr;
    if (track.retiredTail)
        track.retiredTail->m_next = entry;
    else
        track.retiredHead = entry;
    track.retiredTail = entry;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    const AnimationData* animation = m_data->FindAnimation(name);
    if (!animation) return nullptr;
    TrackEntry* e = Allocate();
    if (!e) return nullptr;
    e->m_animation = animation;
    e->m_track = track;
    e->m_loop = loop;
    e->m_id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;

    Track& t = m_tracks[static_cast<size_t>(track)];
    if (TrackEntry* cur = t.current) {
        if (cur->m_started) {
            // What is on screen now is `cur`, so the new entry mixes from it. An older entry still
            // mixing out is dropped rather than chained: a short pop beats unbounded nesting.
            if (t.from) Retire(t, t.from);
            cur->m_replaced = true;
            t.from = cur;
        } else {
            // Never shown: whatever was mixing out is still what the player sees, keep mixing
            // from that.
            Retire(t, cur);
        }
        t.mixTime = 0;
    }
    e->m_mixDuration = t.from ? Mix(*t.from->m_animation, *animation) : 0;
    t.current = e;
    return e;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= kMaxTracks) return;
    Track& t = m_tracks[static_cast<size_t>(track)];
    if (t.from) Retire(t, t.from);
    if (t.current) Retire(t, t.current);
    t.from = nullptr;
    t.current = nullptr;
    t.mixTime = 0;
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < kMaxTracks; ++i) ClearTrack(i);
}

TrackEntry* AnimationState::Current(int track) const {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    return m_tracks[static_cast<size_t>(track)].current;
}

std::string_view AnimationState::CurrentAnimationName(int track) const {
    const TrackEntry* e = Current(track);
    return e ? e->Name() : std::string_view{};
}

void AnimationState::Advance(TrackEntry& entry, float dt, bool countCompletes) {
    float before = entry.m_trackTime;
    entry.m_trackTime += dt * entry.m_timeScale;
    if (!countCompletes || !entry.m_loop || entry.m_trackTime == before) return;
    float duration = entry.m_animation->duration;
    int wraps = 1;  // a zero-length loop "wraps" on every step that moves it
    if (duration > 0)
        wraps = static_cast<int>(std::floor(entry.m_trackTime / duration) - std::floor(before / duration));
    entry.m_pendingCompletes += wraps;
}

void AnimationState::Update(float dt) {
    if (m_delivering) return;
    dt = dt > 0 ? dt : 0;
    m_events.clear();

    // Clocks. An entry set since the last Update stays at 0 until it has been shown once.
    for (Track& t : m_tracks) {
        if (t.from) Advance(*t.from, dt, false);
        if (t.current && t.current->m_started) {
            Advance(*t.current, dt, true);
            if (t.from) t.mixTime += dt;
        }
    }

    // Ends first: they are the consequence of changes made before this Update.
    for (Track& t : m_tracks) {
        for (TrackEntry* e = t.retiredHead; e; e = e->m_next) {
            if (!e->m_started) {
                e->m_started = true;
                m_events.push_back({EventType::Start, e});
            }
            m_events.push_back({EventType::End, e});
        }
        t.retiredHead = t.retiredTail = nullptr;
        if (t.from && t.mixTime + kTimeSlack >= t.current->m_mixDuration) {
            m_events.push_back({EventType::End, t.from});
            t.from = nullptr;
        }
    }

    for (Track& t : m_tracks) {
        if (t.current && !t.current->m_started) {
            t.current->m_started = true;
            m_events.push_back({EventType::Start, t.current});
        }
    }

    for (Track& t : m_tracks) {
        TrackEntry* e = t.current;
        if (!e) continue;
        if (!e->m_loop && !e->m_completedOnce && e->m_trackTime + kTimeSlack >= e->m_animation->duration) {
            e->m_completedOnce = true;
            e->m_pendingCompletes = 1;
        }
        int n = std::min(e->m_pendingCompletes, kMaxCompletesPerUpdate);
        e->m_pendingCompletes = 0;
        for (int i = 0; i < n; ++i) m_events.push_back({EventType::Complete, e});
    }

    // Listeners may set or clear animations meanwhile. That only touches tracks, never this
    // queue, and an entry is recycled only after its own end, which is always its last event.
    m_delivering = true;
    for (const Event& ev : m_events) {
        TrackEntry& e = *ev.entry;
        switch (ev.type) {
            case EventType::Start:
                if (m_listener) m_listener->OnStart(e);
                break;
            case EventType::Complete:
                if (m_listener && !e.m_replaced) m_listener->OnComplete(e);
                break;
            case EventType::End:
                if (m_listener) m_listener->OnEnd(e);
                Release(&e);
                break;
        }
    }
    m_delivering = false;
    m_events.clear();
}

void AnimationState::ApplyMixed(SkeletonPose& pose, const Track& t) {
    // Bones blend from what the old entry would show to what the new one shows, each over the
    // same base (setup plus lower tracks); slots follow the new entry at once.
    std::span<BoneLocal> locals = pose.Locals();
    std::copy(locals.begin(), locals.end(), m_baseLocals.begin());
    pose.ApplyBoneTimelines(*t.from->m_animation, t.from->AnimationTime());
    std::copy(locals.begin(), locals.end(), m_fromLocals.begin());
    std::copy(m_baseLocals.begin(), m_baseLocals.end(), locals.begin());
    pose.ApplyAnimation(*t.current->m_animation, t.current->AnimationTime());

    float mix = t.current->m_mixDuration;
    float alpha = mix > 0 ? std::min(t.mixTime / mix, 1.0f) : 1.0f;
    for (size_t i = 0; i < locals.size(); ++i) {
        const BoneLocal& a = m_fromLocals[i];
        BoneLocal& b = locals[i];
        b.x = a.x + (b.x - a.x) * alpha;
        b.y = a.y + (b.y - a.y) * alpha;
        b.rotation = a.rotation + ShortestAngleDelta(a.rotation, b.rotation) * alpha;
        b.scaleX = a.scaleX + (b.scaleX - a.scaleX) * alpha;
        b.scaleY = a.scaleY + (b.scaleY - a.scaleY) * alpha;
    }
}

void AnimationState::Apply(SkeletonPose& pose) {
    if (&pose.Data() != m_data.get()) return;
    pose.SetToSetupPose();
    for (const Track& t : m_tracks) {
        const TrackEntry* cur = t.current;
        if (cur && cur->m_started) {
            if (t.from)
                ApplyMixed(pose, t);
            else
                pose.ApplyAnimation(*cur->m_animation, cur->AnimationTime());
        } else if (t.from) {
            pose.ApplyAnimation(*t.from->m_animation, t.from->AnimationTime());
        }
    }
    pose.UpdateWorld();
}

}  // namespace engine
