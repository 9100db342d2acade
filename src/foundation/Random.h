#pragma once
// The game's random generator. One seeded stream for the whole game, so a
// headless run with the same seed repeats exactly. The draws are computed
// here rather than with <random> distributions, whose results differ between
// standard libraries.
#include <cstdint>

namespace gr {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static std::uint64_t Seed();
    // Uniform float in [0, 1].
    static float value();
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform int in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // The raw 32-bit stream.
    static std::uint32_t NextU32();
};

}  // namespace gr
