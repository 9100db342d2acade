/*
 * Runs a jumper's hops, its gaze and its swallow. Update tries a hop whenever the interval has
 * passed, FixedUpdate keeps the feet towards owner, and contacts set landed. An accepted vehicle
 * contact goes to AbsorberBase; from Absorb on, a chain of tweens swells the jumper, pulls the
 * target in and shrinks back, each step started by the end of the one before. The chain ends in
 * OnAbsorbed, to which the jumper itself listens in order to re-arm. Between the steps swallowed_
 * and feet_ carry the state, so Absorb sets both before the first tween.
 */
#include "hazards/Jumper.h"

#include <cmath>

#include "foundation/Random.h"
#include "hazards/LevelHooks.h"
#include "level/JumperProperties.h"
#include "level/Layers.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"
#include "vehicle/VehicleController.h"

namespace gr {

namespace {

// The picture a swallowed object is measured by: its own, else its first child's.
const SpriteRenderer* pictureOf(const GameObject& target) {
    if (const auto* own = target.GetComponent<SpriteRenderer>()) return own;
    return target.GetComponentInChildren<SpriteRenderer>(true);
}

// Extents are half sizes, so a flat picture of 2 by 1.5 gives the length of (1, 0.75), which is
// 1.25. No picture gives 0.
float halfDiagonal(const SpriteRenderer* picture) {
    return picture != nullptr ? picture->bounds().extents.magnitude() : 0.0f;
}

}  // namespace

// ---- Eye ----------------------------------------------------------------------------

std::vector<Field> Eye::fields() {
    return {field("body", &Eye::body),
            field("eye", &Eye::eye),
            field("pupil", &Eye::pupil),
            field("mouthOpenSprite", &Eye::mouthOpenSprite),
            field("reflections", &Eye::reflections),
            field("pupilMoveRadius", &Eye::pupilMoveRadius),
            field("factor", &Eye::factor)};
}

void Eye::Start() {
    // At this offset the pupil's edge just meets the eyeball's edge. It is measured once, at the
    // scale the jumper has at the start.
    if (eye && pupil) pupilMoveRadius = eye->bounds().extents.x - pupil->bounds().extents.x;
    if (reflections) {
        Transform& glint = *reflections;
        const Vector3 at = glint.localPosition();
        // Starting at the left end makes the endless yoyo swing evenly between -0.03 and 0.03;
        // there and back takes 0.4 seconds.
        glint.setLocalPosition({-REFLECTION_SWING, at.y, at.z});
        Tweens::MoveLocalX(glint, REFLECTION_SWING, REFLECTION_SWEEP_TIME)->SetLoops(-1, LoopType::Yoyo);
    }
}

void Eye::LookAt(Vector3 targetPosition) {
    if (!pupil || !eye) return;
    const Vector3 from = transform().position();
    Vector2 d = Vector2(targetPosition - from) * factor;
    const float length = d.magnitude();
    // A vehicle 10 units away gives 10 * 0.018 = 0.18; with a radius of 0.1 the offset is cut to
    // 0.1 in the same direction. A negative radius counts as 0, and the check on length keeps that
    // case from dividing by zero.
    if (length > pupilMoveRadius) d = length > 0.0f ? d * (std::max(pupilMoveRadius, 0.0f) / length) : Vector2::zero();
    const Vector3 centre = eye->transform().position();
    pupil->transform().setPosition({centre.x + d.x, centre.y + d.y, pupil->transform().position().z});
}

void Eye::SetSwallowingState() {
    if (body && mouthOpenSprite != nullptr) body->sprite = mouthOpenSprite;
}

// ---- Jumper -------------------------------------------------------------------------

std::vector<Field> Jumper::fields() {
    return Field::extend(
        AbsorberBase::fields(),
        {field("rb", &Jumper::rb), field("collider", &Jumper::collider), field("owner", &Jumper::owner),
         field("spriteRenderer", &Jumper::spriteRenderer), field("eye", &Jumper::eye),
         field("properties", &Jumper::properties), field("initialSprite", &Jumper::initialSprite)});
}

void Jumper::SetUp(const JumperProperties* jumperProperties, GameObject* parent) {
    properties = jumperProperties;
    owner = parent != nullptr ? &parent->transform() : nullptr;
    if (!rb) rb = GetComponent<Rigidbody2D>();
    if (!rb) rb = gameObject().AddComponent<Rigidbody2D>();
    if (properties == nullptr) Log::Error("jumper \"" + name() + "\": no JumperProperties record; it never hops");
}

void Jumper::Start() {
    if (spriteRenderer) initialSprite = spriteRenderer->sprite;
    // The jumper re-arms itself once it has swallowed something.
    rearm_ = OnAbsorbed.subscribe([this](GameObject* swallowed) { rearm(swallowed); });
}

// Undoes the swallow: the picture set by Absorb, and the collider and body type set by
// OnCollisionEnter2D. The target is switched off before the collider comes back, so it is not
// struck again at once. It is null when the target vanished before the pull.
void Jumper::rearm(GameObject* swallowed) {
    if (spriteRenderer) spriteRenderer->sprite = initialSprite;
    if (swallowed != nullptr) swallowed->SetActive(false);
    triggered = false;
    if (collider) collider->setEnabled(true);
    if (rb) rb->setBodyType(RigidbodyType2D::Dynamic);
}

void Jumper::OnEnable() {
    AbsorberBase::OnEnable();
    // OnDisable drops this subscription, so the eye of a disabled jumper stops following.
    lookAt_ = VehicleController::OnVehiclePositionUpdate.subscribe([this](Vector3 position) {
        if (eye) eye->LookAt(position);
    });
}

void Jumper::OnDisable() {
    lookAt_.reset();
    AbsorberBase::OnDisable();
}

void Jumper::Jump() {
    if (!landed || !rb || properties == nullptr) return;
    const float r = Random::Range(properties->launchForce.min, properties->launchForce.max);
    // Local up points away from the planet, so r lifts the jumper while the fixed 1 carries it
    // along the surface. With r = 3 it leaves at about 3.16 units per second.
    const Vector3 launch = transform().TransformDirection({1.0f, r, 0.0f});
    rb->setVelocity({launch.x, launch.y});
    landed = false;
}

void Jumper::Update() {
    const float now = Time::realtimeSinceStartup();
    if (now <= timeToJump || triggered || properties == nullptr) return;
    Jump();
    // The wait restarts even if Jump did nothing because the jumper was in the air: with an
    // interval of 2, a try at 10.1 puts the next one after 12.1.
    timeToJump = now + properties->jumpingInterval;
}

void Jumper::FixedUpdate() {
    if (!owner || !rb) return;
    const Vector2 p = rb->position();
    const Vector3 o = owner->position();
    // Set anew each physics step, so the jumper turns with the surface as it drifts. A planet at
    // 135 degrees gives 225, and the feet point 90 less, at 135 again.
    rb->setRotation(std::atan2(o.y - p.y, o.x - p.x) * DEG_PER_RAD + 90.0f);
}

void Jumper::OnCollisionEnter2D(const Collision2D& collision) {
    Collider2D* other = collision.collider();
    if (other == nullptr) return;
    const int layer = other->gameObject().layer();
    if (layer == Layers::PLANET) {
        owner = &other->transform();
    } else if (layer == LevelHooks::vehicleLayer() && !triggered) {
        // The shield is up (or the level is over): the bump is not even a landing.
        if (ShouldPreventAbsorb(*other)) return;
        // The base must be named, as the jumper's own override is empty.
        AbsorberBase::OnTriggerEnter2D(*other);
        if (collider) collider->setEnabled(false);
        if (rb) {
            // A kinematic body still moves by its velocity, so speed left from a hop would carry
            // the jumper away.
            rb->setVelocity(Vector2::zero());
            // Held where it stands while it swells and shrinks: with its
            // collider off the planet's pull would sink it.
            rb->setBodyType(RigidbodyType2D::Kinematic);
        }
    }
    // Contact with any layer counts, not only a planet; an accepted bump does too.
    landed = true;
}

void Jumper::InvokeOnEnter(GameObject& target) {
    AbsorberBase::InvokeOnEnter(target);
    OnTriggeredAny.invoke();
}

void Jumper::scaleAround(Vector3 scale, Vector3 pivot) {
    Transform& t = transform();
    const float current = t.localScale().x;
    const Vector3 p = rb ? Vector3(rb->position()) : t.position();
    t.setLocalScale(scale);
    // Scaling from 1 to 1.5 moves a centre 0.56 above the feet to 0.84 above them. Only x is
    // compared, so the scales must be uniform; a current scale of 0 leaves the position alone.
    const float ratio = current != 0.0f ? scale.x / current : 1.0f;
    const Vector3 moved = pivot + (p - pivot) * ratio;
    if (rb) {
        rb->setPosition({moved.x, moved.y});
    } else {
        t.setPosition({moved.x, moved.y, p.z});
    }
}

void Jumper::Absorb(GameObject& target) {
    // The feet: the bottom of the picture, which stays put while the jumper swells.
    const Bounds own = spriteRenderer ? spriteRenderer->localBounds() : Bounds();
    // Fixed once in world space, before the picture changes, so the shrink back uses the same
    // pivot and returns the jumper to where it stood.
    feet_ = transform().TransformPoint({own.center.x, own.center.y - own.extents.y, 0.0f});
    if (spriteRenderer && properties != nullptr) {
        if (const SpriteRegistry* sprites = SpriteRegistry::current(); sprites != nullptr) {
            if (const Sprite* open = sprites->find(properties->triggeredSprite.name)) spriteRenderer->sprite = open;
        }
    }
    const float size = halfDiagonal(spriteRenderer.get());
    // A target of 1.2 and a jumper of 0.8 give 1.5 + 0.5 = 2. This is a final scale, not a factor,
    // so it counts on the jumper being at scale 1.
    const float k = size > 0.0f ? halfDiagonal(pictureOf(target)) / size + SWELL_MARGIN : 1.0f;
    swallowed_.reset(&target);
    swellTo(Vector3{k, k, k})->OnComplete([this] { pullIn(); });
}

TweenPtr Jumper::swellTo(Vector3 scale) {
    return Tweens::To<Vector3>([this] { return transform().localScale(); },
                               [this](Vector3 s) { scaleAround(s, feet_); }, scale, SWELL_TIME)
        ->SetTarget(*this);
}

void Jumper::pullIn() {
    GameObject* target = swallowed_.get();
    // The target may be destroyed during the swell. OnAbsorbed is raised all the same, because
    // re-arming depends on it.
    if (target == nullptr) {
        swellTo(Vector3::one())->OnComplete([this] { OnAbsorbed.invoke(nullptr); });
        return;
    }
    const float time = properties != nullptr ? properties->absorbtionTime : 0.0f;
    const Ease moveEase = properties != nullptr ? properties->moveCurve : Ease::Linear;
    const Ease shrinkEase = properties != nullptr ? properties->absorbtionCurve : Ease::Linear;
    const Vector2 gate = properties != nullptr ? properties->gatePosition : Vector2::zero();
    Transform& t = target->transform();
    // Turn, shrink and move run side by side; only the move starts the next step, so all three
    // need the same duration.
    Tweens::RotateZ(t, transform().eulerZ(), time);
    Tweens::Scale(t, Vector3::one() * SWALLOWED_SCALE, time)->SetEase(shrinkEase);
    // Taken while the jumper is still swollen: at scale 2 a gate 0.2 above the centre lies 0.4
    // above it.
    const Vector3 mouth = transform().TransformPoint({gate.x, gate.y, 0.0f});
    Tweens::Move(t, mouth, time)->SetEase(moveEase)->OnComplete([this] {
        if (GameObject* inside = swallowed_.get()) inside->SetActive(false);
        // Raised only after the shrink back, so the collider and the dynamic body return at normal
        // size.
        swellTo(Vector3::one())->OnComplete([this] { OnAbsorbed.invoke(swallowed_.get()); });
    });
}

}  // namespace gr
