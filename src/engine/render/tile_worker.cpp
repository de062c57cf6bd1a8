/*
 * Turns a region of an SVG into pixels in the caller's buffer, on a worker thread where there are
 * threads. Rasterize() posts a pointer to the job and sleeps; Run() wakes, calls Make() with the
 * mutex released, then posts the result and wakes the caller. The mutex guards the job pointer and
 * the flags, and there is room for one job, so calls must not overlap.
 */
#include "engine/render/tile_worker.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/render/sprite_cache.h"

namespace engine {

namespace {

bool Make(const TileWorker::Job& j) {
    // Must outlive the SDL_RWops below, which reads this string's memory without copying it.
    const std::string svg =
        SpriteCache::Crop(*j.svg, j.region[0], j.region[1], j.region[2], j.region[3], j.width, j.height);
    SDL_RWops* rw = svg.empty() ? nullptr : SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, j.width, j.height) : nullptr;
    if (rw) SDL_RWclose(rw);
    static_assert(TileWorker::kFormat == SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* surface = raw ? SDL_ConvertSurfaceFormat(raw, TileWorker::kFormat, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    // A failure up to here leaves the caller's pixels untouched.
    if (!surface) return false;
    const int w = std::min(surface->w, j.width), h = std::min(surface->h, j.height);
    // The surface may be smaller than the job, so what it does not cover has to be transparent.
    for (int y = 0; y < j.height; ++y) std::fill_n(j.pixels + static_cast<size_t>(y) * j.pitch, j.width, 0u);
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                             static_cast<size_t>(y) * surface->pitch);
        // Mirrored here, as whole rasters are, so drawing stays a plain copy.
        uint32_t* to = j.pixels + static_cast<size_t>(j.flipY ? h - 1 - y : y) * j.pitch;
        if (j.flipX)
            std::reverse_copy(from, from + w, to);
        else
            std::memcpy(to, from, static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser build has no threads: the caller waits for the tile either way, so it is made in
// place, on the game's own thread.
TileWorker::TileWorker() = default;
TileWorker::~TileWorker() = default;
bool TileWorker::Rasterize(const Job& job) {
    return Make(job);
}
void TileWorker::Run() {}
#else
TileWorker::TileWorker() : m_thread([this] { Run(); }) {}

TileWorker::~TileWorker() {
    {
        // Set under the lock, so Run() cannot miss it between testing its condition and going to
        // sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

bool TileWorker::Rasterize(const Job& job) {
    std::unique_lock lock(m_mutex);
    m_job = &job;
    m_finished = false;
    m_wake.notify_one();
    m_done.wait(lock, [this] { return m_finished; });
    m_job = nullptr;
    return m_ok;
}

void TileWorker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // m_job stays set until the caller wakes; without the m_finished test the same job would
        // be made again.
        m_wake.wait(lock, [this] { return m_stop || (m_job && !m_finished); });
        if (m_stop) return;
        const Job* job = m_job;
        lock.unlock();
        const bool ok = Make(*job);
        lock.lock();
        m_ok = ok;
        m_finished = true;
        m_done.notify_one();
    }
}

#endif

}  // namespace engine
