/*
 * Counts the process's heap allocations and, on request, keeps the call stacks of some of them.
 * The allocation functions in counted_malloc.h report to CountAllocation(), which raises the
 * totals and, while the trace is armed and not held, takes a number and stores a backtrace in the
 * slot it yields. Arming comes first; holding, marking and rewinding steer the recording in
 * between, and disarming prints it.
 */
#include "malloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "counted_malloc.h"

namespace {
std::atomic<uint64_t> g_calls{0};
std::atomic<uint64_t> g_gameCalls{0};
// Set while the binary starts, on the thread that runs main() and so the benches.
thread_local bool t_game = false;
struct MarkGameThread {
    MarkGameThread() { t_game = true; }
} g_markGameThread;

// The trace: fixed storage, filled by the allocating thread only while armed.
constexpr int kMaxTraces = 8192;
constexpr int kDepth = 24;
void* g_frames[kMaxTraces][kDepth];
int g_depths[kMaxTraces];
std::atomic<int> g_traced{0};
int g_traceLimit = 0;
int g_traceSkip = 0;
std::atomic<bool> g_armed{false};
std::atomic<bool> g_held{false};
thread_local bool t_inTrace = false;

void Count() {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    if (t_game) g_gameCalls.fetch_add(1, std::memory_order_relaxed);
    if (!g_armed.load(std::memory_order_relaxed) || g_held.load(std::memory_order_relaxed) || t_inTrace)
        return;
    // Skipped calls take numbers too: with a skip of 10, number 10 lands in slot 0. Numbers run on
    // past the limit.
    const int slot = g_traced.fetch_add(1) - g_traceSkip;
    if (slot < 0 || slot >= g_traceLimit) return;
    // backtrace() may allocate and come back here on the same thread; the flag ends that inner
    // call before it records.
    t_inTrace = true;
    g_depths[slot] = backtrace(g_frames[slot], kDepth);
    t_inTrace = false;
}
}  // namespace

namespace bench_support {
void CountAllocation() {
    Count();
}

uint64_t MallocCount() {
    return g_calls.load(std::memory_order_relaxed);
}

uint64_t GameThreadMallocCount() {
    return g_gameCalls.load(std::memory_order_relaxed);
}

void ArmMallocTrace() {
    const char* want = std::getenv("SL_MALLOC_TRACE");
    if (!want || g_traceLimit > 0) return;  // once per run: the first steady frames tell
    // atoi stops at the colon, so "50:10" gives a limit of 50 and a skip of 10.
    g_traceLimit = std::min(std::atoi(want), kMaxTraces);
    if (const char* colon = std::strchr(want, ':')) g_traceSkip = std::max(std::atoi(colon + 1), 0);
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now rather than inside a traced allocation
    g_traced = 0;
    g_armed = g_traceLimit > 0;
}

void HoldMallocTrace(bool hold) {
    g_held = hold;
}

int MallocTraceMark() {
    return g_traced.load();
}

void RewindMallocTrace(int mark) {
    g_traced = mark;
}

void DisarmMallocTrace(const char* title) {
    g_held = false;
    if (!g_armed.exchange(false)) return;
    // With limit 5 and skip 2, 9 numbers taken leave 7, clamped to 5; one taken gives 0.
    const int n = std::clamp(g_traced.load() - g_traceSkip, 0, g_traceLimit);
    std::fprintf(stderr, "--- %s: %d allocations traced ---\n", title, n);
    for (int i = 0; i < n; ++i) {
        std::fprintf(stderr, "allocation %d:\n", i + 1);
        backtrace_symbols_fd(g_frames[i], g_depths[i], STDERR_FILENO);
    }
}
}  // namespace bench_support

