#pragma once
/// Time spent in each phase of the frame, so benchmarks and --profile can say where a frame goes.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace engine {

enum class FramePhase { SceneLoad, Input, Physics, Update, Sequences, Animation, Render, EndOfFrame, Count };

inline constexpr std::array<const char*, static_cast<size_t>(FramePhase::Count)> kFramePhaseNames = {
    "scene load", "input", "physics", "update", "sequences", "animation", "render", "end of frame"};

class FrameProfile {
public:
    void Add(FramePhase phase, double seconds) {
        m_last[static_cast<size_t>(phase)] = seconds;
        m_total[static_cast<size_t>(phase)] += seconds;
    }
    void EndFrame() { ++m_frames; }
    double Last(FramePhase p) const { return m_last[static_cast<size_t>(p)]; }
    double Total(FramePhase p) const { return m_total[static_cast<size_t>(p)]; }
    uint64_t Frames() const { return m_frames; }
    void Reset() { *this = FrameProfile{}; }

    /// A small table: average milliseconds per frame for each phase.
    void Print(std::FILE* out) const {
        double all = 0;
        for (double t : m_total) all += t;
        double n = m_frames ? static_cast<double>(m_frames) : 1.0;
        std::fprintf(out, "frame profile over %llu frames (ms per frame)\n",
                     static_cast<unsigned long long>(m_frames));
        for (size_t i = 0; i < m_total.size(); ++i)
            std::fprintf(out, "  %-13s %9.4f\n", kFramePhaseNames[i], m_total[i] * 1000.0 / n);
        std::fprintf(out, "  %-13s %9.4f\n", "total", all * 1000.0 / n);
    }

private:
    std::array<double, static_cast<size_t>(FramePhase::Count)> m_last{};
    std::array<double, static_cast<size_t>(FramePhase::Count)> m_total{};
    uint64_t m_frames = 0;
};

/// Adds the time from construction to destruction to one phase.
class PhaseTimer {
public:
    PhaseTimer(FrameProfile& profile, FramePhase phase)
        : m_profile(profile), m_phase(phase), m_start(std::chrono::steady_clock::now()) {}
    ~PhaseTimer() {
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - m_start;
        m_profile.Add(m_phase, d.count());
    }

private:
    FrameProfile& m_profile;
    FramePhase m_phase;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace engine
