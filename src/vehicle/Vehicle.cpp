/*
 * Turns engine callbacks on the vehicle's body into flip, overturn and hit events, and moves its
 * parts in and out of the hierarchy. Awake binds the wheels, Start announces the vehicle, and
 * Initialise later frees the wheels from the hierarchy. DisablePhysics searches only the
 * hierarchy, so it reaches freed wheels only after MergeParts has put them back. Contact callbacks
 * feed DetectOverturn, which keeps the overturn time and flags; Update separately keeps the
 * rotation sum.
 */
#include "vehicle/Vehicle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
// Every vehicle component type is registered for templates wherever vehicles are.
#include "vehicle/OneWheeler.h"
#include "vehicle/SingleWheeledVehicle.h"
#include "level/RecordFieldCodec.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

std::vector<Field> Vehicle::fields() {
    return {field("vehicleProperties", &Vehicle::vehicleProperties),
            field("rb", &Vehicle::rb),
            field("spriteRenderer", &Vehicle::spriteRenderer),
            field("wheels", &Vehicle::wheels),
            field("character", &Vehicle::character),
            field("otherParts", &Vehicle::otherParts),
            field("detectFlips", &Vehicle::detectFlips)};
}

void Vehicle::Awake() {
    // A body with several wheels holds one wheel joint per wheel; a wheel
    // whose template names no joint takes the body's joint that holds it.
    const std::vector<WheelJoint2D*> joints = gameObject().GetComponents<WheelJoint2D>();
    for (const Ref<Wheel>& ref : wheels.wheels) {
        Wheel* wheel = ref.get();
        if (wheel == nullptr || wheel->wheelJoint || !wheel->wheelBody) continue;
        for (WheelJoint2D* joint : joints) {
            // The loop does not stop at a match: if two joints hold the same body, the later one
            // is used.
            if (joint->connectedBody() == wheel->wheelBody.get()) wheel->wheelJoint = joint;
        }
    }
    // Comes last, so the wheel set is initialised with the joints already assigned.
    wheels.Initialise();
}

void Vehicle::Start() { OnAnyVehicleCreated.invoke(*this); }

Vector3 Vehicle::upDirection() const {
    const Vector3 up = transform().up();
    return {up.x, up.y, 0.0f};
}

void Vehicle::Update() {
    const float now = Time::realtimeSinceStartup();
    if (!(now > nextFlipCheckTime)) return;
    const Vector3 d = upDirection();
    // The angle has no sign (0 to 180), so the cross product supplies it: positive for
    // counter-clockwise. A turn of 200 degrees between two checks therefore reads as -160.
    float a = Vector2::angle(Vector2(lastDirection), Vector2(d));
    if (Vector3::cross(lastDirection, d).z < 0.0f) a = -a;
    lastDirection = d;
    totalRotation += a;
    // Turns in opposite directions cancel out. Steps of 100 degrees reach 400 on the fourth check,
    // which raises OnFlip; the reset drops the extra 40.
    if (std::abs(totalRotation) > 360.0f) {
        totalRotation = 0.0f;
        OnFlip.invoke();
    }
    nextFlipCheckTime = now + FLIP_DETECTION_INTERVAL;
}

void Vehicle::SetSpeed(float speed, float maxMotorTorque) {
    if (std::abs(speed) < SMALL_SPEED) {
        // The sign asked for is lost: the first two calls with 30 give -80, then 80.
        speed = change ? SMALL_SPEED : -SMALL_SPEED;
        change = !change;
    }
    wheels.SetSpeed(speed, maxMotorTorque);
}

float Vehicle::computeOverturnValue(const Collision2D& collision) const {
    const Collider2D* touched = collision.collider();
    if (touched == nullptr) return 0.0f;
    const Vector3 u = upDirection();
    const Vector3 p = touched->transform().position();
    const Vector3 b = transform().position();
    // Dot product of the up direction and the offset to the touched object's position, not to the
    // contact point. For a body at (0, 5) over an object at (0, 0), upright gives -5 and upside
    // down gives 5.
    return u.x * (p.x - b.x) + u.y * (p.y - b.y);
}

