/*
 * Picks the decision maker for an enemy ship: a policy from policySource if its observation count
 * and branches match the agent's, otherwise a new steering controller fed with the sensor angles.
 * The agent's Sensors and observationSize must be set before Create reads them.
 */
#include "enemies/EnemyBrains.h"

#include <cmath>

#include "enemies/EnemyAgent.h"
#include "enemies/SteeringController.h"
#include "platform/engine/Log.h"

namespace gr {

std::vector<float> EnemyBrains::SensorDegrees(const EnemyAgent& agent) {
    std::vector<float> degrees;
    degrees.reserve(agent.Sensors.size());
    const float nose = agent.transform().eulerZ();
    for (const Sensor& sensor : agent.Sensors) {
        float angle = sensor.Transform ? sensor.Transform->eulerZ() - nose : 0.0f;
        // Wraps into -180 to 180 degrees: with the nose at 350 and a sensor at 25, -325 becomes
        // 35.
        angle = std::remainder(angle, 360.0f);
        degrees.push_back(angle);
    }
    return degrees;
}

bool EnemyBrains::Fits(const IDecisionMaker& maker, int observations, const std::vector<int>& branches,
                       std::string& why) {
    if (maker.observationCount() != observations) {
        why = "it reads " + std::to_string(maker.observationCount()) + " observations, the ship gives " +
              std::to_string(observations);
        return false;
    }
    const std::span<const int> theirs = maker.actionBranches();
    // Sizes are compared first because std::equal walks theirs.size() entries and would read past
    // a shorter branches.
    if (theirs.size() != branches.size() || !std::equal(theirs.begin(), theirs.end(), branches.begin())) {
        why = "its action branches differ from the ship's (3 steering, 2 throttle)";
        return false;
    }
    return true;
}

std::shared_ptr<IDecisionMaker> EnemyBrains::Create(const EnemyAgent& agent) {
    const int observations = agent.observationSize;
    if (policySource) {
        // A null policy falls through to the controller without a warning; a misfit logs why.
        if (std::shared_ptr<IDecisionMaker> policy = policySource()) {
            std::string why;
            if (Fits(*policy, observations, agent.actionBranches, why)) return policy;
            Log::Warning(std::string("enemy policy ") + POLICY_FILE + " does not fit the ship: " + why +
                         "; the steering controller flies it");
        }
    }
    SteeringController::Tuning tuning;
    tuning.rayLength = agent.RaycastDistance;
    return std::make_shared<SteeringController>(SensorDegrees(agent), tuning);
}

}  // namespace gr
