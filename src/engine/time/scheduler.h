#pragma once
/// Owns every running sequence and resumes them at their places in the frame: after each physics step
/// (WaitForFixedUpdate) and after the frame's updates (WaitForSeconds, WaitForNextFrame).
///
/// Sequences belong to a component; stopping one component's sequences never touches another's. The
/// scheduler never allocates once its tables have grown to the level's working size.

#include <cstdint>
#include <vector>

#include "engine/time/sequence.h"

namespace engine {

class Component;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Takes the frame, runs it to its first wait and returns its handle. A sequence that finishes
    /// without waiting returns a handle that is already stale.
    SequenceHandle Start(Component* owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(Component* owner);
    bool IsRunning(SequenceHandle handle) const;

    /// Scaled game time used for new WaitForSeconds due times.
    void SetTime(double now) { m_now = now; }
    double Now() const { return m_now; }

    /// Marks a new frame: next-frame waits made during the previous frame become due.
    void BeginFrame();
    /// Resumes every sequence that waited for the physics step before this call began.
    void ResumeAfterPhysicsStep();
    /// Resumes the sequences whose wait is over: next-frame waits from earlier frames and timed waits
    /// whose due time has been reached by `Now()`.
    void ResumeDue();

    std::size_t RunningCount() const { return m_running; }

    // Called by the awaitables.
    void WaitSeconds(uint32_t slot, float seconds);
    void WaitFixed(uint32_t slot);
    void WaitNextFrame(uint32_t slot);

private:
    struct Entry {
        Sequence::Handle handle;
        Component* owner = nullptr;
        uint32_t generation = 0;
        uint32_t ticket = 0;  // bumps on every wait, so stale queue items can be told apart
        uint32_t prevOfOwner = UINT32_MAX;
        uint32_t nextOfOwner = UINT32_MAX;
        bool inUse = false;
        bool resuming = false;
        bool stopped = false;
    };
    struct Ref {
        uint32_t slot;
        uint32_t ticket;
    };
    struct Timed {
        double due;
        uint64_t order;
        uint32_t slot;
        uint32_t ticket;
    };

    void Resume(Ref ref);
    void Release(uint32_t slot);
    void Unlink(uint32_t slot);
    bool Current(Ref ref) const;
    static bool Later(const Timed& a, const Timed& b);

    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_free;
    std::vector<Timed> m_timed;  // min-heap on (due, order)
    std::vector<Timed> m_deferred;
    std::vector<Ref> m_fixed, m_fixedNow;
    std::vector<Ref> m_nextFrame, m_nextFrameNow;
    double m_now = 0;
    uint64_t m_order = 0;
    std::size_t m_running = 0;
};

}  // namespace engine
