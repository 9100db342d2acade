/*
 * Start prepares the vehicle and gives each wheel a disabled joint plus a landing subscription.
 * From then on two paths run side by side: FixedUpdate writes the motor set-point into the
 * controller, and each landing goes through TryConnectToPlanet, which sizes the joint for the
 * touched planet and switches it on. UnhookWheels undoes the second path for a moment, and the
 * next accepted landing hooks the wheel again.
 */
#include "vehicle/AutoPilot.h"

#include <algorithm>
#include <cmath>

#include "level/Database.h"
#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheel.h"

namespace gr {

namespace {
const Database* gameDatabase() { return DataAndReferencesManager::database; }

int planetLayer() {
    const Database* db = gameDatabase();
    return db != nullptr ? db->planetLayer : Layers::PLANET;
}
}  // namespace

std::vector<Field> AutoPilot::fields() { return {field("vehicleController", &AutoPilot::vehicleController)}; }

float AutoPilot::SwingingSpeed(float seconds) { return std::clamp(std::sin(seconds), 0.5f, 1.0f) * TOP_SPEED; }

void AutoPilot::Start() {
    // Comes before the early return, so gravity is set even when there is no vehicle to drive.
    Physics2D::setGravity(GRAVITY);
    Vehicle* vehicle = vehicleController ? vehicleController->GetVehicle() : nullptr;
    if (vehicle == nullptr) return;
    vehicle->Initialise();
    SetUpVehicle(*vehicle);
}

void AutoPilot::SetUpVehicle(Vehicle& vehicle) {
    const Vector3 own = transform().localPosition();
    for (const Ref<Wheel>& ref : vehicle.wheels.wheels) {
        Wheel* wheel = ref.get();
        if (wheel == nullptr) continue;
        auto* hook = wheel->gameObject().AddComponent<DistanceJoint2D>();
        hook->setEnabled(false);
        // A provisional anchor, taken from the autopilot's own position; the first accepted
        // landing replaces it with zero.
        hook->setAnchor({own.x, own.y});
        hook->setEnableCollision(true);
        hook->setAutoConfigureDistance(false);
        // A rope, as in a level: it keeps the wheel on the planet while the
        // tyre's contact carries the load, so the tyre grips and rolls.
        hook->setMaxDistanceOnly(true);
        wheel->distanceJoint = hook;
        // The handler outlives this loop, so it holds a Ref it can test before use, not the raw
        // pointer.
        Ref<Wheel> landed(*wheel);
        wheelLandings_ += wheel->OnWheelLand.subscribe([this, landed](const Collision2D& contact) {
            if (landed) TryConnectToPlanet(*landed, contact);
        });
    }
}

void AutoPilot::TryConnectToPlanet(Wheel& wheel, const Collision2D& collision) {
    const GameObject* other = collision.gameObject();
    if (!wheel.canHook || other == nullptr || other->layer() != planetLayer()) return;
    DistanceJoint2D* hook = wheel.distanceJoint.get();
    if (hook == nullptr) return;
    hook->setConnectedBody(collision.rigidbody());
    const auto* planet = dynamic_cast<const CircleCollider2D*>(collision.collider());
    const float planetRadius = planet != nullptr ? planet->radius() : 0.0f;
    const float tyreRadius = wheel.circleCollider ? wheel.circleCollider->radius() : 0.0f;
    const Database* db = gameDatabase();
    const float offset = db != nullptr ? db->distanceJointOffset : 0.0f;
    // Centre-to-centre distance at contact, less the offset, and not below zero. A tyre of radius
    // 0.5 on a planet of radius 2 scaled by 3, with offset 0.1, gives 0.5 + 6 - 0.1 = 6.4. A
    // planet without a circle collider counts as radius 0.
    hook->setDistance(std::max(0.0f, tyreRadius + planetRadius * other->transform().localScale().x - offset));
    hook->setEnabled(true);
    hook->setAnchor(Vector2::zero());
    hook->setConnectedAnchor(Vector2::zero());
}

void AutoPilot::UnhookWheels(Vehicle& vehicle) {
    if (vehicle.wheels.NoneWheelsOnGround()) return;
    for (const Ref<Wheel>& ref : vehicle.wheels.wheels) {
        Wheel* wheel = ref.get();
        if (wheel == nullptr) continue;
        if (wheel->distanceJoint) wheel->distanceJoint->setEnabled(false);
        // Without the pause, a wheel that touches the planet again at once could be hooked before
        // the vehicle gets away.
        wheel->DisableHookingFor(UNHOOK_HOOKING_PAUSE);
    }
}

void AutoPilot::FixedUpdate() {
    if (VehicleController* controller = vehicleController.get()) {
        controller->speed = SwingingSpeed(Time::realtimeSinceStartup());
    }
}

// The landing handlers capture this, so they must not outlast the autopilot.
void AutoPilot::OnDestroy() { wheelLandings_.clear(); }

}  // namespace gr
