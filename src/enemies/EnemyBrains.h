#pragma once
// Who flies an enemy ship in play. A trained policy is preferred when one is
// shipped (content/policies/enemy-ship.json, loaded by whoever sets
// `policySource`); one that does not fit the agent's observations and action
// branches is refused with a warning. Otherwise each ship gets its own
// SteeringController, set up with the angles of the agent's sensors.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/agents/DecisionMaker.h"

namespace gr {

class EnemyAgent;

class EnemyBrains {
public:
    // The content path of the shipped policy.
    static constexpr const char* POLICY_FILE = "policies/enemy-ship.json";

    // The shipped policy for a new ship, or null when there is none. Empty
    // until the game installs a policy loader.
    static inline std::function<std::shared_ptr<IDecisionMaker>()> policySource;

    // The decision maker for this agent: the policy when it fits, else a
    // new steering controller.
    static std::shared_ptr<IDecisionMaker> Create(const EnemyAgent& agent);

    // Each sensor's angle from the ship's nose, counter-clockwise positive.
    static std::vector<float> SensorDegrees(const EnemyAgent& agent);
    // Whether a decision maker reads this many observations and answers the
    // agent's branches; `why` says what does not fit.
    static bool Fits(const IDecisionMaker& maker, int observations, const std::vector<int>& branches, std::string& why);
};

}  // namespace gr
