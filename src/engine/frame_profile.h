#pragma once
/// Time spent in each phase of the frame, so benchmarks and --profile can say where a frame goes.
///
/// Reading the clock sixteen times a frame is a measurable share of a headless frame, so by default
/// only one frame in kSampleEvery is timed: enough for a read-out at exit, nearly free otherwise.
/// SetEnabled(true) times every frame (benchmarks); SetEnabled(false) times none.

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
    enum class Mode { Off, Sampled, Every };
    static constexpr uint64_t kSampleEvery = 64;

    /// Every frame timed (true) or none (false); the default samples.
    void SetEnabled(bool every) { m_mode = every ? Mode::Every : Mode::Off; }
    Mode GetMode() const { return m_mode; }

    /// Called as a frame begins; whether its phases are to be timed.
    bool BeginFrame() {
        ++m_frames;
        const bool timed = m_mode == Mode::Every || (m_mode == Mode::Sampled && m_frames % kSampleEvery == 1);
        if (timed) ++m_timedFrames;
        return timed;
    }
    void Add(FramePhase phase, double seconds) {
        m_last[static_cast<size_t>(phase)] = seconds;
        m_total[static_cast<size_t>(phase)] += seconds;
    }
    /// The phase's time in the last timed frame, and summed over every timed frame.
    double Last(FramePhase p) const { return m_last[static_cast<size_t>(p)]; }
    double Total(FramePhase p) const { return m_total[static_cast<size_t>(p)]; }
    uint64_t Frames() const { return m_frames; }
    uint64_t TimedFrames() const { return m_timedFrames; }
    /// Forgets the figures; the mode stays.
    void Reset() {
        Mode mode = m_mode;
        *this = FrameProfile{};
        m_mode = mode;
    }

    /// A small table: average milliseconds per timed frame for each phase.
    void Print(std::FILE* out) const {
        double all = 0;
        for (double t : m_total) all += t;
        double n = m_timedFrames ? static_cast<double>(m_timedFrames) : 1.0;
        std::fprintf(out, "frame profile over %llu frames, %llu timed (ms per frame)\n",
                     static_cast<unsigned long long>(m_frames),
                     static_cast<unsigned long long>(m_timedFrames));
        for (size_t i = 0; i < m_total.size(); ++i)
            std::fprintf(out, "  %-13s %9.4f\n", kFramePhaseNames[i], m_total[i] * 1000.0 / n);
        std::fprintf(out, "  %-13s %9.4f\n", "total", all * 1000.0 / n);
    }

private:
    std::array<double, static_cast<size_t>(FramePhase::Count)> m_last{};
    std::array<double, static_cast<size_t>(FramePhase::Count)> m_total{};
    uint64_t m_frames = 0;
    uint64_t m_timedFrames = 0;
    Mode m_mode = Mode::Sampled;
};

/// Adds the time from construction to destruction to one phase; reads no clock when `timed` is off.
class PhaseTimer {
public:
    PhaseTimer(FrameProfile& profile, FramePhase phase, bool timed)
        : m_profile(profile), m_phase(phase), m_timed(timed) {
        if (m_timed) m_start = std::chrono::steady_clock::now();
    }
    ~PhaseTimer() {
        if (!m_timed) return;
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - m_start;
        m_profile.Add(m_phase, d.count());
    }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

private:
    FrameProfile& m_profile;
    FramePhase m_phase;
    bool m_timed;
    std::chrono::steady_clock::time_point m_start{};
};

}  // namespace engine
