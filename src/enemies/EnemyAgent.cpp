/*
 * Steers an enemy ship towards the nearest diamond as a learning agent: it gathers observations,
 * receives actions and collects rewards. CollectObservations reports the diamond and the ray
 * sensors, and OnActionReceived turns the answer into steering and acceleration and rewards
 * getting closer. All of them work on the agent's own list of diamonds, which shrinks in training
 * as diamonds are passed and is refilled from LevelManager when it runs out. The number and order
 * of observations must match what the decision maker expects, so Awake settles the size before it
 * creates one.
 */
#include "enemies/EnemyAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bodies/Diamond.h"
#include "enemies/EnemyBrains.h"
#include "enemies/SpaceShip.h"
#include "foundation/Random.h"
#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
Vector2 flat(Vector3 v) { return {v.x, v.y}; }

bool inMask(LayerMask mask, int layer) { return (mask & ExtensionMethods::ToLayerMask(layer)) != 0; }

constexpr float DEBUG_LINE_WIDTH = 0.05f;
const Color MAGENTA{1, 0, 1, 1};
const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};
const Color BLUE{0, 0, 1, 1};
}  // namespace

void FieldCodec<Sensor>::read(const nlohmann::json& j, Sensor& out, TemplateReadContext& ctx) {
    if (!json::isObject(j)) ctx.fail("expected a sensor object {\"Transform\": ..., \"HitThreshold\": ...}");
    // Goes by the keys present: one left out keeps the value `out` came with, and an unknown one
    // is reported instead of being silently dropped.
    for (const std::string& key : json::keys(j)) {
        auto scope = ctx.key(key);
        if (key == "Transform") {
            FieldCodec<Ref<gr::Transform>>::read(*json::member(j, key), out.Transform, ctx);
        } else if (key == "HitThreshold") {
            FieldCodec<float>::read(*json::member(j, key), out.HitThreshold, ctx);
        } else {
            ctx.fail("a sensor has no value \"" + key + "\"");
        }
    }
}

EnemyAgent::EnemyAgent() {
    actionBranches = {STEERING_BRANCH_SIZE, THROTTLE_BRANCH_SIZE};
    // Only a starting value; Awake adds one observation per sensor once the template's sensors are
    // known.
    observationSize = DIAMOND_OBSERVATIONS;
}

std::vector<Field> EnemyAgent::fields() {
    return Field::extend(
        Agent::fields(),
        {field("Mode", &EnemyAgent::Mode), field("RaycastDistance", &EnemyAgent::RaycastDistance),
         field("Mask", &EnemyAgent::Mask), field("Sensors", &EnemyAgent::Sensors),
         field("CheckpointMask", &EnemyAgent::CheckpointMask),
         field("AgentSensorTransform", &EnemyAgent::AgentSensorTransform), field("HitPenalty", &EnemyAgent::HitPenalty),
         field("PassCheckpointReward", &EnemyAgent::PassCheckpointReward),
         field("OutOfBoundsMask", &EnemyAgent::OutOfBoundsMask), field("ShowRaycasts", &EnemyAgent::ShowRaycasts)});
}

void EnemyAgent::Awake() {
    kart = GetComponent<SpaceShip>();
    if (!AgentSensorTransform) AgentSensorTransform = &transform();
    // The behaviour's shape follows the sensors the template gives it.
    observationSize = DIAMOND_OBSERVATIONS + static_cast<int>(Sensors.size());
    // A decision maker that is already set is kept. Otherwise it is created here, after
    // observationSize is final, since it is given this agent.
    if (Mode == AgentMode::Inferencing && decisionMaker() == nullptr) setDecisionMaker(EnemyBrains::Create(*this));
}

void EnemyAgent::Start() {
    // The ship may have been added to the object after the agent.
    if (!kart) kart = GetComponent<SpaceShip>();
    RefreshDiamonds();
}

void EnemyAgent::RefreshDiamonds() { diamonds = LevelManager::diamonds; }

Vector2 EnemyAgent::position2D() const { return flat(transform().position()); }

void EnemyAgent::OnEpisodeBegin() {
    RefreshDiamonds();
    if (Mode == AgentMode::Training) AgentReset();
}

void EnemyAgent::TryAgentReset() {
    if (Mode == AgentMode::Training) AgentReset();
}

void EnemyAgent::AgentReset() {
    // Without diamonds nothing is reset, and OnAgentReset is not raised either.
    if (diamonds.empty()) return;
    OnAgentReset.invoke();
    bool found = false;
    const Vector2 spot = FindSpawnPoint(found);
    if (!found) {
        Log::Warning("enemy agent \"" + name() + "\": no free spawn point in the galaxy after " +
                     std::to_string(SPAWN_ATTEMPTS) + " tries; it stays where it is");
    } else {
        transform().setPosition({spot.x, spot.y, 0.0f});
    }
    Rigidbody2D* body = kart ? kart->Rigidbody() : GetComponent<Rigidbody2D>();
    const float degrees = static_cast<float>(Random::Range(0, 360));
    if (body != nullptr) {
        // Transform and body get the same place and angle so that physics does not carry on from
        // the old pose. When no spot was found the position is left alone, but motion and heading
        // are still reset.
        if (found) body->setPosition(spot);
        body->setVelocity(Vector2::zero());
        body->setAngularVelocity(0.0f);
        body->setRotation(degrees);
    }
    transform().setEulerZ(degrees);
    acceleration = 0.0f;
    steering = 0.0f;
}

