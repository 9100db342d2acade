#pragma once
// The behaviour on the body of a player vehicle. It holds the body's rigid
// body and picture, the wheel set, the rocket set and the driver; counts full
// turns of the body (flips), decides when the body lies overturned and for
// how long, reports every contact as a hit, tells when the body becomes
// visible, and takes the vehicle apart or together when the level needs it.
// It does not drive: the driving controller sets the motors with SetSpeed.
#include <optional>
#include <vector>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "vehicle/Rockets.h"
#include "vehicle/Wheels.h"

namespace gr {

class Character;
class Collision2D;
class Rigidbody2D;
class SpriteRenderer;
class VehicleProperties;

class Vehicle : public Behaviour {
public:
    // Raised at the end of Initialise.
    static inline Event<Vehicle&> OnAnyVehicleInitialised;
    // Raised before the vehicle's first frame.
    static inline Event<Vehicle&> OnAnyVehicleCreated;
    // Raised when the vehicle's object is destroyed.
    static inline Event<Vehicle&> OnAnyVehicleDestroyed;
    // Raised on every accepted contact begin of any vehicle body, after
    // that vehicle's OnHit.
    static inline Event<> OnAnyVehicleHit;

    // The body turned more than one full turn in one direction.
    Event<> OnFlip;
    // The body became overturned against the touched body.
    Event<const Collision2D&> OnOverturnStarted;
    // A contact ended while the body was overturned.
    Event<> OnOverturnCanceled;
    // Raised once when the body stayed overturned longer than the record's
    // secondsForOverturn.
    Event<> OnOverturnTimeout;
    Event<> OnVisible;
    Event<Vehicle&> OnInvisible;
    // Every accepted contact begin of the body.
    Event<const Collision2D&> OnHit;

    // Tuning of this vehicle; set in the template.
    const VehicleProperties* vehicleProperties = nullptr;

protected:
    // Last computed overturn value.
    float overturnValue = 0.0f;

public:
    // Unscaled seconds accumulated while overturned.
    float secondsOverturned = 0.0f;
    Ref<Rigidbody2D> rb;
    // The body's picture; its material carries the glow colour.
    Ref<SpriteRenderer> spriteRenderer;
    Wheels wheels;
    // Built by the level and assigned here; absent until then (and on a
    // vehicle shown outside a level).
    std::optional<Rockets> rockets;
    // The driver.
    Ref<Character> character;
    // Further pictures that share the body's glow material.
    std::vector<Ref<SpriteRenderer>> otherParts;
    // When true, Initialise seeds the flip counter's last direction.
    bool detectFlips = true;
    // True once OnOverturnTimeout has been raised in the current overturn.
    bool overturnInvoked = false;
    // True while the body counts as overturned.
    bool isOverturned = false;
    // Alternating switch of SetSpeed for small speeds.
    bool change = false;
    // The body's up direction at the last flip check.
    Vector3 lastDirection;
    // Signed rotation since the last flip, degrees.
    float totalRotation = 0.0f;
    // Real time since start-up when the next flip check is due.
    float nextFlipCheckTime = 0.0f;
    // Seconds of real time between flip checks.
    static constexpr float FLIP_DETECTION_INTERVAL = 0.5f;
    // Speeds of smaller magnitude alternate between -SMALL_SPEED and +SMALL_SPEED.
    static constexpr float SMALL_SPEED = 80.0f;

    // The wheel set's events, under the vehicle's names: subscribing here
    // subscribes on `wheels`.
    Event<const Collision2D&>& OnLanded = wheels.OnLandedWithAllWheels;
    Event<const Collision2D&>& OnTookOffWithAllWheels = wheels.OnTookOffWithAllWheels;
    Event<const Collision2D&>& OnTookOffWithAnyWheel = wheels.OnTookOffWithAnyWheel;

    Vehicle() = default;
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    // True while the body's renderer is visible to a camera.
    bool Visible() const { return visible_; }

    // At creation: binds the wheel set to its wheels (a wheel without a
    // wheel joint of its own takes the body's joint whose connected body it is).
    void Awake() override;
    // Before the first frame: raises OnAnyVehicleCreated.
    void Start() override;
    // Flip counting, every frame.
    void Update() override;

    // Drives every wheel motor. A speed smaller than SMALL_SPEED in
    // magnitude becomes -80 and +80 on alternate calls, starting with -80.
    virtual void SetSpeed(float speed, float maxMotorTorque);
    // Decides from one contact whether the body lies overturned on the
    // touched body, and raises the overturn events.
    virtual void DetectOverturn(const Collision2D& collision);

    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionStay2D(const Collision2D& collision) override;
    void OnCollisionExit2D(const Collision2D& collision) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnDestroy() override;

    // Arms the vehicle once it is in play: seeds the flip counter, detaches
    // the wheels from the hierarchy (keeping their placement), shares the
    // body's material with otherParts, raises OnAnyVehicleInitialised.
    void Initialise();
    // Puts wheels under the vehicle, body parts under the character and the
    // character under the vehicle, keeping world placement.
    void MergeParts();
    // Disables every joint, stops simulating every body and disables every
    // collider in the vehicle's hierarchy.
    void DisablePhysics();
    // Destroys the wheels (last first), the body parts (last first), the
    // character and the vehicle.
    void Destroy();

    // Template fields: vehicleProperties, rb, spriteRenderer, wheels,
    // character, otherParts, detectFlips.
    static std::vector<Field> fields();

protected:
    void InvokeOnOverturnStarted(const Collision2D& collision);
    void InvokeOnHit(const Collision2D& collision);
    static void InvokeOnAnyVehicleHit();
    // The body's up direction in the world, z = 0.
    Vector3 upDirection() const;
    // Distance from the body to the touched collider's object, measured
    // along the body's up direction (large and positive when the roof faces it).
    float computeOverturnValue(const Collision2D& collision) const;

private:
    bool visible_ = false;
};
GR_COMPONENT(Vehicle, "Vehicle");

}  // namespace gr
