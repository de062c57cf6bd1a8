// What a windowed run's frames cost, counted from outside the game: preloaded into it, it counts
// every heap allocation of the process between one SDL_RenderPresent and the next, the time the
// presenting thread sleeps, and the period from present to present; at exit it prints a summary of
// the frames after the first SL_FRAME_HEAP_SKIP (default 120).
//
//   LD_PRELOAD=build/ci/bench/libframe_heap.so build/ci/street-level --scene Level1 --frames 600
//
// "work" is a frame's period less the presenting thread's sleep: drawing, presenting, the game.
// SL_FRAME_HEAP_STACKS=N prints the call stacks of the presenting thread's first N allocations after
// the skipped frames (feed them to addr2line) to find what takes from the heap.

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../counted_malloc.h"

namespace {

std::atomic<uint64_t> g_calls{0};
std::atomic<uint64_t> g_presenterCalls{0};
std::atomic<pthread_t> g_presenter{};
std::atomic<bool> g_known{false};

int g_count = 0;
int g_skip = 120;
int g_stacks = 0;
bool g_inStack = false;

void Count() {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    if (!g_known.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), g_presenter.load())) return;
    g_presenterCalls.fetch_add(1, std::memory_order_relaxed);
    if (g_stacks <= 0 || g_count <= g_skip || g_inStack) return;
    g_inStack = true;
    --g_stacks;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    static const char line[] = "frame_heap: allocation\n";
    (void)!write(2, line, sizeof line - 1);
    backtrace_symbols_fd(frames, depth, 2);
    g_inStack = false;
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kMaxFrames = 1 << 16;
struct Frame {
    uint32_t mallocs, presenterMallocs;
    float period, slept;
};
Frame g_frames[kMaxFrames];
double g_lastPresent = 0, g_slept = 0;
uint64_t g_lastCalls = 0, g_lastPresenterCalls = 0;

double Percentile(float* v, int n, double p) {
    std::sort(v, v + n);
    return n ? v[std::min(n - 1, static_cast<int>(p * (n - 1) + 0.5))] : 0.0;
}

struct Report {
    ~Report() {
        const int skip = g_skip;
        const int first = std::min(g_count, skip + 1);  // frame `first` is the first whose whole period is steady
        const int n = g_count - first;
        if (n <= 0) {
            std::fprintf(stderr, "frame_heap: %d frames presented, none after the first %d\n", g_count, skip);
            return;
        }
        static float mallocs[kMaxFrames], period[kMaxFrames], work[kMaxFrames];
        uint64_t total = 0, totalPresenter = 0;
        int withAny = 0;
        for (int i = 0; i < n; ++i) {
            const Frame& f = g_frames[first + i];
            mallocs[i] = static_cast<float>(f.mallocs);
            period[i] = f.period;
            work[i] = f.period - f.slept;
            total += f.mallocs;
            totalPresenter += f.presenterMallocs;
            withAny += f.mallocs > 0;
        }
        std::fprintf(stderr,
                     "frame_heap: %d frames after the first %d\n"
                     "frame_heap: mallocs a frame, whole process: %.3f (median %.0f, max %.0f; %d frames with any)\n"
                     "frame_heap: mallocs a frame, presenting thread: %.3f\n"
                     "frame_heap: work a frame, ms: min %.2f median %.2f p95 %.2f max %.2f\n"
                     "frame_heap: period, ms: min %.2f median %.2f p95 %.2f max %.2f\n",
                     n, skip, static_cast<double>(total) / n, Percentile(mallocs, n, 0.5), Percentile(mallocs, n, 1.0),
                     withAny,
                     static_cast<double>(totalPresenter) / n, Percentile(work, n, 0.0), Percentile(work, n, 0.5),
                     Percentile(work, n, 0.95), Percentile(work, n, 1.0), Percentile(period, n, 0.0),
                     Percentile(period, n, 0.5), Percentile(period, n, 0.95), Percentile(period, n, 1.0));
    }
} g_report;

}  // namespace

void bench_support::CountAllocation() {
    Count();
}

namespace {

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int nanosleep(const timespec* want, timespec* left) {
    static auto real = Real<int (*)(const timespec*, timespec*)>("nanosleep");
    const double start = Now();
    const int r = real(want, left);
    if (g_known.load() && pthread_equal(pthread_self(), g_presenter.load())) g_slept += Now() - start;
    return r;
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* want, timespec* left) {
    static auto real = Real<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
    const double start = Now();
    const int r = real(clock, flags, want, left);
    if (g_known.load() && pthread_equal(pthread_self(), g_presenter.load())) g_slept += Now() - start;
    return r;
}

void SDL_RenderPresent(void* renderer) {
    static auto real = Real<void (*)(void*)>("SDL_RenderPresent");
    if (!g_known.load()) {
        if (const char* skip = std::getenv("SL_FRAME_HEAP_SKIP")) g_skip = std::atoi(skip);
        if (const char* stacks = std::getenv("SL_FRAME_HEAP_STACKS")) {
            void* warm[2];
            backtrace(warm, 2);  // loads the unwinder now, not inside a counted allocation
            g_stacks = std::atoi(stacks);
        }
        g_presenter = pthread_self();
        g_known = true;
    }
    real(renderer);
    const double now = Now();
    const uint64_t calls = g_calls.load(), presenterCalls = g_presenterCalls.load();
    if (g_count > 0 && g_count < kMaxFrames)
        g_frames[g_count] = {static_cast<uint32_t>(calls - g_lastCalls),
                             static_cast<uint32_t>(presenterCalls - g_lastPresenterCalls),
                             static_cast<float>(now - g_lastPresent), static_cast<float>(g_slept)};
    if (g_count < kMaxFrames) ++g_count;
    g_lastPresent = now;
    g_lastCalls = calls;
    g_lastPresenterCalls = presenterCalls;
    g_slept = 0;
}
}
