#pragma once
#include "content/RecordValues.h"
#include "foundation/Vector.h"
#include "level/ScriptableSpacebody.h"

namespace gr {

class JumperProperties : public ScriptableSpacebody {
public:
    static constexpr std::string_view KIND = "JumperProperties";
    std::string_view kind() const override { return KIND; }

    // Point, in the jumper's local space, into which a caught object is moved.
    Vector2 gatePosition;
    Vector2 scalingPoint;
    FloatRange launchForce;
    float absorbtionTime = 0.6f;
    // Seconds between launches.
    float jumpingInterval = 5.0f;
    EaseKind moveCurve;
    EaseKind absorbtionCurve;
    EaseKind jumperScalingCurve;
    // Shown once the jumper has caught something.
    AssetRef triggeredSprite;
};

}  // namespace gr
