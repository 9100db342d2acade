/*
 * Moves a black hole around a closed loop of waypoints and, once something enters its trigger,
 * swallows it. On entry the motion stops, the radius grows to its maximum and then collapses, and
 * the absorbed event follows. SetUp has to supply the properties first, as movement and absorption
 * do nothing without them. The radius is shared by the collider and a lens effect that sits on the
 * game camera, so the lens is created and destroyed along with the enabled state. A player revive
 * cancels the collapse and arms the hole again after a delay.
 */
#include "hazards/Blackhole.h"

#include <algorithm>
#include <string>

#include "effects/Lens.h"
#include "hazards/LevelHooks.h"
#include "level/BlackholeProperties.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider2D.h"
#include "platform/tween/Tweens.h"

namespace gr {

namespace {
// Squared distance under which the black hole counts as on its waypoint.
constexpr float ARRIVED_SQR_DISTANCE = 1e-10f;
// Seconds after a revive before a black hole can swallow again.
constexpr float REARM_DELAY = 2.0f;
}  // namespace

std::vector<Field> Blackhole::fields() {
    return Field::extend(AbsorberBase::fields(), {field("collider", &Blackhole::collider),
                                                  field("timeResolution", &Blackhole::timeResolution)});
}

void Blackhole::SetUp(const BlackholeProperties* blackholeProperties, Vector2 placement,
                      std::shared_ptr<const Shader> blackholeShader) {
    // Stored even when null: FixedUpdate and OnTriggerEnter2D test it and return early.
    properties = blackholeProperties;
    offset = placement;
    shader_ = std::move(blackholeShader);
    if (properties == nullptr) {
        Log::Error("black hole \"" + name() + "\": no BlackholeProperties record; it stays inert");
        return;
    }
    createLens();
    SetRadius(properties->radius);

    const std::size_t count = properties->curve != nullptr ? properties->curve->waypoints.size() : 0;
    currentWaypoint = properties->initialPoint;
    if (count == 0) {
        Log::Warning("black hole \"" + name() + "\" (" + properties->name +
                     "): its path has no waypoints; it stays at its placement");
        currentWaypoint = 0;
    } else if (currentWaypoint < 0 || static_cast<std::size_t>(currentWaypoint) >= count) {
        Log::Error("black hole \"" + name() + "\" (" + properties->name + "): initialPoint " +
                   std::to_string(currentWaypoint) + " is outside its " + std::to_string(count) +
                   " waypoints; it starts at waypoint 0");
        // currentTarget indexes the waypoints without a bounds check, so a bad start index must
        // not survive setup.
        currentWaypoint = 0;
    }
    // The amount lerpFactor grows per physics step. With a step of 0.02 s and a timeResolution of
    // 2 it is 0.01.
    lerpingInterval = Time::fixedDeltaTime() / timeResolution;
}

void Blackhole::SetUp(const BlackholeProperties* blackholeProperties, Vector2 placement,
                      const std::string& blackholeShader) {
    std::shared_ptr<const Shader> shader = Shader::Find(blackholeShader);
    if (!shader) {
        Log::Warning("black hole \"" + name() + "\": no shader \"" + blackholeShader + "\"; its lens bends nothing");
    }
    SetUp(blackholeProperties, placement, std::move(shader));
}

void Blackhole::SetRadius(float radius) {
    // Kept apart from the lens because there may be none; the collapse then reads its starting
    // radius from here.
    radius_ = radius;
    if (lens) lens->radius = radius;
    // The collapse runs the radius below zero; a collider cannot follow it there.
    if (collider) collider->setRadius(std::max(radius, 0.0f));
}

Vector2 Blackhole::currentTarget() const {
    if (properties == nullptr || properties->curve == nullptr || properties->curve->waypoints.empty()) return offset;
    // Waypoints are relative to the placement: waypoint (1, 2) with placement (10, 0) gives (11,
    // 2).
    return properties->curve->waypoints[static_cast<std::size_t>(currentWaypoint)] + offset;
}

void Blackhole::FixedUpdate() {
    if (triggered || properties == nullptr) return;
    const Vector2 target = currentTarget();
    const Vector3 position = transform().position();
    const Vector2 p{position.x, position.y};
    if ((target - p).sqrMagnitude() < ARRIVED_SQR_DISTANCE) {
        const int count = properties->curve != nullptr ? static_cast<int>(properties->curve->waypoints.size()) : 0;
        // The index wraps both ways. With 3 waypoints, going forward from 2 leads to 0, and going
        // inverse from 0 leads to 2. The step that detects arrival does not move the hole, and it
        // leaves lerpFactor as it is.
        currentWaypoint += properties->inverse ? -1 : 1;
        if (currentWaypoint < 0) currentWaypoint = count - 1;
        if (currentWaypoint >= count) currentWaypoint = 0;
        return;
    }
    if (lerpFactor > 1.0f) lerpFactor = lerpingInterval;
    // The factor applies to the distance still left, not to the whole leg. With an interval of
    // 0.25 and the factor starting there, the steps cover 0.25, 0.5, 0.75 and then all of the
    // remainder, landing on the target.
    const Vector2 next = p + (target - p) * std::clamp(lerpFactor, 0.0f, 1.0f);
    transform().setPosition({next.x, next.y, 0.0f});
    lerpFactor += lerpingInterval;
}

void Blackhole::OnTriggerEnter2D(Collider2D& other) {
    if (properties == nullptr || ShouldPreventAbsorb(other)) return;
    const Ref<GameObject> entered(&other.gameObject());
    OnEnter.invoke(entered.get());
    OnEnterAny.invoke(entered.get());
    // The root is taken only now: the level's entry handler puts a vehicle's
    // loose wheels and driver back under its body, so a wheel or the head
    // touching first still takes the whole vehicle in. A listener may have
    // destroyed the part; then there is nothing to pull in, but the collapse
    // still runs and ends the level.
    const Ref<GameObject> root(entered ? &entered->transform().root().gameObject() : nullptr);

    // Copied now, so the second stage uses the values that held at entry.
    const float collapseTo = properties->destroyedUniverseRadius;
    const float collapseTime = properties->universeDestructionTime;
    Tweens::To<float>([from = properties->radius] { return from; }, [this](float r) { SetRadius(r); },
                      properties->maxAbsorbtionRadius, properties->absorbtionTime)
        ->SetEase(Ease::OutCubic)
        ->SetTarget(*this)
        ->OnComplete([this, root, collapseTo, collapseTime] {
            Tweens::To<float>([this] { return lens ? lens->radius : radius_; }, [this](float r) { SetRadius(r); },
                              collapseTo, collapseTime)
                ->SetEase(Ease::OutCubic)
                ->SetTarget(*this)
                ->OnComplete([this, root] {
                    // Disabled, not destroyed, so that reviveRoutine can switch the same lens back
                    // on.
                    if (lens) lens->setEnabled(false);
                    // The level ends on this even when the vehicle is gone by now.
                    if (root) {
                        InvokeOnAbsorbed(*root);
                    } else {
                        OnAbsorbed.invoke(nullptr);
                    }
                });
        });

    if (root) Absorb(*root);
    // Keeps further objects from starting a second collapse, while triggered holds the hole in
    // place in FixedUpdate.
    if (collider) collider->setEnabled(false);
    triggered = true;
}

// Shrinks the target to nothing while drawing it to the hole, both over the same time. The target
// may be destroyed on the way, so the completion holds a Ref and tests it before reporting.
void Blackhole::Absorb(GameObject& target) {
    const float time = properties != nullptr ? properties->absorbtionTime : 0.0f;
    Transform& t = target.transform();
    Tweens::Scale(t, Vector3::zero(), time);
    const Ref<GameObject> absorbed(target);
    Tweens::Move(t, transform(), time)->OnComplete([this, absorbed] {
        if (absorbed) InvokeOnAbsorbed(*absorbed);
    });
}

void Blackhole::OnEnable() {
    AbsorberBase::OnEnable();
    reviveSubscription_ = LevelHooks::OnPlayerRevive.subscribe([this] { Level_OnPlayerRevive(); });
    // Re-enabled after a disable took the lens away: give it a new one.
    if (properties != nullptr && !lens) createLens();
}

void Blackhole::OnDisable() {
    reviveSubscription_.reset();
    // The lens is a component of the camera's object, not of this one, so it has to be removed
    // explicitly.
    destroyLens();
    AbsorberBase::OnDisable();
}

void Blackhole::Level_OnPlayerRevive() { StartCoroutine("Revive", reviveRoutine()); }

Routine Blackhole::reviveRoutine() {
    // Must come before SetRadius, or a tween still running would overwrite the restored radius.
    // Movement resumes as soon as triggered is cleared, but the collider stays off until the wait
    // is over, so nothing is swallowed in between.
    Tweens::Kill(static_cast<const Object*>(this));
    if (properties != nullptr) SetRadius(properties->radius);
    triggered = false;
    co_await WaitForSeconds(REARM_DELAY);
    if (collider) collider->setEnabled(true);
    if (lens) lens->setEnabled(true);
}

// Callers make sure properties is set, since it is dereferenced here. A lens that already exists
// is reused and only has its settings refreshed.
void Blackhole::createLens() {
    Camera* camera = LevelHooks::gameSceneCamera();
    if (camera == nullptr) {
        Log::Warning("black hole \"" + name() + "\": no game camera to put its lens on");
        return;
    }
    if (!lens) lens = camera->gameObject().AddComponent<Lens>();
    lens->blackhole = &transform();
    lens->blackholeShader = shader_;
    lens->radius = properties->radius;
}

void Blackhole::destroyLens() {
    if (lens) Object::Destroy(lens.get());
    // Cleared at once so that later tests of lens see none and OnEnable creates a new one.
    lens.reset();
}

}  // namespace gr
