#pragma once
// Drives a vehicle by itself round a planet, outside any level: the living
// backdrop of the home screen. Without the level it sets up what the level
// would: the world's gravity, the vehicle's Initialise, and a planet hook
// (a distance joint, disabled until a wheel lands on a planet) for every
// wheel. Each physics step it hands the controller a motor set-point that
// swings with real time: 300 for two thirds of every 2 pi seconds, out to
// 600 and back in the remaining third. The set-point is forwards, the way
// the right-hand drive button turns the wheels in a level, so the vehicle
// drives nose first, clockwise round its planet.
//
// The home screen's play button lets go of the hooks (UnhookWheels) before
// it tosses the vehicle off the planet. The autopilot touches nothing of a
// level: it only lives where it is put.
//
// Units: motor set-points in degrees per second; gravity in world units per
// second squared.
#include <vector>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Collision2D;
class Vehicle;
class VehicleController;
class Wheel;

class AutoPilot : public Behaviour {
public:
    // World gravity while the autopilot drives.
    static constexpr Vector2 GRAVITY{0.0f, -9.8f};
    // The set-point at the top of the swing (the rest is half of it):
    // forwards, as a held right-hand drive button sets it.
    static constexpr float TOP_SPEED = 600.0f;
    // After UnhookWheels the wheels may not be hooked again for this long.
    static constexpr float UNHOOK_HOOKING_PAUSE = 0.1f;

    // The controller whose `vehicle` is driven; set in the scene.
    Ref<VehicleController> vehicleController;

    AutoPilot() = default;
    AutoPilot(const AutoPilot&) = delete;

    static std::vector<Field> fields();

    // The set-point `seconds` of real time after start-up.
    static float SwingingSpeed(float seconds);

    // Before the first frame: the world's gravity, the vehicle's Initialise
    // and its wheels' hooks.
    void Start() override;
    // The set-point for this physics step.
    void FixedUpdate() override;
    void OnDestroy() override;

    // Hooks `wheel` to the planet it touched: nothing while the wheel may not
    // be hooked or when the touched object is not on the planet layer.
    void TryConnectToPlanet(Wheel& wheel, const Collision2D& collision);
    // Lets every wheel go and keeps it from hooking again for
    // UNHOOK_HOOKING_PAUSE; nothing while no wheel is on the ground.
    void UnhookWheels(Vehicle& vehicle);

private:
    void SetUpVehicle(Vehicle& vehicle);

    Subscriptions wheelLandings_;
};
GR_COMPONENT(AutoPilot, "AutoPilot");

}  // namespace gr
