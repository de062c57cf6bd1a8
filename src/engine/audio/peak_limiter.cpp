/*
 * Scales interleaved frames by a single gain kept in m_gain, which carries over between Process
 * calls so a release continues into the next buffer.
 */
#include "engine/audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

// At 44100 Hz the release is 3528 frames.
PeakLimiter::PeakLimiter(int sampleRate, int channels)
    : m_channels(std::max(channels, 1)),
      m_releaseFrames(std::max(1, static_cast<int>(std::lround(sampleRate * kReleaseSeconds)))),
      m_releaseStep(1.0f / static_cast<float>(m_releaseFrames)) {}

void PeakLimiter::Process(float* samples, size_t frames) {
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<size_t>(m_channels);
        float peak = 0.0f;
        for (int c = 0; c < m_channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        // Falls within one frame but rises one step at a time: from gain 0.5, quiet input needs
        // about 1764 frames to reach 1.
        m_gain = std::min(allowed, std::min(1.0f, m_gain + m_releaseStep));
        if (m_gain == 1.0f) continue;
        // The clamp only catches the last rounding of the product; the gain has done the work.
        for (int c = 0; c < m_channels; ++c) frame[c] = std::clamp(frame[c] * m_gain, -kCeiling, kCeiling);
    }
}

}  // namespace engine
