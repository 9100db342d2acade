#pragma once
// The one place where the game's units meet Box2D's: vectors change type,
// and degrees (the game's angles, counter-clockwise positive) become radians.
// Internal to src/platform/physics/.
#include <box2d/box2d.h>

#include <cmath>

#include "foundation/Vector.h"

namespace gr::detail {

inline b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
inline b2Vec2 toB2(Vector3 v) { return {v.x, v.y}; }
inline Vector2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline float toRadians(float degrees) { return degrees * RAD_PER_DEG; }
inline float toDegrees(float radians) { return radians * DEG_PER_RAD; }

// The angle equal to `target` (radians) modulo a full turn that lies closest
// to `current`, so a body's angle never jumps by a turn when a transform
// (whose rotation reads back in [0, 360)) moves it.
inline float nearestEquivalentAngle(float current, float target) {
    constexpr float TWO_PI = 2.0f * b2_pi;
    float d = std::fmod(target - current, TWO_PI);
    if (d > b2_pi) d -= TWO_PI;
    if (d < -b2_pi) d += TWO_PI;
    return current + d;
}

inline bool isFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace gr::detail
