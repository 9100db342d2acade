#pragma once
// The mixer's resampling: four-point cubic (Catmull-Rom) interpolation
// between x1 and x2 at t in 0..1, exact at t = 0.

namespace gr::audio {

inline float cubic(float x0, float x1, float x2, float x3, float t) {
    const float c1 = 0.5f * (x2 - x0);
    const float c2 = x0 - 2.5f * x1 + 2.0f * x2 - 0.5f * x3;
    const float c3 = 0.5f * (x3 - x0) + 1.5f * (x1 - x2);
    return ((c3 * t + c2) * t + c1) * t + x1;
}

// Left and right at t between the frames x[1] and x[2] of four neighbours.
inline void interpolate(const float (&x)[4][2], float t, bool mono, float& left, float& right) {
    left = cubic(x[0][0], x[1][0], x[2][0], x[3][0], t);
    right = mono ? left : cubic(x[0][1], x[1][1], x[2][1], x[3][1], t);
}

}  // namespace gr::audio