Vector2 EnemyAgent::FindSpawnPoint(bool& found) const {
    const Vector3 centre = LevelManager::galaxyBounds.center;
    const float reach = SPAWN_RADIUS_SHARE * LevelManager::galaxyBoundsRadius;
    for (int attempt = 0; attempt < SPAWN_ATTEMPTS; ++attempt) {
        Vector2 disc;
        // Draws from a square until the point falls inside the unit circle, which spreads points
        // evenly over the disc. (0.6, 0.6) has a squared length of 0.72 and is kept; (0.9, 0.9)
        // has 1.62 and is drawn again.
        do {
            disc = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        } while (disc.sqrMagnitude() > 1.0f);
        const Vector2 point = disc * reach + Vector2{centre.x, centre.y};
        // The spot must have SPAWN_CLEARANCE free around it of everything on the out-of-bounds
        // layers.
        if (Physics2D::OverlapCircle(point, SPAWN_CLEARANCE, OutOfBoundsMask) == nullptr) {
            found = true;
            return point;
        }
    }
    found = false;
    // The result is then just the present position, so callers must look at `found`.
    return position2D();
}

Diamond* EnemyAgent::ClosestDiamond(Vector2 to) const {
    if (diamonds.empty()) return nullptr;
    Diamond* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<Diamond>& entry : diamonds) {
        Diamond* diamond = entry.get();
        if (diamond == nullptr) return nullptr;
        const float distance = Vector2::distance(to, flat(diamond->transform().position()));
        // Strictly less, so of two diamonds equally far away the earlier in the list wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = diamond;
        }
    }
    return best;
}

void EnemyAgent::CollectObservations(VectorSensor& sensor) {
    const Vector2 here = position2D();
    Diamond* target = ClosestDiamond(here);
    diamondSeen_ = target != nullptr;
    if (target != nullptr) {
        const Vector2 at = flat(target->transform().position());
        diamondSeenAt_ = at;
        sensor.AddObservation(Vector2::distance(here, at));
        const Rigidbody2D* body = kart ? kart->Rigidbody() : GetComponent<Rigidbody2D>();
        const Vector2 motion = body != nullptr ? body->velocity().normalized() : Vector2::zero();
        // Both vectors have length 1, so this is the cosine of the angle between motion and
        // diamond: 1 heading straight for it, about 0.71 at 45 degrees off, -1 moving away.
        // Without a body it is 0.
        sensor.AddObservation(Vector2::dot(motion, (at - here).normalized()));
    } else {
        // Zeros hold the two places, so the sensor values after them keep their positions.
        sensor.AddObservation(0.0f);
        sensor.AddObservation(0.0f);
    }

    // Every ray starts at this one point; a sensor's own transform supplies only the direction.
    const Vector2 origin = AgentSensorTransform ? flat(AgentSensorTransform->position()) : here;
    if (ShowRaycasts) rayViews_.resize(Sensors.size());
    for (std::size_t i = 0; i < Sensors.size(); ++i) {
        const Sensor& s = Sensors[i];
        const Vector2 direction = s.Transform ? flat(s.Transform->up()).normalized() : flat(transform().up());
        const RaycastHit2D hit = Physics2D::Raycast(origin, direction, RaycastDistance, Mask);
        // The distance becomes a share of the ray's length: a hit at a quarter of it gives 0.25,
        // and a miss counts as 1, fully clear.
        const float value = hit ? hit.distance / RaycastDistance : 1.0f;
        sensor.AddObservation(value);
        // HitThreshold is a share too, not a distance. With a threshold of 0.5, a value of 0.25
        // adds -0.75 x RAY_PENALTY_SCALE, and a nearer hit gives a larger factor.
        if (value < s.HitThreshold) AddReward((value - 1.0f) * RAY_PENALTY_SCALE);
        if (ShowRaycasts) rayViews_[i] = {origin, origin + direction * RaycastDistance, s.HitThreshold, bool(hit)};
    }
}

