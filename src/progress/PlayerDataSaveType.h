#pragma once
// How the player record is kept in the save store: one JSON object of its
// nine members, in their declared order, each under the field's own name:
//
//   {"ratedGame":false,"nickname":"","levelReached":3,"coins":120,
//    "completedTutorialSteps":["gameStart"],"vehicles":["rover"],
//    "equippedVehicle":"rover","EquippedRockets":{"rover":["rocket-small",null]},
//    "LevelStars":{"1":3,"2":1}}
//
// Records are stored by asset name. Reading starts from a fresh record and
// overwrites each member found; other names are skipped. A member that is
// missing or of the wrong shape keeps its default while every good member
// loads, and one warning names each such member. Inside a member, an entry
// that cannot be read (a list element that is not a name, a star count
// that is not a number) is dropped with a warning naming it, and so is a
// name the content no longer has (a rocket slot is emptied, keeping the
// slots in place); a lost equipped vehicle falls back to the first owned
// vehicle left, or to none. Only a record that is not a JSON object at all
// is unreadable (SaveValueError).
#include <memory>

#include "platform/save/ISaveStore.h"
#include "platform/save/SaveType.h"
#include "progress/PlayerData.h"

namespace gr {

class Content;
class VehiclePropertiesSaveType;

class PlayerDataSaveType final : public SaveType<PlayerData> {
public:
    // The adapter the game registered last; null before start-up.
    static inline const PlayerDataSaveType* Instance = nullptr;

    // `vehicles` reads and writes the vehicle references; `warnings` hears
    // about dropped names, one line each.
    PlayerDataSaveType(std::shared_ptr<const Content> content,
                       std::shared_ptr<const VehiclePropertiesSaveType> vehicles, SaveWarningSink warnings);
    ~PlayerDataSaveType() override;
    PlayerDataSaveType(const PlayerDataSaveType&) = delete;
    PlayerDataSaveType& operator=(const PlayerDataSaveType&) = delete;

    std::string_view typeName() const override { return "PlayerData"; }
    nlohmann::json write(const PlayerData& value) const override;
    nlohmann::ordered_json writeOrdered(const PlayerData& value) const override;
    // A record with no OnChanged listeners.
    PlayerData read(const nlohmann::json& stored) const override;

private:
    std::shared_ptr<const Content> content_;
    std::shared_ptr<const VehiclePropertiesSaveType> vehicles_;
    SaveWarningSink warnings_;
};

// Makes the two adapters (player record, vehicle references) over `content`
// and registers them with `store`, replacing earlier ones.
void registerProgressSaveTypes(ISaveStore& store, const std::shared_ptr<const Content>& content,
                               const SaveWarningSink& warnings);

}  // namespace gr
