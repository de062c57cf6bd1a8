#pragma once
/// Seeded random numbers. One seed makes a whole run reproducible; the draws are our own arithmetic
/// over a 32-bit Mersenne Twister, so they are the same on every standard library.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) { m_gen.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

    /// Integer in [a, b): the upper bound is never drawn. Returns a when b <= a.
    int Range(int a, int b) {
        if (b <= a) return a;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
        return static_cast<int>(a + static_cast<int64_t>((Next() * span) >> 32));
    }
    /// Float in [a, b]: both bounds can be drawn.
    float Range(float a, float b) {
        double t = static_cast<double>(Next()) / 4294967295.0;
        return static_cast<float>(a + (static_cast<double>(b) - a) * t);
    }
    /// Float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    uint64_t Next() { return static_cast<uint64_t>(m_gen()); }

private:
    std::mt19937 m_gen;
};

}  // namespace engine
