#pragma once
// The driving controller of the level scene: it turns the player's touches
// into motion of the current vehicle and outlives the vehicles it drives (a
// revive hands it the new one). The two drive buttons run the wheel motors
// while every wheel is on the ground and turn the vehicle while it is in the
// air; a touch anywhere else on the game surface fires the rockets, whose
// thrust replaces the body's velocity along the first rocket's up direction.
// It also flips the rockets when the vehicle lies on its roof, gives a short
// thrust boost at take-off while the jump power-up is active, samples the
// vehicle's position ten times a second (the revive spot, the jumpers), and
// applies the power-ups' effects on the vehicle: the boost flags and the
// body's glow in the power-up's colour.
//
// Units: the set-point `speed` is in the wheel motor's degrees per second;
// angular velocities in degrees per second; the thrust is a velocity in
// world units per second.
#include <vector>

#include "foundation/CircularBuffer.h"
#include "foundation/Color.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "level/CollectableProperties.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerEventData.h"
#include "ui/ButtonEx.h"

namespace gr {

class Collision2D;
class Rocket;
class Vehicle;
class VehicleProperties;

class VehicleController : public Behaviour {
public:
    // The vehicle's world position at every position sample.
    static inline Event<Vector3> OnVehiclePositionUpdate;
    // A jump boost started (the level takes its share off the jump meter).
    static inline Event<> OnJumpBoostAdded;

    Ref<ButtonEx> leftGasBtn;
    Ref<ButtonEx> rightGasBtn;
    // The last ten position samples, oldest first.
    CircularBuffer<Vector2> positions{POSITIONS_CAPACITY};
    // The vehicle being driven; set through SetVehicle.
    Ref<Vehicle> vehicle;
    // Motor set-point handed to the wheels on every physics step.
    float speed = 0.0f;
    // True while the rockets fire (the screen is held).
    bool useRockets = false;
    // Set by the first drive-button step or release; from then on the
    // set-point decays on every physics step.
    bool deaccelerate = false;
    // True while the rockets are turned by 179 degrees.
    bool rocketsFlipped = false;
    // Speed power-up: raises MaxSpeed.
    bool isSpeedBoosted = false;
    // Raises MaxMotorTorque; no power-up sets it.
    bool isMotorTorqueBoosted = false;
    // Jump power-up: take-offs start a jump boost.
    bool isJumpForceBoosted = false;
    // Rockets power-up: the rocket set's boosted totals are used.
    bool areRocketsBoosted = false;
    // Multiplier of the rocket thrust; 3 falling back to 1 after a boosted take-off.
    float currentJumpBoost = 1.0f;
    // Real time since start-up when the next position sample is due.
    float nextVehicleLastPositionUpdate = 0.0f;
    static constexpr float VEHICLE_LAST_POSITION_UPDATE_INTERVAL = 0.1f;
    // Glow colours of the active power-ups, black first; the top is what the
    // body glows in when nothing temporary shows.
    std::vector<Color> LastingColors{Color::black()};

    static constexpr int POSITIONS_CAPACITY = 10;
    static constexpr int LASTING_COLORS_CAPACITY = 5;
    // Hooking stays off this long (game time) after the wheels let go.
    static constexpr float UNHOOK_HOOKING_PAUSE = 0.3f;
    // A jump boost: thrust multiplier falling from JUMP_BOOST to 1 over JUMP_BOOST_TIME.
    static constexpr float JUMP_BOOST = 3.0f;
    static constexpr float JUMP_BOOST_TIME = 1.0f;
    // With some but not all wheels on a planet, the drive buttons still drive
    // while the body sits within this many degrees of the planet's up; tipped
    // further, they turn it as in the air.
    static constexpr float DRIVE_ON_SOME_WHEELS_TILT = 45.0f;

    VehicleController() = default;
    VehicleController(const VehicleController&) = delete;

    static std::vector<Field> fields();

    // The oldest position sample, about one second ago. Before the first
    // sample it is an InvalidOperationError "Cannot access an empty buffer.".
    Vector2 LastVehiclePosition() const;
    // The record's boostedMaxSpeed while the speed power-up is active, else maxSpeed.
    float MaxSpeed() const;
    // The record's boostedMaxMotorTorque while isMotorTorqueBoosted, else maxMotorTorque.
    float MaxMotorTorque() const;
    Vehicle* GetVehicle() const;
    // Stores the vehicle and stops the rockets' thrust. A different vehicle
    // comes with unturned rockets, so the flip state starts over.
    void SetVehicle(Vehicle* value);

    // Binds the controls to the vehicle (after the level has set it up and
    // assigned it). The screen and the drive buttons are bound once per
    // controller; the vehicle's events each time.
    void Initialise();
    // Lets the wheels go from their planet hooks and keeps them from
    // hooking again for UNHOOK_HOOKING_PAUSE; nothing while no wheel is down.
    void UnhookWheels();
    // Stops the body dead: no velocity, no spin.
    void ResetForces();
    void SetSpeed(float value) { speed = value; }
    // One decay step of the set-point.
    void Deaccelerate();
    // The right and left drive buttons' on-ground steps.
    void IncreaseSpeed();
    void DecreaseSpeed();
    // One thrust step.
    void Fly();

    // A pick-up of any collectable: boosts and glow for power-ups, nothing
    // for coins and diamonds.
    void ApplyPowerUp(const CollectableProperties* properties);
    // A meter ended: clears its boost and fades to the top remaining colour.
    void RevertPowerUp(const PowerUpProperties* properties);
    // Fades the body's glow to `color` and leaves it there.
    void LightUp(Color color);
    // Flash: fades to `color`, then drops that colour from the stack and
    // fades back to the top one. The fade takes the glow fader's time
    // whatever `duration` is.
    void LightUp(Color color, float duration);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void HandleLeftBtnOnHold();
    void HandleRightBtnOnHold();
    // The in-air turn: clockwise sets +R (as the left button does).
    void Rotate(bool clockwise);
    void TryAddJumpBoost(const Collision2D& collision);
    void OnPointerDown(const PointerEventData& data);
    void OnPointerUp(const PointerEventData& data);
    void TryFlipAllRockets(const Collision2D* c);
    void UnflipRockets(const Collision2D* col);

    const VehicleProperties* record() const;
    bool allWheelsOnGround() const;
    // The drive buttons run the motors: every wheel down, or some down with
    // the body roughly level on the nearest planet. A rover landing on one
    // wheel while a button is held so rolls on, where turning it would stand
    // it on its nose or tail for as long as the button stays down.
    bool drivesOnGround() const;
    // The rocket set's angular / linear total, boosted while the rockets power-up runs.
    float rocketsAngularForce() const;
    float rocketsLinearForce() const;
    bool hasRockets() const;
    void fireRockets(bool fire);
    void removeColor(Color color);
    Color topColor() const;

    Subscriptions powerUps_;
    Subscriptions screen_;
    Subscriptions buttons_;
    Subscriptions vehicleEvents_;
};
GR_COMPONENT(VehicleController, "VehicleController");

}  // namespace gr
