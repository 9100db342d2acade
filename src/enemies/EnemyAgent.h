#pragma once
// The brain of an enemy spaceship: a learning agent on the ship's object.
// Each decision it observes the distance to the closest diamond, the cosine
// between its direction of motion and that diamond, and a fan of obstacle
// rays, and picks steering (branch of 3: left, straight, right) and throttle
// (branch of 2: off, on). The ship reads them through IInput. Its rewards
// teach it to fly to the diamonds without touching anything. In play it is
// driven by a decision maker (a trained policy, or the steering controller
// standing in for one); in the training arena an outside trainer drives it
// and it places itself anew at random free points of the galaxy.
//
// Observations, in order: closest diamond distance (0 without a diamond),
// heading cosine (0 without a diamond or at rest), then one value per sensor:
// hit distance / RaycastDistance, 1 when the ray meets nothing.
#include <vector>

#include "enemies/IInput.h"
#include "foundation/Event.h"
#include "foundation/ExtensionMethods.h"
#include "platform/agents/Agent.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gr {

class Diamond;
class LineRenderer;
class SpaceShip;

enum class AgentMode { Training = 0, Inferencing = 1 };

// One obstacle ray: along the up axis of its transform.
struct Sensor {
    Ref<gr::Transform> Transform;
    // A normalised hit distance below this costs a penalty.
    float HitThreshold = 0.0f;
};

// Templates write a sensor as {"Transform": "Sensors/Left", "HitThreshold": 0.5}.
template <>
struct FieldCodec<Sensor> {
    static void read(const nlohmann::json& j, Sensor& out, TemplateReadContext& ctx);
    static void copy(const Sensor& from, Sensor& to, CloneContext& ctx) {
        FieldCodec<Ref<gr::Transform>>::copy(from.Transform, to.Transform, ctx);
        to.HitThreshold = from.HitThreshold;
    }
};

class EnemyAgent : public Agent, public IInput {
public:
    // The observations before the sensors, and the two action branches.
    static constexpr int DIAMOND_OBSERVATIONS = 2;
    static constexpr int STEERING_BRANCH_SIZE = 3;
    static constexpr int THROTTLE_BRANCH_SIZE = 2;
    // Time penalty per physics step, and the scale of the ray and approach rewards.
    static constexpr float STEP_PENALTY = -0.0001f;
    static constexpr float RAY_PENALTY_SCALE = 0.1f;
    static constexpr float APPROACH_REWARD_SCALE = 0.3f;
    static constexpr float APPROACH_REWARD_MIN = -1.0f;
    static constexpr float APPROACH_REWARD_MAX = 0.4f;
    // A training spawn point lies within this share of the galaxy radius
    // and keeps this clearance from OutOfBoundsMask.
    static constexpr float SPAWN_RADIUS_SHARE = 0.9f;
    static constexpr float SPAWN_CLEARANCE = 2.0f;
    // Tries before a training reset gives up on a free point.
    static constexpr int SPAWN_ATTEMPTS = 1000;

    AgentMode Mode = AgentMode::Inferencing;
    float RaycastDistance = 5.0f;
    LayerMask Mask = 0;
    std::vector<Sensor> Sensors;
    LayerMask CheckpointMask = 0;
    // Origin of the obstacle rays; the agent's own transform when not set.
    Ref<gr::Transform> AgentSensorTransform;
    float HitPenalty = -1.0f;
    float PassCheckpointReward = 0.2f;
    LayerMask OutOfBoundsMask = 0;
    // Draws the observations as lines: magenta to the closest diamond, each
    // ray red when it hits and green otherwise, and its threshold part red
    // when it hits and blue otherwise.
    bool ShowRaycasts = false;

    Ref<SpaceShip> kart;
    // Current throttle (0 or 1) and steering (-1, 0 or 1).
    float acceleration = 0.0f;
    float steering = 0.0f;
    // The diamonds this agent still counts as targets.
    std::vector<Ref<Diamond>> diamonds;
    float previousDistanceToClosestDiamond = 0.0f;

    // A training reset placed an agent anew.
    static inline Event<> OnAgentReset;

    EnemyAgent();

    Vector2 GenerateInput() override { return {steering, acceleration}; }
    // In training, places the agent anew; otherwise does nothing.
    void TryAgentReset();
    // The closest of `diamonds` to the point; ties keep the earlier one.
    // None when the list is empty or holds a diamond that no longer exists.
    Diamond* ClosestDiamond(Vector2 to) const;
    // A fresh copy of the level's diamonds.
    void RefreshDiamonds();
    // The training spawn point: a random point in the galaxy clear of
    // OutOfBoundsMask; `found` tells whether one was found.
    Vector2 FindSpawnPoint(bool& found) const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static std::vector<Field> fields();

protected:
    void OnEpisodeBegin() override;
    void CollectObservations(VectorSensor& sensor) override;
    void OnActionReceived(std::span<const float> actions) override;
    void Heuristic(std::span<float> actionsOut) override;

private:
    void AgentReset();
    Vector2 position2D() const;
    void drawDebugLines();

    // What the last observation saw, for ShowRaycasts.
    struct RayView {
        Vector2 from;
        Vector2 to;
        float threshold = 0;
        bool hit = false;
    };
    std::vector<RayView> rayViews_;
    bool diamondSeen_ = false;
    Vector2 diamondSeenAt_;
    std::vector<Ref<LineRenderer>> debugLines_;
};

GR_COMPONENT(EnemyAgent, "EnemyAgent");

}  // namespace gr
