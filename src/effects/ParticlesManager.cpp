/*
 * Turns vehicle, wheel and rocket events into calls on particle controllers. Awake subscribes to
 * vehicle initialisation, and each vehicle announced there goes through SetVehicle, which
 * instantiates the effects and subscribes the private handlers. The wheel handlers find their dust
 * through the instance id of the tyre's collider, the key that WheelDust and landings_ share.
 * Smoke has no event of its own: Update polls the health meter. Effects are held through Ref and
 * looked up at each use, so one that has been destroyed is skipped.
 */
#include "effects/ParticlesManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/Checkboxes.h"
#include "effects/ParticleSystemController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "vehicle/Rocket.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Wheel.h"

namespace gr {

namespace {

// The controller of type T on the root of a fresh effect copy; the copy is
// destroyed (and null returned) when its root has none.
template <typename T>
T* effectOn(GameObject* object) {
    if (object == nullptr) return nullptr;
    T* effect = object->GetComponent<T>();
    if (effect == nullptr) Object::Destroy(object);
    return effect;
}

// Puts the dust at the contact's first point (z = 0), blowing out of the
// surface along its normal.
void placeAtContact(Dust& dust, const Collision2D& contact) {
    // A contact may come without points, as when a touch ends; the dust then stays where it was.
    if (contact.contactCount() == 0) return;
    const ContactPoint2D& first = contact.GetContact(0);
    Transform& t = dust.transform();
    t.setPosition(Vector3{first.point.x, first.point.y, 0.0f});
    const Vector2 n = first.normal;
    // The angle turns the dust's local up onto the normal: a normal of (0, 1) gives 0 degrees, (1,
    // 0) gives -90. A zero normal has no direction, so the old angle stays.
    if (n.sqrMagnitude() > 0.0f) t.setEulerZ(std::atan2(-n.x, n.y) * 180.0f / std::numbers::pi_v<float>);
}

// How fast the tyre's rim moves, 0 at rest to 1 at DUST_FULL_SPEED.
float rimSpeedShare(const Collision2D& contact) {
    const Rigidbody2D* tyreBody = contact.otherRigidbody();
    const auto* tyre = dynamic_cast<const CircleCollider2D*>(contact.otherCollider());
    if (tyreBody == nullptr || tyre == nullptr) return 0.0f;
    const float degreesPerSecond = std::abs(tyreBody->angularVelocity());
    // Degrees to radians, times the radius, gives the rim's speed. At 360 degrees per second and a
    // radius of 0.5 that is about 3.14 units per second, a share of 0.26. Faster tyres can exceed
    // 1 here; the clamp comes later, in the controller.
    const float rim = degreesPerSecond * std::numbers::pi_v<float> / 180.0f * tyre->radius();
    return rim / ParticlesManager::DUST_FULL_SPEED;
}

}  // namespace

std::vector<Field> ParticlesManager::fields() {
    using M = ParticlesManager;
    return {field("dustParticlsTemplate", &M::dustParticlsTemplate),
            field("smokeParticlsTemplate", &M::smokeParticlsTemplate),
            field("rocketSmokeParticlsTemplate", &M::rocketSmokeParticlsTemplate), field("health", &M::health)};
}

ParticlesManager& ParticlesManager::AddToScene(const TemplateLibrary& templates, Timer* healthMeter) {
    GameObject* object = GameObject::Create("Particles Manager");
    // Filled before it wakes: Awake decides whether it follows vehicles.
    object->SetActive(false);
    auto* manager = object->AddComponent<ParticlesManager>();
    manager->dustParticlsTemplate = templates.find(DUST_TEMPLATE);
    manager->smokeParticlsTemplate = templates.find(SMOKE_TEMPLATE);
    manager->rocketSmokeParticlsTemplate = templates.find(ROCKET_SMOKE_TEMPLATE);
    manager->health = healthMeter;
    object->SetActive(true);
    return *manager;
}

void ParticlesManager::Awake() {
    // With effects off there is no subscription, so no vehicle reaches SetVehicle this way and
    // Update finds no smoke to drive.
    if (!EffectsCheckbox::IsOn()) return;
    vehicleInitialised_ = Vehicle::OnAnyVehicleInitialised.subscribe([this](Vehicle& v) { SetVehicle(v); });
}

void ParticlesManager::OnDestroy() {
    // The handlers capture this, so they must be gone before the manager is.
    vehicleInitialised_.reset();
    vehicleEvents_.clear();
}

void ParticlesManager::Update() {
    Smoke* engineSmoke = smoke.get();
    const Timer* meter = health.get();
    if (engineSmoke == nullptr || meter == nullptr) return;
    // The missing health below 0.8 is the intensity: a fill of 0.5 gives 0.3 and an empty meter
    // 0.8, while a full one gives -0.2, clamped to 0.
    const float intensity = std::clamp(SMOKE_FROM_HEALTH - meter->shownFill(), 0.0f, 1.0f);
    // The meter moves now and then; the smoke's settings change only with it.
    if (intensity == smokeIntensity_ && engineSmoke->instanceId() == smokeSet_) return;
    smokeIntensity_ = intensity;
    smokeSet_ = engineSmoke->instanceId();
    engineSmoke->SetIntensity(intensity);
}

void ParticlesManager::SetVehicle(Vehicle& vehicle) {
    if (dustParticlsTemplate != nullptr) {
        // Subscriptions pile up over successive vehicles. That works because a handler picks its
        // dust by the contact's tyre, not by a current vehicle.
        vehicleEvents_ += vehicle.wheels.OnLandedWithAnyWheel.subscribe(
            [this](const Collision2D& contact) { Wheels_OnLandedWithAnyWheel(contact); });
        vehicleEvents_ += vehicle.wheels.OnStayWithAnyWheel.subscribe(
            [this](const Collision2D& contact) { Wheels_OnStayWithAnyWheel(contact); });
        vehicleEvents_ += vehicle.wheels.OnTookOffWithAnyWheel.subscribe(
            [this](const Collision2D& contact) { Wheels_OnTookOffWithAnyWheel(contact); });
        for (const Ref<Wheel>& ref : vehicle.wheels.wheels) {
            const Wheel* wheel = ref.get();
            if (wheel == nullptr || !wheel->circleCollider) continue;
            GameObject* object = Instantiate(*dustParticlsTemplate, wheel->transform().position(), 0.0f);
            Dust* dust = effectOn<Dust>(object);
            if (dust == nullptr) continue;
            dust->Initialise();
            // The key must be the collider's id, not the wheel's, because dustOf only has the
            // contact's collider to search with.
            WheelDust[wheel->circleCollider->instanceId()] = dust;
            // Holds the rate at its lower limit until the first landing raises it.
            dust->SetRateOverDistance(0);
        }
    }

    if (smokeParticlsTemplate != nullptr) {
        Smoke* engineSmoke = effectOn<Smoke>(Instantiate(*smokeParticlsTemplate, &vehicle.transform()));
        if (engineSmoke != nullptr) {
            engineSmoke->Initialise();
            if (vehicle.vehicleProperties != nullptr) {
                engineSmoke->transform().setLocalPosition(vehicle.vehicleProperties->smokePosition);
            }
            // Replaces the smoke of an earlier vehicle. The new instance id differs from
            // smokeSet_, so the next Update sets its intensity even if the meter has not moved.
            smoke = engineSmoke;
        }
    }

    if (rocketSmokeParticlsTemplate != nullptr && vehicle.rockets) {
        // The rocket handlers keep Refs instead of pointers, so a shot after the vehicle or the
        // puff is destroyed can be recognised and ignored.
        const Ref<Vehicle> owner(vehicle);
        for (const Ref<Rocket>& ref : vehicle.rockets->rockets) {
            Rocket* rocket = ref.get();
            if (rocket == nullptr) continue;
            RocketSmoke* puff = effectOn<RocketSmoke>(Instantiate(*rocketSmokeParticlsTemplate, &rocket->transform()));
            if (puff == nullptr) continue;
            if (const SpriteRenderer* flame = rocket->fireSpriteRenderer.get()) {
                puff->transform().setLocalPosition(flame->transform().localPosition());
            }
            // The rocket is drawn small; its smoke keeps the template's own size.
            const float rocketScale = std::abs(rocket->transform().lossyScale().x);
            // Dividing by the rocket's scale cancels what the child inherits: under a rocket
            // scaled 0.25, a template size of 1 becomes 4, and 4 x 0.25 is 1 again. A scale of 0
            // is left out, as it cannot be divided by.
            if (rocketScale > 0.0f) puff->SetSize(puff->transform().localScale().x / rocketScale);
            puff->Initialise();
            const Ref<RocketSmoke> puffRef(puff);
            vehicleEvents_ +=
                rocket->OnFire.subscribe([this, owner, puffRef](bool fire) { Rocket_OnFire(owner, puffRef, fire); });
        }
    }
}

Dust* ParticlesManager::dustOf(const Collision2D& contact) const {
    const Collider2D* tyre = contact.otherCollider();
    if (tyre == nullptr) return nullptr;
    const auto found = WheelDust.find(tyre->instanceId());
    return found != WheelDust.end() ? found->second.get() : nullptr;
}

void ParticlesManager::Wheels_OnLandedWithAnyWheel(const Collision2D& contact) {
    Dust* dust = dustOf(contact);
    if (dust == nullptr) return;
    // Counted before anything else changes, so a pause still pending from the last take-off sees a
    // new number and gives up.
    ++landings_[contact.otherCollider()->instanceId()];
    placeAtContact(*dust, contact);
    // A dust that is not emitting starts afresh here, so the jump from where
    // the wheel last left the ground does not count as distance rolled.
    if (!dust->isPlaying() && dust->particles) dust->particles->Stop();
    dust->SetRateOverDistance(10.0f);
    dust->Play();
}

void ParticlesManager::Wheels_OnStayWithAnyWheel(const Collision2D& contact) {
    Dust* dust = dustOf(contact);
    if (dust == nullptr) return;
    // The dust is not parented to the wheel, so these moves are what give it distance to emit
    // over.
    placeAtContact(*dust, contact);
    dust->SetVelocity(rimSpeedShare(contact));
}

void ParticlesManager::Wheels_OnTookOffWithAnyWheel(const Collision2D& contact) {
    Dust* found = dustOf(contact);
    if (found == nullptr) return;
    const std::uint64_t tyre = contact.otherCollider()->instanceId();
    // Remembers which landing this take-off ends. If it was the third, the routine pauses only
    // while the count is still 3; touching down again makes it 4.
    const std::uint64_t landing = landings_[tyre];
    const float lifetime = found->particles ? found->particles->startLifetime.constant() : 0.0f;
    // The lambda captures nothing and takes all it needs as parameters. Those are copied into the
    // coroutine's frame, whereas captures would die with the temporary closure at the end of this
    // statement, before the wait is over.
    StartCoroutine(
        [](ParticlesManager* self, Ref<Dust> dust, std::uint64_t id, std::uint64_t landed, float wait) -> Routine {
            co_await WaitForSeconds(wait);
            // Landed again meanwhile: the dust is in use on the ground.
            if (!dust || self->landings_[id] != landed) co_return;
            if (dust->particles) dust->particles->Pause();
        }(this, Ref<Dust>(found), tyre, landing, lifetime));
}

void ParticlesManager::Rocket_OnFire(const Ref<Vehicle>& vehicle, const Ref<RocketSmoke>& puff, bool fire) {
    RocketSmoke* smokePuff = puff.get();
    if (!vehicle || smokePuff == nullptr || vehicle->wheels.NoneWheelsOnGround()) return;
    if (!fire) {
        smokePuff->Stop();
        return;
    }
    smokePuff->Play();
    // A puff still fading from an earlier shot would go on writing its own rate, so its tween is
    // ended first. The target set below is the same game object, which is how it is found.
    Tweens::Kill(static_cast<const Object*>(&smokePuff->gameObject()));
    // Runs from 1 down to 0, slowly at first: halfway, at 0.3 seconds, InCubic has covered 0.125
    // of the way and the intensity is still 0.875.
    Tweens::To([] { return 1.0f; },
               [puff](float v) {
                   if (RocketSmoke* p = puff.get()) p->SetIntensity(v);
               },
               0.0f, ROCKET_PUFF_TIME)
        ->SetEase(Ease::InCubic)
        ->SetTarget(smokePuff->gameObject());
}

}  // namespace gr
