#pragma once
/// Keeps the summed sound under a ceiling (-1 dBFS) however many sounds play at once.
///
/// The gain drops at once to whatever keeps the loudest frame at the ceiling and climbs back to 1 in
/// a straight line over the release time, so a burst is turned down without a click and the quiet
/// sound after it returns to its full level soon after. Both channels of a frame get the same gain,
/// so the stereo picture never shifts. While nothing reaches the ceiling the samples pass unchanged.
///
/// It allocates nothing and takes no lock: the mixer calls it on the audio thread.

#include <cstddef>

namespace engine {

class PeakLimiter {
public:
    /// -1 dBFS as a fraction of full scale.
    static constexpr float kCeiling = 0.89125094f;
    static constexpr float kReleaseSeconds = 0.08f;

    PeakLimiter(int sampleRate, int channels);

    /// Limits `frames` interleaved frames in place (samples in -1..1 full scale, but any sum).
    void Process(float* samples, size_t frames);

    /// The gain the next frame starts from; 1 when nothing is being turned down.
    float Gain() const { return m_gain; }
    /// Frames it takes the gain to climb from silence back to 1.
    int ReleaseFrames() const { return m_releaseFrames; }

private:
    int m_channels;
    int m_releaseFrames;
    float m_releaseStep;
    float m_gain = 1.0f;
};

}  // namespace engine
