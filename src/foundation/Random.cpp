/*
 * Serves raw, float and int draws from a single generator shared by all callers. Each draw
 * advances the same state, so a run repeats only when the seed and the sequence of draws both
 * match. Until InitState is called, the seed is 0.
 */
#include "foundation/Random.h"

namespace gr {

namespace {
// xoshiro128** seeded through splitmix64: small, fast, well distributed.
struct Xoshiro128 {
    std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
    std::uint64_t seed = 0;

    static std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    void init(std::uint64_t value) {
        seed = value;
        std::uint64_t z = value;
        for (int i = 0; i < 4; i += 2) {
            z += 0x9E3779B97F4A7C15ull;
            std::uint64_t x = z;
            x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
            x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
            x ^= x >> 31;
            s[i] = static_cast<std::uint32_t>(x);
            s[i + 1] = static_cast<std::uint32_t>(x >> 32);
        }
        // next only xors, shifts and rotates the state, so an all-zero state would stay zero for
        // good.
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }
    std::uint32_t next() {
        const std::uint32_t result = rotl(s[1] * 5, 7) * 9;
        // t needs the old s[1], before the xor steps below change it.
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return result;
    }
};

Xoshiro128& generator() {
    static Xoshiro128 g = [] {
        Xoshiro128 x;
        x.init(0);
        return x;
    }();
    return g;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { generator().init(seed); }
std::uint64_t Random::Seed() { return generator().seed; }
std::uint32_t Random::NextU32() { return generator().next(); }

float Random::value() {
    // 24 random bits over 2^24 - 1 so both ends are reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting, since the difference can exceed an int. For min 10 and
    // maxExclusive 14 the span is 4; a draw of 0x80000000 picks 2, giving 12.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift mapping of a 32-bit draw onto the span.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

}  // namespace gr
