/*
 * Plain float value types with the arithmetic, length, angle and interpolation helpers that go
 * with them. A Vector2 turns into a Vector3 implicitly with z = 0, while the way back must be
 * spelled out because it drops z. Angles go in and out in degrees and become radians only around
 * the trigonometric calls. Functions that need both types complete, or that lean on other members,
 * are defined after the structs.
 */
#pragma once
// Two- and three-component float vectors in world units.
#include <cmath>

namespace gr {

constexpr float DEG_PER_RAD = 57.29578f;
constexpr float RAD_PER_DEG = 1.0f / 57.29578f;

// Declared early so that Vector2 can name it in a constructor; the body of that constructor has to
// wait until Vector3 is complete.
struct Vector3;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr explicit Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // There is no test for s = 0, which gives infinities or NaN; normalized checks the length
    // before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison of the components, with no tolerance, so results of rounded arithmetic may
    // differ from the value expected.
    constexpr bool operator==(const Vector2&) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; the zero vector stays zero.
    Vector2 normalized() const {
        const float m = magnitude();
        // Any vector no longer than 1e-5 becomes zero, not just the exact zero vector, so callers
        // can't count on a length of 1.
        return m > 1e-5f ? *this / m : Vector2{};
    }
    // The vector turned counter-clockwise by `degrees`.
    Vector2 rotated(float degrees) const {
        const float r = degrees * RAD_PER_DEG;
        const float c = std::cos(r), s = std::sin(r);
        // Standard rotation matrix: (1, 0) turned by 90 degrees gives about (0, 1).
        return {x * c - y * s, x * s + y * c};
    }
    // Counter-clockwise angle of the vector from the +x axis, in degrees (-180, 180].
    float angleDegrees() const { return std::atan2(y, x) * DEG_PER_RAD; }

    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // z of the 3D cross product; positive when b is counter-clockwise of a.
    static constexpr float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // t is not clamped, so 0 gives a, 1 gives b up to rounding, and 1.5 goes half the distance
    // past b.
    static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Unsigned angle between two vectors in degrees, 0..180.
    static float angle(Vector2 a, Vector2 b);
    // Signed angle from a to b in degrees, counter-clockwise positive.
    static float signedAngle(Vector2 a, Vector2 b) {
        const float unsignedAngle = angle(a, b);
        // angle supplies the size and cross the side. From (1, 0) to (0, -1) the cross product is
        // -1, so the result is -90. Exactly opposite vectors have a cross product of 0 and give
        // the positive angle.
        return cross(a, b) < 0.0f ? -unsignedAngle : unsignedAngle;
    }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Lets a Vector2 be passed wherever a Vector3 is expected, lying in the z = 0 plane.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like the engine's

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        const float m = magnitude();
        // Same cut-off as in Vector2: lengths up to 1e-5 give the zero vector.
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping a and b flips the sign. The x axis crossed with the y axis gives (0, 0, 1).
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Component-wise product.
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

// Four floats, as shaders take them (a screen position with two spare
// components, a tiling and offset pair).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
};

// For (1, 0) and (0, 2), denom is 2 and the dot product 0, so the result is 90 degrees.
inline float Vector2::angle(Vector2 a, Vector2 b) {
    const float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A zero-length vector has no direction; the angle is then reported as 0 instead of dividing
    // by zero.
    if (denom < 1e-15f) return 0.0f;
    float c = dot(a, b) / denom;
    // Rounding can push the cosine of parallel vectors slightly beyond 1 or -1, where acos returns
    // NaN.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    return std::acos(c) * DEG_PER_RAD;
}

}  // namespace gr
