#pragma once
// Rotation quaternion. The game turns things about the z axis almost always;
// the full form is kept so 3D offsets (z for depth) survive rotation.
#include <cmath>

#include "foundation/Vector.h"

namespace gr {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation of `degrees` about the given unit axis.
    static Quaternion angleAxis(float degrees, Vector3 axis) {
        const Vector3 a = axis.normalized();
        const float half = degrees * RAD_PER_DEG * 0.5f;
        const float s = std::sin(half);
        return {a.x * s, a.y * s, a.z * s, std::cos(half)};
    }
    // Rotation of `degrees` about z (counter-clockwise as seen on screen).
    static Quaternion fromZ(float degrees) { return angleAxis(degrees, Vector3::forward()); }
    // Euler angles in degrees, applied z, then x, then y.
    static Quaternion euler(float xDeg, float yDeg, float zDeg) {
        return angleAxis(yDeg, {0, 1, 0}) * angleAxis(xDeg, {1, 0, 0}) * angleAxis(zDeg, {0, 0, 1});
    }

    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(u × v) + 2u × (u × v), u the vector part
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;

    constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }
    // Angle about z in degrees, (-180, 180]; exact for pure z rotations.
    float zDegrees() const {
        return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * DEG_PER_RAD;
    }
};

}  // namespace gr
