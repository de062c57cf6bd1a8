// Where a windowed start goes: preloaded into the game (or bench/bare_window), it prints to standard
// error when the SDL calls that take the start's time begin and end, in milliseconds from the
// process's start. Nothing else changes: each wrapper calls SDL's own function.
//
//   LD_PRELOAD=build/ci/bench/libsdl_timeline.so build/ci/street-level --frames 1
//
// Only the first call of each is printed; the frame loop's later presents are not news.

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace {

const auto g_start = std::chrono::steady_clock::now();

double Millis() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
}

// Each wrapped call prints its first begin and end only.
struct Mark {
    const char* name;
    bool done = false;
};

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

template <typename R, typename... A>
R Timed(Mark& mark, R (*real)(A...), A... args) {
    const bool first = !mark.done;
    mark.done = true;
    if (first) std::fprintf(stderr, "sdl_timeline: %-28s begins at %7.1f ms\n", mark.name, Millis());
    if constexpr (std::is_void_v<R>) {
        real(args...);
        if (first) std::fprintf(stderr, "sdl_timeline: %-28s ends   at %7.1f ms\n", mark.name, Millis());
    } else {
        R r = real(args...);
        if (first) std::fprintf(stderr, "sdl_timeline: %-28s ends   at %7.1f ms\n", mark.name, Millis());
        return r;
    }
}

struct AtExit {
    ~AtExit() { std::fprintf(stderr, "sdl_timeline: %-28s         at %7.1f ms\n", "exit", Millis()); }
} g_atExit;

}  // namespace

#define SL_WRAP(R, NAME, PARAMS, ARGS, TYPES)       \
    extern "C" R NAME PARAMS {                      \
        static Mark mark{#NAME};                    \
        static auto real = Real<R(*) TYPES>(#NAME); \
        return Timed(mark, real ARGS);              \
    }
#define SL_ARGS(...) __VA_ARGS__

SL_WRAP(int, SDL_Init, (uint32_t flags), SL_ARGS(, flags), (uint32_t))
SL_WRAP(int, SDL_InitSubSystem, (uint32_t flags), SL_ARGS(, flags), (uint32_t))
SL_WRAP(void*, SDL_CreateWindow, (const char* t, int x, int y, int w, int h, uint32_t f),
        SL_ARGS(, t, x, y, w, h, f), (const char*, int, int, int, int, uint32_t))
SL_WRAP(void*, SDL_CreateRenderer, (void* w, int i, uint32_t f), SL_ARGS(, w, i, f), (void*, int, uint32_t))
SL_WRAP(int, SDL_SetWindowFullscreen, (void* w, uint32_t f), SL_ARGS(, w, f), (void*, uint32_t))
SL_WRAP(void, SDL_RenderPresent, (void* r), SL_ARGS(, r), (void*))
SL_WRAP(int, Mix_OpenAudio, (int rate, uint16_t format, int channels, int chunk),
        SL_ARGS(, rate, format, channels, chunk), (int, uint16_t, int, int))
SL_WRAP(int, Mix_OpenAudioDevice, (int rate, uint16_t format, int channels, int chunk, const char* device, int allowed),
        SL_ARGS(, rate, format, channels, chunk, device, allowed), (int, uint16_t, int, int, const char*, int))
SL_WRAP(void, SDL_PumpEvents, (void), SL_ARGS(), ())
SL_WRAP(void, Mix_CloseAudio, (void), SL_ARGS(), ())
SL_WRAP(void, SDL_DestroyRenderer, (void* r), SL_ARGS(, r), (void*))
SL_WRAP(void, SDL_DestroyWindow, (void* w), SL_ARGS(, w), (void*))
SL_WRAP(void, SDL_Quit, (void), SL_ARGS(), ())
