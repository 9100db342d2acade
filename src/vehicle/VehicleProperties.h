#pragma once
// A vehicle model: driving tuning, shop data and the object template the
// level, the carousel and the shop display instantiate.
#include <cstdint>
#include <string>
#include <vector>

#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "foundation/Vector.h"
#include "vehicle/VehicleComponentTypes.h"
#include "vehicle/WheelProperties.h"

namespace gr {

class VehicleProperties : public ContentRecord {
public:
    static constexpr std::string_view KIND = "VehicleProperties";
    std::string_view kind() const override { return KIND; }

    std::int32_t mass = 100;
    // Motor-speed units per second added to the set-point while a drive button is held.
    float acceleration = 800.0f;
    // Motor-speed units per second by which the set-point decays towards zero.
    float deceleration = 100.0f;
    // Seconds the body must stay overturned before the overturn time-out.
    float secondsForOverturn = 5.0f;
    float overturnRatio = 0.5f;
    // Coins the vehicle costs in the shop.
    std::int32_t price = 100;
    bool isMoneyPaid = false;
    float linearDrag = 0.7f;
    float angularDrag = 5.0f;
    float maxSpeed = 1000.0f;
    float maxMotorTorque = 1000.0f;
    float boostedMaxSpeed = 1500.0f;
    float boostedMaxMotorTorque = 1500.0f;
    float rotationThreshold = 0.0f;
    // A hit removes min(0.45, squared contact speed x resistance) of the health meter.
    float resistance = 0.002f;
    float repairingSpeed = 1.0f;
    // Factor on the body's angular velocity every step while the rockets fire.
    float stability = 0.6f;
    // Factor on the body's linear velocity every step the player turns in the air.
    float slowdownDueToRotation = 0.9f;
    // Fraction of the jump meter used by each jump boost.
    float jumpPowerUpBudget = 0.34f;
    Vector3 smokePosition;
    float driverRotation = 0.0f;
    // Picture in the vehicle shop and its description pop-up.
    AssetRef photo;
    std::string description = "Default item";
    bool unflipRocketsOnLanding = true;
    bool sharedWheelProperties = true;
    const WheelProperties* wheelProperties = nullptr;
    // One entry per rocket slot: its local position on the body.
    std::vector<Vector2> rocketLocations;
    // The vehicle's object template (`template` in content files).
    AssetRef template_;
};

}  // namespace gr
