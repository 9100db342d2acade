#pragma once
// A rocket model: its share of the vehicle's turning and thrust, its shop
// data and the object template fitted into a rocket slot.
#include <cstdint>
#include <string>

#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "foundation/Vector.h"
#include "vehicle/VehicleComponentTypes.h"

namespace gr {

class RocketProperties : public ContentRecord {
public:
    static constexpr std::string_view KIND = "RocketProperties";
    std::string_view kind() const override { return KIND; }

    // Local scale of rocket pictures placed on the vehicle in the rockets shop.
    static constexpr Vector3 rocketScale{0.3f, 0.3f, 0.3f};

    // Share of the turning rate in the air, degrees per second.
    float angularForce = 50.0f;
    // Share of the thrust speed factor.
    float linearForce = 70.0f;
    float boostedAngularForce = 50.0f;
    float boostedLinearForce = 70.0f;
    // Coins the rocket costs in the rockets shop.
    std::int32_t price = 100;
    // Seconds of the flip (to 179 degrees) and of turning back.
    float flipInSeconds = 0.3f;
    bool isMoneyPaid = false;
    // Picture in the rockets shop and on the displayed vehicle.
    AssetRef sprite;
    std::string description = "Default item";
    // The rocket's object template (`template` in content files).
    AssetRef template_;
};

}  // namespace gr