void Vehicle::DetectOverturn(const Collision2D& collision) {
    overturnValue = computeOverturnValue(collision);
    const float ratio = vehicleProperties != nullptr ? vehicleProperties->overturnRatio : 0.5f;
    const float limit = vehicleProperties != nullptr ? vehicleProperties->secondsForOverturn : 5.0f;
    if (overturnValue > ratio) {
        if (!isOverturned) {
            isOverturned = true;
            InvokeOnOverturnStarted(collision);
        }
        // Tested before this step's time is added: the time-out comes on the
        // first contact step after the limit has passed.
        if (secondsOverturned > limit && !overturnInvoked) {
            OnOverturnTimeout.invoke();
            overturnInvoked = true;
        }
        secondsOverturned += Time::unscaledDeltaTime();
    } else {
        // Ends the overturn without an event, since OnOverturnCanceled is raised only when a
        // contact ends, and arms the time-out again.
        secondsOverturned = 0.0f;
        overturnInvoked = false;
        isOverturned = false;
    }
}

void Vehicle::OnCollisionEnter2D(const Collision2D& collision) {
    if (!enabled()) return;
    // Comes before the hit events, so their listeners see the overturn state of this contact.
    DetectOverturn(collision);
    InvokeOnHit(collision);
    InvokeOnAnyVehicleHit();
}

void Vehicle::OnCollisionStay2D(const Collision2D& collision) {
    if (enabled()) DetectOverturn(collision);
}

void Vehicle::OnCollisionExit2D(const Collision2D& /*collision*/) {
    // Raised before the reset, so listeners can still read how long the overturn lasted.
    if (isOverturned) OnOverturnCanceled.invoke();
    secondsOverturned = 0.0f;
    isOverturned = false;
}

void Vehicle::OnBecameVisible() {
    visible_ = true;
    OnVisible.invoke();
}

void Vehicle::OnBecameInvisible() {
    visible_ = false;
    OnInvisible.invoke(*this);
}

void Vehicle::OnDestroy() { OnAnyVehicleDestroyed.invoke(*this); }

void Vehicle::InvokeOnOverturnStarted(const Collision2D& collision) { OnOverturnStarted.invoke(collision); }

void Vehicle::InvokeOnHit(const Collision2D& collision) { OnHit.invoke(collision); }

void Vehicle::InvokeOnAnyVehicleHit() { OnAnyVehicleHit.invoke(); }

void Vehicle::Initialise() {
    if (detectFlips) lastDirection = upDirection();
    for (const Ref<Wheel>& ref : wheels.wheels) {
        if (Wheel* wheel = ref.get()) wheel->transform().SetParent(nullptr, true);
    }
    if (SpriteRenderer* body = spriteRenderer.get()) {
        // The body's own material, so a glow colour set on it shows on every part.
        body->material();
        const std::shared_ptr<Material> material = body->sharedMaterial;
        for (const Ref<SpriteRenderer>& ref : otherParts) {
            if (SpriteRenderer* part = ref.get()) part->setMaterial(material);
        }
    }
    // Raised last, because listeners use the finished state: Shield takes its size from the
    // pictures and shares the body's material.
    OnAnyVehicleInitialised.invoke(*this);
}

void Vehicle::MergeParts() {
    Transform& self = transform();
    for (const Ref<Wheel>& ref : wheels.wheels) {
        if (Wheel* wheel = ref.get()) wheel->transform().SetParent(&self, true);
    }
    if (Character* driver = character.get()) {
        // The parts are gathered before the character moves, so they come under the vehicle along
        // with it.
        driver->CollectParts();
        driver->transform().SetParent(&self, true);
    }
}

void Vehicle::DisablePhysics() {
    GameObject& root = gameObject();
    for (Joint2D* joint : root.GetComponentsInChildren<Joint2D>(true)) joint->setEnabled(false);
    for (Rigidbody2D* body : root.GetComponentsInChildren<Rigidbody2D>(true)) body->setSimulated(false);
    for (Collider2D* collider : root.GetComponentsInChildren<Collider2D>(true)) collider->setEnabled(false);
}

void Vehicle::Destroy() {
    // Wheels and body parts are destroyed one by one, because those outside the hierarchy would
    // outlive the vehicle's object.
    for (auto it = wheels.wheels.rbegin(); it != wheels.wheels.rend(); ++it) {
        if (Wheel* wheel = it->get()) Object::Destroy(wheel->gameObject());
    }
    if (Character* driver = character.get()) {
        for (auto it = driver->bodyParts.rbegin(); it != driver->bodyParts.rend(); ++it) {
            if (BodyPart* part = it->get()) Object::Destroy(part->gameObject());
        }
        Object::Destroy(driver->gameObject());
    }
    Object::Destroy(gameObject());
}

}  // namespace gr
