#pragma once
/// Rasterizes a tile of a large picture on a thread of its own while the caller waits, into pixels
/// the caller keeps. The SVG library takes from the heap for every shape it parses and for its
/// rasterizer; on this thread that stays out of the game thread's frame, which only hands the job
/// over and copies the finished pixels into a texture.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class TileWorker {
public:
    /// The rasterizer's own pixel format (SDL_PIXELFORMAT_ABGR8888), which a texture made from its
    /// surface keeps: copied from a texture of another format, a blended pixel can come out a shade
    /// apart.
    static constexpr uint32_t kFormat = 0x16762004u;
    struct Job {
        const std::string* svg = nullptr;  // the whole picture; read only while Rasterize() runs
        double region[4] = {0, 0, 0, 0};   // x, y, w, h of the picture's own coordinates
        int width = 0, height = 0;         // pixels
        bool flipX = false, flipY = false;
        uint32_t* pixels = nullptr;  // in kFormat, `pitch` pixels a row, width × height filled
        int pitch = 0;
    };

    TileWorker();
    ~TileWorker();
    TileWorker(const TileWorker&) = delete;
    TileWorker& operator=(const TileWorker&) = delete;

    /// Blocks until the job is done; false when the picture would not rasterize.
    bool Rasterize(const Job& job);

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const Job* m_job = nullptr;
    bool m_finished = false, m_ok = false, m_stop = false;
    std::thread m_thread;
};

}  // namespace engine
