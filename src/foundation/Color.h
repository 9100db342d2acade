/*
 * A plain value type for colours, with named constants, conversion from bytes and per-channel
 * arithmetic. The operators treat alpha like the other channels and do not clamp, so sums can pass
 * 1 and differences can fall below 0. The blend relies on those signed differences.
 */
#pragma once
// Colour as four floats (red, green, blue, alpha), each 0 to 1.
#include <algorithm>
#include <cstdint>

namespace gr {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    // From 8-bit channels, e.g. fromRgba8(255, 128, 0).
    static constexpr Color fromRgba8(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8 = 255) {
        // Dividing by 255 maps 255 to exactly 1, while 128 gives about 0.502.
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }

    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // Linear blend, t clamped to 0..1.
    static constexpr Color lerp(const Color& from, const Color& to, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        // The difference may be negative: red from 1 to 0 at t 0.25 gives 1 + (-1 * 0.25) = 0.75.
        return from + (to - from) * t;
    }
};

}  // namespace gr
