#pragma once
// What the database's purchase queries need to know about the player. The
// player record implements it; tests use a small fake.
#include <cstdint>
#include <vector>

namespace gr {

class VehicleProperties;
class RocketProperties;

class IPlayerInventory {
public:
    virtual ~IPlayerInventory() = default;
    virtual std::int32_t Coins() const = 0;
    virtual std::int32_t LevelReached() const = 0;
    // Whether the vehicle is in the player's list of owned vehicles (by identity).
    virtual bool OwnsVehicle(const VehicleProperties& vehicle) const = 0;
    // The rockets fitted to the equipped vehicle, empty slots left out.
    virtual std::vector<const RocketProperties*> GetCurrentVehicleRockets() const = 0;
};

}  // namespace gr
