#pragma once
// Counts every malloc-family call in the benchmark binary, SDL's and Box2D's included: the binary
// defines malloc, calloc, realloc and the aligned allocators itself and passes them on to glibc.
//
// To find where a steady frame allocates, run a bench with SL_MALLOC_TRACE=N (or N:SKIP): the
// benches arm the trace for their timed frames, and the call stacks of N allocations made while it
// is armed, after the first SKIP, are printed to stderr when it is disarmed (resolve the addresses
// with addr2line -f -C -i -e).

#include <cstdint>

namespace bench_support {
uint64_t MallocCount();
/// The same, only the calls made on the thread the benches run on (the game's thread); the other
/// threads are SDL's and the sound workers'.
uint64_t GameThreadMallocCount();

/// Starts recording the callers of the next allocations, if SL_MALLOC_TRACE asks for it.
void ArmMallocTrace();
/// Stops recording and prints what was recorded, under `title`.
void DisarmMallocTrace(const char* title);
/// While armed: pauses and resumes the recording, so a bench can trace only the frames it wants.
void HoldMallocTrace(bool hold);
/// Where the recording stands, and back to there: a frame that turned out not to count is dropped.
int MallocTraceMark();
void RewindMallocTrace(int mark);
}  // namespace bench_support