void EnemyAgent::OnActionReceived(std::span<const float> actions) {
    if (actions.size() < 2) return;
    // Branch values 0, 1 and 2 become -1, 0 and 1.
    steering = actions[0] - 1.0f;
    // Just the values from 1 up to but not including 2 accelerate; 0, and the -1 that Heuristic
    // can send, give 0.
    acceleration = std::floor(actions[1]) == 1.0f ? 1.0f : 0.0f;

    const Vector2 here = position2D();
    const Diamond* target = ClosestDiamond(here);
    if (target == nullptr) return;
    const float distance = Vector2::distance(here, flat(target->transform().position()));
    // A previous distance of 0 or less counts as not yet measured, so no reward is given for it.
    if (previousDistanceToClosestDiamond > 0.0f) {
        // Positive when the gap shrank: from 10 to 9.5 is 0.5 x APPROACH_REWARD_SCALE. The clamp
        // also limits the jump when the closest diamond changes, say from 0.5 away to 12.
        AddReward(std::clamp((previousDistanceToClosestDiamond - distance) * APPROACH_REWARD_SCALE, APPROACH_REWARD_MIN,
                             APPROACH_REWARD_MAX));
    }
    previousDistanceToClosestDiamond = distance;
}

void EnemyAgent::Heuristic(std::span<float> actionsOut) {
    if (actionsOut.size() < 2) return;
    // Shifts the axis from -1..1 to 0..2, the inverse of what OnActionReceived does with it.
    actionsOut[0] = Input::GetAxis("Horizontal") + 1.0f;
    const float vertical = Input::GetAxis("Vertical");
    actionsOut[1] = vertical > 0.0f ? 1.0f : (vertical < 0.0f ? -1.0f : 0.0f);
}

void EnemyAgent::FixedUpdate() {
    AddReward(STEP_PENALTY);
    // The override hides the base step, so it has to be called here.
    Agent::FixedUpdate();
}

void EnemyAgent::OnCollisionEnter2D(const Collision2D& /*collision*/) {
    // The penalty is set before EndEpisode so that it belongs to the episode that ends. What was
    // hit makes no difference.
    SetReward(HitPenalty);
    EndEpisode();
}

void EnemyAgent::OnTriggerEnter2D(Collider2D& other) {
    if (Mode != AgentMode::Training) return;
    if (!inMask(CheckpointMask, other.gameObject().layer()) || diamonds.empty()) return;
    // Finds the diamond that owns the touched collider by comparing addresses with each collider
    // on the diamond's object.
    const auto passed = std::find_if(diamonds.begin(), diamonds.end(), [&other](const Ref<Diamond>& d) {
        if (!d) return false;
        for (const Collider2D* c : d->gameObject().GetComponents<Collider2D>()) {
            if (c == &other) return true;
        }
        return false;
    });
    if (passed == diamonds.end()) return;
    AddReward(PassCheckpointReward);
    // Dropping it makes ClosestDiamond move on to the next one. After the last, the list is
    // refilled and the round starts again.
    diamonds.erase(passed);
    if (diamonds.empty()) RefreshDiamonds();
}

void EnemyAgent::Update() {
    // Goes on after ShowRaycasts is switched off, as long as lines exist, so that they get hidden.
    if (ShowRaycasts || !debugLines_.empty()) drawDebugLines();
}

void EnemyAgent::drawDebugLines() {
    // One line to the diamond, then per sensor the whole ray and its threshold part.
    const std::size_t wanted = ShowRaycasts ? 1 + 2 * rayViews_.size() : 0;
    // Lines are made on demand and reused, not destroyed; the loop below switches off the surplus.
    // Three rays need 1 + 2 x 3 = 7.
    while (debugLines_.size() < wanted) {
        GameObject& child = gameObject().CreateChild("Raycast Line");
        auto* line = child.AddComponent<LineRenderer>();
        line->startWidth = line->endWidth = DEBUG_LINE_WIDTH;
        line->sortingOrder = 100;
        line->setPositionCount(2);
        debugLines_.emplace_back(line);
    }
    for (std::size_t i = 0; i < debugLines_.size(); ++i) {
        if (LineRenderer* line = debugLines_[i].get()) line->gameObject().SetActive(i < wanted);
    }
    if (wanted == 0) return;
    auto set = [this](std::size_t index, Vector2 from, Vector2 to, Color color) {
        LineRenderer* line = debugLines_[index].get();
        if (line == nullptr) return;
        line->SetPosition(0, {from.x, from.y, 0.0f});
        line->SetPosition(1, {to.x, to.y, 0.0f});
        line->startColor = line->endColor = color;
    };
    // The ship's end of the diamond line is current, while the diamond and the rays are as last
    // observed.
    const Vector2 here = position2D();
    if (LineRenderer* toDiamond = debugLines_[0].get()) toDiamond->gameObject().SetActive(diamondSeen_);
    if (diamondSeen_) set(0, here, diamondSeenAt_, MAGENTA);
    for (std::size_t i = 0; i < rayViews_.size(); ++i) {
        const RayView& ray = rayViews_[i];
        set(1 + 2 * i, ray.from, ray.to, ray.hit ? RED : GREEN);
        set(2 + 2 * i, ray.from, Vector2::lerp(ray.from, ray.to, ray.threshold), ray.hit ? RED : BLUE);
    }
}

}  // namespace gr
