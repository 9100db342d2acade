#pragma once
// Black-hole records: the hazard itself and the closed path it drifts along.
#include <vector>

#include "foundation/Vector.h"
#include "level/ScriptableSpacebody.h"

namespace gr {

class BezierCurveProperties : public ScriptableSpacebody {
public:
    static constexpr std::string_view KIND = "BezierCurveProperties";
    std::string_view kind() const override { return KIND; }

    // Path points in world units, relative to the black hole's placement.
    std::vector<Vector2> waypoints;
};

class BlackholeProperties : public ScriptableSpacebody {
public:
    static constexpr std::string_view KIND = "BlackholeProperties";
    std::string_view kind() const override { return KIND; }

    float radius = 1.0f;
    // Index of the waypoint of `curve` where the black hole starts.
    std::int32_t initialPoint = 0;
    const BezierCurveProperties* curve = nullptr;
    // Travel the path in reverse.
    bool inverse = false;
    float maxAbsorbtionRadius = 1.5f;
    float absorbtionTime = 1.0f;
    float universeDestructionTime = 0.5f;
    float destroyedUniverseRadius = -5.0f;

    // The starting waypoint as (x, y, 0). Fails with ArgumentOutOfRangeError
    // when there is no curve or `initialPoint` is outside its waypoints.
    Vector3 InitialPoint() const;
};

}  // namespace gr
