#pragma once
// The hand-written pilot of an enemy spaceship, in the agent's own terms: it
// reads the agent's observation vector (closest diamond distance, heading
// cosine, one value per obstacle ray) and answers with the agent's two
// action branches (steering 0 left / 1 straight / 2 right, throttle 0 / 1).
// It flies the ships until a trained policy is shipped, and it is the
// baseline such a policy must beat.
//
//   - An obstacle ray that hits closer than `avoidBelow` steers away from its
//     side (a ray straight ahead turns towards the clearer side), unless the
//     diamond is nearer than the obstacle: then the diamond comes first.
//   - Otherwise it turns towards the closest diamond, unless a ray on that
//     side sees something within `cautionBelow`. The cosine says how far
//     off the heading is but not on which side, so the controller keeps
//     turning one way while the cosine grows and turns the other way once it
//     has fallen clearly below the best it reached on this turn (the
//     direction of motion lags the nose, so a small dip says nothing).
//   - It throttles unless a ray near the nose hits closer than `brakeBelow`,
//     or it is swinging round a diamond close by.
//
// It remembers the best cosine of the turn and its direction, so each ship has one
// of its own. A decision allocates nothing.
#include <span>
#include <vector>

#include "platform/agents/DecisionMaker.h"

namespace gr {

class SteeringController : public IDecisionMaker {
public:
    static constexpr int LEFT = 0;
    static constexpr int STRAIGHT = 1;
    static constexpr int RIGHT = 2;

    struct Tuning {
        // Normalised ray distances (0 at the ship, 1 at the ray's end).
        float avoidBelow = 0.5f;
        float brakeBelow = 0.3f;
        // While seeking, a ray on the turning side closer than this holds
        // the ship straight.
        float cautionBelow = 0.8f;
        // Rays within this many degrees of the nose count as ahead.
        float aheadDegrees = 20.0f;
        // Heading cosines at or above this count as on course.
        float onCourse = 0.97f;
        // Within this distance of the diamond (world units) and with a heading
        // cosine under coastBelowCosine, it stops throttling.
        float coastWithin = 4.0f;
        float coastBelowCosine = 0.8f;
        // The rays' length in world units; when known, an obstacle farther
        // off than the diamond (by diamondFirstMargin) is left for after it.
        float rayLength = 0.0f;
        float diamondFirstMargin = 0.5f;
        // A cosine this far below the best one of the current turn reverses it.
        float turnBackDrop = 0.05f;
    };

    // `sensorDegrees`: each ray's angle from the ship's nose, in observation
    // order, counter-clockwise positive (so positive is on the left).
    explicit SteeringController(std::vector<float> sensorDegrees);
    SteeringController(std::vector<float> sensorDegrees, Tuning tuning);

    int observationCount() const override { return 2 + static_cast<int>(sensorDegrees_.size()); }
    std::span<const int> actionBranches() const override { return BRANCHES; }
    void decide(std::span<const float> observations, std::span<int> actions) override;

    // The turn direction it is holding while it seeks the diamond (-1 left, +1 right).
    int turnDirection() const { return turn_; }

private:
    static constexpr int BRANCHES_DATA[2] = {3, 2};
    static constexpr std::span<const int> BRANCHES{BRANCHES_DATA};

    std::vector<float> sensorDegrees_;
    Tuning tuning_;
    int turn_ = 1;
    float bestCosine_ = 0.0f;
    bool seeking_ = false;
};

}  // namespace gr
