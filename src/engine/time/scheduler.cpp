/*
 * Keeps coroutine frames in a table of reusable slots and resumes each one when the wait it queued
 * comes due. Every wait bumps the entry's ticket and queues it with the slot number, so Resume can
 * drop queue items left behind by a stopped sequence, even after its slot is reused. Entries with
 * the same owner form a doubly linked list through the table, with its head in the component. A
 * resumed body can start further sequences and move the table, so no reference to an entry may be
 * used across a resume.
 */
#include "engine/time/scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/scene/component.h"

namespace engine {

namespace {
// Timed waits are compared with a little slack so that a wait of 1 s started at time 0 resumes on the
// 60th frame at 60 frames per second, even though sixty sums of 1/60 fall just short of 1.
constexpr double kDueSlack = 1e-9;
constexpr uint32_t kNone = UINT32_MAX;
}  // namespace

Scheduler::Scheduler() {
    FramePool::Prefill();
    m_entries.reserve(256);
    m_free.reserve(256);
    m_timed.reserve(256);
    m_deferred.reserve(64);
    m_fixed.reserve(256);
    m_fixedNow.reserve(256);
    m_nextFrame.reserve(64);
    m_nextFrameNow.reserve(64);
}

// Clearing the owner first keeps the teardown from following component pointers; for the same
// reason it does not go through Release, whose Unlink writes to the owner.
Scheduler::~Scheduler() {
    for (uint32_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].inUse) {
            m_entries[i].owner = nullptr;  // owners may already be gone
            m_entries[i].handle.destroy();
            m_entries[i].inUse = false;
        }
}

// An empty sequence yields a default handle, for which IsValid is false. A null owner is allowed;
// StopAll then cannot reach the sequence.
SequenceHandle Scheduler::Start(Component* owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return {};
    uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& e = m_entries[slot];
    e.handle = h;
    e.owner = owner;
    e.inUse = true;
    e.resuming = false;
    e.stopped = false;
    e.prevOfOwner = kNone;
    e.nextOfOwner = kNone;
    if (owner) {
        e.nextOfOwner = owner->m_sequenceHead;
        if (owner->m_sequenceHead != kNone) m_entries[owner->m_sequenceHead].prevOfOwner = slot;
        owner->m_sequenceHead = slot;
    }
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++m_running;
    // Built before the resume, because the body may finish at once, which bumps the generation, or
    // grow the table and leave e dangling.
    SequenceHandle handle{slot, e.generation};
    Resume({slot, e.ticket});
    return handle;
}

// The resuming test also stops a body from being re-entered while it is still executing.
bool Scheduler::Current(Ref ref) const {
    if (ref.slot >= m_entries.size()) return false;
    const Entry& e = m_entries[ref.slot];
    return e.inUse && !e.stopped && !e.resuming && e.ticket == ref.ticket;
}

void Scheduler::Resume(Ref ref) {
    if (!Current(ref)) return;
    Sequence::Handle h = m_entries[ref.slot].handle;
    m_entries[ref.slot].resuming = true;
    h.resume();
    // The body may have started sequences, so the table may have moved: look the entry up again.
    Entry& e = m_entries[ref.slot];
    e.resuming = false;
    if (h.done() || e.stopped) Release(ref.slot);
}

