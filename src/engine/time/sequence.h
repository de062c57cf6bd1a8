#pragma once
/// Timed sequences: C++20 coroutines that wait a number of seconds of scaled time, or until the next
/// physics step, between their steps. A component starts one with StartCoroutine(IE_SOMETHING()); the
/// scheduler then owns the coroutine frame until it finishes or is stopped.
///
/// Rules the game code relies on:
/// - Starting runs the body at once, up to its first wait.
/// - Frames come from a recycling pool, so starting a sequence in a steady frame takes nothing from the
///   heap even though many routines restart themselves every physics step.
/// - A sequence may start another (or itself) and then end; a sequence may stop itself or all of its
///   component's sequences; the running frame is only destroyed once it has suspended.
/// - Parameters are taken by value: a coroutine outlives the call that started it.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace engine {

class Scheduler;

/// Pool of coroutine frames by size class. Frames are never returned to the system: a level keeps
/// restarting the same routines, so the same few sizes are reused over and over.
class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* p, std::size_t size) noexcept;
    /// Stocks the small size classes once, so that the first start of a routine in play takes
    /// nothing from the heap either. Later calls do nothing.
    static void Prefill();
    /// Frames currently handed out (for tests and benchmarks).
    static std::size_t LiveFrames();
};

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint32_t slot = 0;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // The scheduler destroys finished frames itself, so the frame must stay alive after the body.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // The game logic reports no errors by exception; one escaping a sequence is a defect.
        void unhandled_exception() noexcept { std::terminate(); }

        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { FramePool::Release(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    /// A sequence that was never started is simply dropped.
    ~Sequence() {
        if (m_handle) m_handle.destroy();
    }

    /// Hands the frame over to the scheduler.
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : m_handle(h) {}
    Handle m_handle;
};

/// Identifies one started sequence; stays safe to use (as a no-op) after the sequence has ended.
struct SequenceHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool IsValid() const { return slot != UINT32_MAX; }
    bool operator==(const SequenceHandle&) const = default;
};

/// Resumes in the first frame whose scaled time reaches now + seconds, after that frame's updates.
/// A wait of zero or less resumes in the next frame.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes right after the next physics step (or after the current one when waited for inside a
/// physics-step handler).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame, after its updates.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
