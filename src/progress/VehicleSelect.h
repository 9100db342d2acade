#pragma once
// The vehicle shop's carousel: one live, driving copy of every vehicle of
// the game database stands ready off screen. The selected one drives in
// from the entry point to the centre of the platform and parks there; the
// one before it drives off the other side and is switched off once out of
// sight. Swipes on the screen and the two arrow buttons change the
// selection, wrapping round at both ends. Vehicles that are locked are
// tinted (`lockedColor`), and those "out of stock" drawn in greyscale and
// `outOfStockColor`. The scene has downward gravity, so the vehicles really
// sit on the platform.
//
// OnVehicleSelected(vehicle, index) is raised whenever a vehicle is
// selected, before it starts moving, so the shop shows its price at once.
//
// Units: positions in world units; the motor set-point in the wheel motors'
// degrees per second (negative drives left); angular velocities in degrees
// per second.
#include <map>
#include <vector>

#include "foundation/AnimationCurve.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

namespace gr {

class TemplateLibrary;
class Vehicle;
class VehicleController;
class VehicleProperties;
class VehicleSelectSettings;

class VehicleSelect : public Behaviour {
public:
    // Gravity of the shop's flat scene, in units per second squared.
    static constexpr float GRAVITY = 9.8f;
    // Largest spin, in degrees per second, the vehicles may take on.
    static constexpr float MAX_ANGULAR_VELOCITY = 15.0f;

    const VehicleSelectSettings* settings = nullptr;
    // Where the vehicles' templates are found; set by the scene.
    const TemplateLibrary* templates = nullptr;
    // One controller per database vehicle, in database order.
    std::vector<Ref<VehicleController>> vehicles;
    // Entry point, centre and exit point.
    Vector3 vehicleInitialPosition;
    Vector3 targetPosition;
    Vector3 offscreenPosition;
    // Speed factor by the fraction of the way still to go (1 at the start,
    // 0 at the point, negative past it).
    AnimationCurve speedEase;
    int currentVehicleIndex = 0;
    float fromStartToCenterDistance = 0.0f;
    float fromCenterToOffscreenDistance = 0.0f;
    Ref<VehicleController> currentVehicle;
    // Per vehicle record: locked at the player's reached level.
    std::map<const VehicleProperties*, bool> VehicleLocked;
    // Shows the selected vehicle's name.
    Ref<Text> vehicleName;

    Event<Vehicle&, int> OnVehicleSelected;

    VehicleSelect() = default;
    VehicleSelect(const VehicleSelect&) = delete;

    // The left arrow: the vehicle before (index - 1, from the first to the last).
    void NextVehicle();
    // The right arrow: the vehicle after (index + 1, from the last to the first).
    void PreviousVehicle();
    // A swipe of `distance` (start minus end, screen pixels): a swipe to the
    // left (distance.x > 0) brings the vehicle after, any other the one before.
    void NextVehicle(Vector2 distance);
    // The number of vehicles the carousel shows (the database's).
    int count() const;

    // The name shown for a vehicle record ("monster-truck" -> "MONSTER TRUCK").
    static std::string displayName(const VehicleProperties& record);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void createVehicles();
    void select(int index);
    Routine DriveIn(Ref<VehicleController> vc);
    Routine DriveOff(Ref<VehicleController> vc);
    // One frame of riding towards `point` over a way `distance` long.
    void rideTowards(VehicleController& vc, Vector3 point, float distance) const;
    void place(VehicleController& vc, Vector2 velocity) const;
    bool isCurrent(const VehicleController& vc) const { return currentVehicle.get() == &vc; }

    Subscription dragged_;
    Subscriptions invisible_;
};
GR_COMPONENT(VehicleSelect, "VehicleSelect");

}  // namespace gr
