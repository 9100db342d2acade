#include "enemies/SteeringController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gr {

SteeringController::SteeringController(std::vector<float> sensorDegrees)
    : SteeringController(std::move(sensorDegrees), Tuning{}) {}

SteeringController::SteeringController(std::vector<float> sensorDegrees, Tuning tuning)
    : sensorDegrees_(std::move(sensorDegrees)), tuning_(tuning) {}

void SteeringController::decide(std::span<const float> observations, std::span<int> actions) {
    if (actions.size() < 2) return;
    const float distance = observations.size() > 0 ? observations[0] : 0.0f;
    const float cosine = observations.size() > 1 ? observations[1] : 0.0f;
    const std::size_t rays = std::min(sensorDegrees_.size(), observations.size() > 2 ? observations.size() - 2 : 0);

    // The nearest hit, and how clear each side is.
    std::size_t nearest = rays;
    float nearestValue = 1.0f;
    float leftClear = 0.0f;
    float rightClear = 0.0f;
    float aheadValue = 1.0f;
    float leftNearest = 1.0f;
    float rightNearest = 1.0f;
    for (std::size_t i = 0; i < rays; ++i) {
        const float value = observations[2 + i];
        const float angle = sensorDegrees_[i];
        const bool beyondDiamond = tuning_.rayLength > 0.0f && distance > 0.0f &&
                                   value * tuning_.rayLength > distance + tuning_.diamondFirstMargin;
        if (value < nearestValue && !beyondDiamond) {
            nearestValue = value;
            nearest = i;
        }
        if (angle > 0.0f) {
            leftClear += value;
            leftNearest = std::min(leftNearest, value);
        }
        if (angle < 0.0f) {
            rightClear += value;
            rightNearest = std::min(rightNearest, value);
        }
        if (std::fabs(angle) <= tuning_.aheadDegrees) aheadValue = std::min(aheadValue, value);
    }

    int steer = STRAIGHT;
    if (nearest < rays && nearestValue < tuning_.avoidBelow) {
        const float angle = sensorDegrees_[nearest];
        if (std::fabs(angle) > 1.0f) {
            steer = angle > 0.0f ? RIGHT : LEFT;
        } else {
            steer = leftClear >= rightClear ? LEFT : RIGHT;
        }
        // Out of the seek: the cosine will have moved for other reasons.
        seeking_ = false;
    } else if (distance > 0.0f && cosine < tuning_.onCourse) {
        if (!seeking_) {
            seeking_ = true;
            bestCosine_ = cosine;
        } else if (cosine < bestCosine_ - tuning_.turnBackDrop) {
            // Turning this way has taken the heading further off: the
            // diamond is on the other side.
            turn_ = -turn_;
            bestCosine_ = cosine;
        } else {
            bestCosine_ = std::max(bestCosine_, cosine);
        }
        steer = turn_ > 0 ? RIGHT : LEFT;
        // Never turn into something close on that side; fly on until it is behind.
        const float sideClear = turn_ > 0 ? rightNearest : leftNearest;
        if (sideClear < tuning_.cautionBelow) steer = STRAIGHT;
    } else {
        seeking_ = false;
    }

    actions[0] = steer;
    // Close to the diamond and off course: coast, so the turn is tight.
    const bool swingingIn = distance > 0.0f && distance < tuning_.coastWithin && cosine < tuning_.coastBelowCosine;
    actions[1] = aheadValue < tuning_.brakeBelow || swingingIn ? 0 : 1;
}

}  // namespace gr