// Without a previous entry the slot is the list head, so the owner's head moves on instead. Both
// neighbours are joined before the links are cleared.
void Scheduler::Unlink(uint32_t slot) {
    Entry& e = m_entries[slot];
    if (e.prevOfOwner != kNone)
        m_entries[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
    else if (e.owner && e.owner->m_sequenceHead == slot)
        e.owner->m_sequenceHead = e.nextOfOwner;
    if (e.nextOfOwner != kNone) m_entries[e.nextOfOwner].prevOfOwner = e.prevOfOwner;
    e.prevOfOwner = e.nextOfOwner = kNone;
}

void Scheduler::Release(uint32_t slot) {
    Unlink(slot);
    Entry& e = m_entries[slot];
    Sequence::Handle h = e.handle;
    e.handle = {};
    e.owner = nullptr;
    e.inUse = false;
    e.stopped = false;
    // Queued refs and outside handles are not searched for; the bumps make them mismatch. A ref
    // queued with ticket 5 is ignored once the entry holds 6.
    ++e.ticket;
    ++e.generation;
    m_free.push_back(slot);
    --m_running;
    // Destroyed last, so destructors of the frame's locals run when the table is already
    // consistent.
    h.destroy();
}

void Scheduler::Stop(SequenceHandle handle) {
    if (handle.slot >= m_entries.size()) return;
    Entry& e = m_entries[handle.slot];
    if (!e.inUse || e.generation != handle.generation || e.stopped) return;
    if (e.resuming) {
        // Its own body asked to stop it: the frame is still executing, so it is destroyed as soon as
        // it suspends or finishes.
        e.stopped = true;
        return;
    }
    Release(handle.slot);
}

void Scheduler::StopAll(Component* owner) {
    if (!owner) return;
    uint32_t slot = owner->m_sequenceHead;
    while (slot != kNone) {
        // Read before Stop, since releasing the entry clears its links.
        uint32_t next = m_entries[slot].nextOfOwner;
        Stop({slot, m_entries[slot].generation});
        slot = next;
    }
}

bool Scheduler::IsRunning(SequenceHandle handle) const {
    if (handle.slot >= m_entries.size()) return false;
    const Entry& e = m_entries[handle.slot];
    return e.inUse && !e.stopped && e.generation == handle.generation;
}

void Scheduler::WaitSeconds(uint32_t slot, float seconds) {
    if (seconds <= 0) {
        WaitNextFrame(slot);
        return;
    }
    Entry& e = m_entries[slot];
    ++e.ticket;
    // At time 2, a wait of 0.5 is due at 2.5; the order number makes equal due times resume first
    // come, first served.
    m_timed.push_back({m_now + static_cast<double>(seconds), m_order++, slot, e.ticket});
    std::push_heap(m_timed.begin(), m_timed.end(), Later);
}

void Scheduler::WaitFixed(uint32_t slot) {
    Entry& e = m_entries[slot];
    ++e.ticket;
    m_fixed.push_back({slot, e.ticket});
}

void Scheduler::WaitNextFrame(uint32_t slot) {
    Entry& e = m_entries[slot];
    ++e.ticket;
    m_nextFrame.push_back({slot, e.ticket});
}

// Reversed comparison: the standard heap functions keep the largest element in front, so "later"
// counting as smaller puts the earliest wait there.
bool Scheduler::Later(const Timed& a, const Timed& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.order > b.order;
}

void Scheduler::ResumeAfterPhysicsStep() {
    // Sequences that wait again while being resumed belong to the next step, not this one.
    std::swap(m_fixed, m_fixedNow);
    for (std::size_t i = 0; i < m_fixedNow.size(); ++i) Resume(m_fixedNow[i]);
    m_fixedNow.clear();
}

void Scheduler::BeginFrame() {
    // Relies on ResumeDue having emptied m_nextFrameNow since the last call; otherwise the
    // leftovers would swap back into the waiting list.
    std::swap(m_nextFrame, m_nextFrameNow);
}

void Scheduler::ResumeDue() {
    for (std::size_t i = 0; i < m_nextFrameNow.size(); ++i) Resume(m_nextFrameNow[i]);
    m_nextFrameNow.clear();

    // If m_order is 7 here, waits numbered 7 and up were made by bodies resumed in the loop below.
    // They are set aside until it ends, because pushing them straight back could keep the loop
    // from finishing.
    const uint64_t limit = m_order;
    while (!m_timed.empty() && m_timed.front().due <= m_now + kDueSlack) {
        std::pop_heap(m_timed.begin(), m_timed.end(), Later);
        Timed t = m_timed.back();
        m_timed.pop_back();
        if (t.order >= limit) {
            // Waited for during this very pass: never resume it twice in one frame.
            m_deferred.push_back(t);
            continue;
        }
        Resume({t.slot, t.ticket});
    }
    for (const Timed& t : m_deferred) {
        m_timed.push_back(t);
        std::push_heap(m_timed.begin(), m_timed.end(), Later);
    }
    m_deferred.clear();
}

void WaitForSeconds::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().scheduler->WaitSeconds(h.promise().slot, seconds);
}
void WaitForFixedUpdate::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().scheduler->WaitFixed(h.promise().slot);
}
void WaitForNextFrame::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().scheduler->WaitNextFrame(h.promise().slot);
}

}  // namespace engine
