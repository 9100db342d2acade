/*
 * Holds the operations that change or query the player's record. A change is stored first and
 * OnChanged raised last, so listeners see the finished state. The plain setters raise it without
 * comparing values, while EquipRocket and TryUpdateLevelStars return early when there is nothing
 * to store. Rocket slot arrays are made on first use, either by EquipRocket or by
 * GetCurrentVehicleRocketsRaw.
 */
#include "progress/PlayerData.h"

#include <algorithm>
#include <string>

#include "foundation/Errors.h"
#include "level/Level.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

void PlayerData::setRatedGame(bool value) {
    ratedGame = value;
    OnChanged.invoke();
}

void PlayerData::setLevelReached(std::int32_t value) {
    levelReached = value;
    OnChanged.invoke();
}

void PlayerData::setCoins(std::int32_t value) {
    coins = value;
    OnChanged.invoke();
}

void PlayerData::setEquippedVehicle(const VehicleProperties* vehicle) {
    equippedVehicle = vehicle;
    OnChanged.invoke();
}

void PlayerData::AddVehicle(const VehicleProperties& vehicleProperties) {
    vehicles.push_back(&vehicleProperties);
    equippedVehicle = &vehicleProperties;
    OnChanged.invoke();
}

void PlayerData::SetTutorialStepCompleted(const TutorialStep& item) {
    completedTutorialSteps.push_back(&item);
    OnChanged.invoke();
}

bool PlayerData::IsTutorialCompleted(const TutorialStep& item) const {
    // Compares addresses, so it finds only the very record that was added, not another with equal
    // contents.
    return std::find(completedTutorialSteps.begin(), completedTutorialSteps.end(), &item) !=
           completedTutorialSteps.end();
}

const VehicleProperties& PlayerData::requireEquippedVehicle(const char* operation) const {
    if (equippedVehicle == nullptr)
        throw InvalidOperationError(std::string(operation) + " needs an equipped vehicle, and none is equipped");
    return *equippedVehicle;
}

bool PlayerData::EquipRocket(const RocketProperties* rocket, int slot) {
    const VehicleProperties& vehicle = requireEquippedVehicle("EquipRocket");
    const auto existing = EquippedRockets.find(&vehicle);
    // Checked before the slot array is made, so a bad slot leaves the record as it was.
    const std::size_t size =
        existing != EquippedRockets.end() ? existing->second.size() : vehicle.rocketLocations.size();
    if (slot < 0 || static_cast<std::size_t>(slot) >= size)
        throw ArgumentOutOfRangeError("rocket slot " + std::to_string(slot) + " is outside the " +
                                          std::to_string(size) + " slots of vehicle \"" + vehicle.name + "\"",
                                      "slot");
    RocketSlots& slots = existing != EquippedRockets.end()
                             ? existing->second
                             : EquippedRockets.emplace(&vehicle, RocketSlots(size)).first->second;
    const auto index = static_cast<std::size_t>(slot);
    if (slots[index] == rocket) return false;
    slots[index] = rocket;
    OnChanged.invoke();
    return true;
}

const PlayerData::RocketSlots& PlayerData::GetCurrentVehicleRocketsRaw() {
    const VehicleProperties& vehicle = requireEquippedVehicle("GetCurrentVehicleRocketsRaw");
    // try_emplace leaves an existing array untouched; the empty one passed in is used only for a
    // vehicle without an entry.
    const auto [it, made] = EquippedRockets.try_emplace(&vehicle, RocketSlots(vehicle.rocketLocations.size()));
    return it->second;
}

std::vector<const RocketProperties*> PlayerData::GetCurrentVehicleRockets() const {
    std::vector<const RocketProperties*> fitted;
    const auto it = EquippedRockets.find(equippedVehicle);
    if (equippedVehicle == nullptr || it == EquippedRockets.end()) return fitted;
    // Slots of null, A, null, B come back as A, B, so an index in the result is not a slot number.
    std::copy_if(it->second.begin(), it->second.end(), std::back_inserter(fitted),
                 [](const RocketProperties* rocket) { return rocket != nullptr; });
    return fitted;
}

void PlayerData::TryUpdateLevelStars(const Level& level, std::int32_t stars) {
    const auto it = LevelStars.find(level.index);
    // With 2 stored, another 2 or less stops here and 3 replaces it. The separate test for a
    // missing entry lets a first result of 0 be stored, which GetLevelStars then tells apart from
    // a level never completed.
    if (it != LevelStars.end() && it->second >= stars) return;
    LevelStars[level.index] = stars;
    OnChanged.invoke();
}

std::optional<std::int32_t> PlayerData::GetLevelStars(const Level& level) const {
    const auto it = LevelStars.find(level.index);
    if (it == LevelStars.end()) return std::nullopt;
    return it->second;
}

bool PlayerData::OwnsVehicle(const VehicleProperties& vehicle) const {
    return std::find(vehicles.begin(), vehicles.end(), &vehicle) != vehicles.end();
}

}  // namespace gr
