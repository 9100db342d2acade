#pragma once
// The player's whole saved progress: the highest level unlocked, coins, the
// best stars per level, owned vehicles, the equipped vehicle, the rockets
// fitted to each vehicle, the tutorial steps already shown and whether the
// player has rated the game.
//
// Every change goes through the operations below, and each one that changes
// something raises OnChanged once, after the change; the persistence owner
// saves the whole record on every raise. Records of the content (vehicles,
// rockets, tutorial steps, levels) are held by pointer and compared by
// identity, never copied. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "level/IPlayerInventory.h"

namespace gr {

class Level;
class RocketProperties;
class TutorialStep;
class VehicleProperties;

class PlayerData final : public IPlayerInventory {
public:
    // One element per rocket mount of a vehicle: the rocket fitted there, or null.
    using RocketSlots = std::vector<const RocketProperties*>;

    PlayerData() = default;

    // The members below are declared in the order they are saved in.

    // Raised after each change; its listeners are not copied with the record.
    Event<> OnChanged;

private:
    bool ratedGame = false;
    // Nothing sets or reads it; it is saved and loaded with the rest.
    std::string nickname;
    std::int32_t levelReached = 1;
    std::int32_t coins = 0;
    std::vector<const TutorialStep*> completedTutorialSteps;

public:
    // Owned vehicles, in order of acquisition (a vehicle may appear twice).
    std::vector<const VehicleProperties*> vehicles;

private:
    const VehicleProperties* equippedVehicle = nullptr;

public:
    // Per vehicle, the rockets fitted to its mounts. An entry's length is
    // fixed when it is made: the vehicle's mount count at that moment.
    std::map<const VehicleProperties*, RocketSlots> EquippedRockets;
    // Level number -> best stars obtained (0 to 3). A level never completed
    // has no entry.
    std::map<std::int32_t, std::int32_t> LevelStars;

    // Whether the player has rated the game; the rate prompt stops asking.
    bool RatedGame() const { return ratedGame; }
    // Stores the value and raises OnChanged, even when it is unchanged.
    void setRatedGame(bool value);

    // The highest level number the player may play (from 1).
    std::int32_t LevelReached() const override { return levelReached; }
    // Stores the value and raises OnChanged, even when it is unchanged.
    void setLevelReached(std::int32_t value);

    std::int32_t Coins() const override { return coins; }
    // Stores the value and raises OnChanged, even when it is unchanged. No
    // range check: the shops keep the balance from going below zero.
    void setCoins(std::int32_t value);

    // The vehicle used in levels; null until one is equipped.
    const VehicleProperties* EquippedVehicle() const { return equippedVehicle; }
    // Stores the reference (null allowed) and raises OnChanged. Ownership is
    // not checked.
    void setEquippedVehicle(const VehicleProperties* vehicle);

    // Appends the vehicle to `vehicles` (no duplicate check) and equips it;
    // raises OnChanged once.
    void AddVehicle(const VehicleProperties& vehicleProperties);

    // Appends the step to the completed steps (no duplicate check); raises OnChanged.
    void SetTutorialStepCompleted(const TutorialStep& item);
    bool IsTutorialCompleted(const TutorialStep& item) const;
    const std::vector<const TutorialStep*>& CompletedTutorialSteps() const { return completedTutorialSteps; }

    // Fits `rocket` (null empties the slot) into `slot` of the equipped
    // vehicle, making the vehicle's slot array first if it has none. Returns
    // false and changes nothing when the slot already holds that rocket (or
    // is already empty for null); otherwise stores it, raises OnChanged and
    // returns true. Throws InvalidOperationError with no equipped vehicle
    // and ArgumentOutOfRangeError for a slot outside the array; the record
    // is left unchanged in both cases.
    bool EquipRocket(const RocketProperties* rocket, int slot);

    // The equipped vehicle's slot array itself, empty slots included, made
    // first if missing. No event. Throws InvalidOperationError with no
    // equipped vehicle.
    const RocketSlots& GetCurrentVehicleRocketsRaw();

    // The rockets fitted to the equipped vehicle, in slot order, empty slots
    // left out; a new array. Empty when no vehicle is equipped or it has no
    // slot array yet. No event.
    std::vector<const RocketProperties*> GetCurrentVehicleRockets() const override;

    // Stores `stars` for the level unless the stored value is already at
    // least as high; raises OnChanged only when it stores. The first call
    // for a level always stores, even 0.
    void TryUpdateLevelStars(const Level& level, std::int32_t stars);
    // The stored stars of the level, or nothing when it was never completed.
    std::optional<std::int32_t> GetLevelStars(const Level& level) const;

    bool OwnsVehicle(const VehicleProperties& vehicle) const override;

private:
    friend class PlayerDataSaveType;

    // The equipped vehicle, or InvalidOperationError naming `operation`.
    const VehicleProperties& requireEquippedVehicle(const char* operation) const;
};

}  // namespace gr
