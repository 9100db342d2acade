#pragma once
// Records of bodies that circle a planet: asteroids and UFOs.
#include "content/RecordValues.h"
#include "foundation/Vector.h"
#include "level/ScriptableSpacebody.h"

namespace gr {

class ScriptableOrbiter : public ScriptableSpacebody {
public:
    static constexpr std::string_view KIND = "ScriptableOrbiter";
    std::string_view kind() const override { return KIND; }

    // A draw from it is the orbit speed.
    FloatRange orbitSpeed;
    // A draw from it, with a random sign, is the spin in degrees per second.
    FloatRange rotationSpeed;
    // Orbit direction: clockwise when true.
    bool rotateClockwise = false;
};

class ScriptableAsteroid : public ScriptableOrbiter {
public:
    static constexpr std::string_view KIND = "ScriptableAsteroid";
    std::string_view kind() const override { return KIND; }
};

class ScriptableUFO : public ScriptableOrbiter {
public:
    static constexpr std::string_view KIND = "ScriptableUFO";
    std::string_view kind() const override { return KIND; }

    float damage = 1.0f;
    Vector2 gatePosition;
    // Seconds to absorb a target.
    float absorbtionTime = 0.6f;
    // Period of the scanner beam switching on and off, in seconds.
    float scanningInterval = 2.0f;
    EaseKind moveCurve;
    EaseKind absorbtionCurve;
    // Shown after the UFO is destroyed.
    AssetRef crashedSprite;
};

}  // namespace gr
