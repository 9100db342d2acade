#include "progress/PlayerDataSaveType.h"

#include <charconv>
#include <functional>
#include <string>
#include <utility>

#include "content/Content.h"
#include "foundation/Errors.h"
#include "platform/save/BuiltInSaveTypes.h"
#include "platform/save/SaveErrors.h"
#include "progress/TutorialStep.h"
#include "progress/VehiclePropertiesSaveType.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

[[noreturn]] void unreadable(const std::string& where, const std::string& what) {
    throw SaveValueError(where + ": " + what);
}

// Decodes one member with a built-in save type, naming the member when it fails.
template <typename Type>
auto decodeMember(const json& value, const std::string& where) {
    try {
        return Type().read(value);
    } catch (const std::exception& e) {
        unreadable(where, e.what());
    }
}

template <typename Record>
ordered_json names(const std::vector<const Record*>& records) {
    ordered_json out = ordered_json::array();
    for (const Record* record : records) out.push_back(record != nullptr ? ordered_json(record->name) : ordered_json());
    return out;
}

// Turns stored asset names back into the content's records, warning about
// names the content no longer has.
class ReferenceReader {
public:
    explicit ReferenceReader(const SaveWarningSink& warnings) : warnings_(warnings) {}

    template <typename Record>
    using Finder = std::function<const Record*(std::string_view name)>;

    // The record named by `value` (a string), or null when there is none by
    // that name, after a warning that it was dropped.
    template <typename Record>
    const Record* reference(const json& value, const std::string& where, const Finder<Record>& find) const {
        if (!value.is_string()) unreadable(where, std::string("expected an asset name, found ") + value.type_name());
        return lookUp(value.get_ref<const std::string&>(), where, find);
    }

    template <typename Record>
    const Record* lookUp(const std::string& name, const std::string& where, const Finder<Record>& find) const {
        const Record* record = find(name);
        if (record == nullptr)
            warn(where + ": the content has no " + std::string(Record::KIND) + " \"" + name +
                 "\" any more; dropped it");
        return record;
    }

    // The records named in `value` (an array of names), in order, leaving out the ones not found.
    template <typename Record>
    std::vector<const Record*> list(const json& value, const std::string& where, const Finder<Record>& find) const {
        if (!value.is_array())
            unreadable(where, std::string("expected an array of asset names, found ") + value.type_name());
        std::vector<const Record*> out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (const Record* record = reference(value[i], where + "[" + std::to_string(i) + "]", find))
                out.push_back(record);
        }
        return out;
    }

    void warn(const std::string& message) const { warnings_("saved player record: " + message); }

private:
    const SaveWarningSink& warnings_;
};

std::int32_t levelNumber(const std::string& text, const std::string& where) {
    std::int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (text.empty() || ec != std::errc() || ptr != end) unreadable(where, "\"" + text + "\" is not a level number");
    return number;
}

}  // namespace

PlayerDataSaveType::PlayerDataSaveType(std::shared_ptr<const Content> content,
                                       std::shared_ptr<const VehiclePropertiesSaveType> vehicles,
                                       SaveWarningSink warnings)
    : content_(std::move(content)), vehicles_(std::move(vehicles)), warnings_(std::move(warnings)) {
    if (!content_) throw ArgumentNullError("the player record's save type needs the content", "content");
    if (!vehicles_) throw ArgumentNullError("the player record's save type needs the vehicle save type", "vehicles");
    if (!warnings_) warnings_ = warnOnStderr;
    Instance = this;
}

PlayerDataSaveType::~PlayerDataSaveType() {
    if (Instance == this) Instance = nullptr;
}

nlohmann::json PlayerDataSaveType::write(const PlayerData& value) const { return json(writeOrdered(value)); }

nlohmann::ordered_json PlayerDataSaveType::writeOrdered(const PlayerData& value) const {
    ordered_json rockets = ordered_json::object();
    // By asset name, so the same record always saves as the same text.
    std::map<std::string, const PlayerData::RocketSlots*> byName;
    for (const auto& [vehicle, slots] : value.EquippedRockets) {
        if (vehicle != nullptr) byName.emplace(vehicle->name, &slots);
    }
    for (const auto& [name, slots] : byName) rockets[name] = names(*slots);
    ordered_json stars = ordered_json::object();
    for (const auto& [level, count] : value.LevelStars) stars[std::to_string(level)] = count;

    ordered_json out = ordered_json::object();
    out["ratedGame"] = value.ratedGame;
    out["nickname"] = value.nickname;
    out["levelReached"] = value.levelReached;
    out["coins"] = value.coins;
    out["completedTutorialSteps"] = names(value.completedTutorialSteps);
    out["vehicles"] = names(value.vehicles);
    out["equippedVehicle"] = ordered_json(vehicles_->write(value.equippedVehicle));
    out["EquippedRockets"] = std::move(rockets);
    out["LevelStars"] = std::move(stars);
    return out;
}

PlayerData PlayerDataSaveType::read(const nlohmann::json& stored) const {
    if (!stored.is_object())
        throw SaveValueError(std::string("the player record must be a JSON object, found ") + stored.type_name());
    const ReferenceReader refs(warnings_);
    const ReferenceReader::Finder<VehicleProperties> findVehicle = [this](std::string_view name) {
        return vehicles_->find(name);
    };
    const ReferenceReader::Finder<RocketProperties> findRocket = [this](std::string_view name) {
        return content_->find<RocketProperties>(name);
    };
    const ReferenceReader::Finder<TutorialStep> findStep = [this](std::string_view name) {
        return content_->find<TutorialStep>(name);
    };
    // The member's value, or null when the record does not have it.
    const auto member = [&stored](const char* name) -> const json* {
        const auto it = stored.find(name);
        return it != stored.end() ? &*it : nullptr;
    };

    PlayerData data;
    if (const json* v = member("ratedGame")) data.ratedGame = decodeMember<BoolSaveType>(*v, "ratedGame");
    if (const json* v = member("nickname"); v != nullptr && !v->is_null())
        data.nickname = decodeMember<StringSaveType>(*v, "nickname");
    if (const json* v = member("levelReached")) data.levelReached = decodeMember<IntSaveType>(*v, "levelReached");
    if (const json* v = member("coins")) data.coins = decodeMember<IntSaveType>(*v, "coins");
    if (const json* v = member("completedTutorialSteps"))
        data.completedTutorialSteps = refs.list(*v, "completedTutorialSteps", findStep);
    if (const json* v = member("vehicles")) data.vehicles = refs.list(*v, "vehicles", findVehicle);
    if (const json* v = member("equippedVehicle"); v != nullptr && !v->is_null()) {
        data.equippedVehicle = refs.reference(*v, "equippedVehicle", findVehicle);
        if (data.equippedVehicle == nullptr) {
            data.equippedVehicle = data.vehicles.empty() ? nullptr : data.vehicles.front();
            refs.warn(data.equippedVehicle != nullptr
                          ? "equippedVehicle: equipping \"" + data.equippedVehicle->name + "\" instead"
                          : std::string("equippedVehicle: no owned vehicle is left to equip instead"));
        }
    }
    if (const json* v = member("EquippedRockets")) {
        if (!v->is_object()) unreadable("EquippedRockets", std::string("expected an object, found ") + v->type_name());
        for (const auto& [vehicleName, stored] : v->items()) {
            const std::string where = "EquippedRockets." + vehicleName;
            if (!stored.is_array())
                unreadable(where, std::string("expected an array of rocket slots, found ") + stored.type_name());
            PlayerData::RocketSlots slots;
            for (std::size_t i = 0; i < stored.size(); ++i) {
                const json& slot = stored[i];
                slots.push_back(
                    slot.is_null() ? nullptr : refs.reference(slot, where + "[" + std::to_string(i) + "]", findRocket));
            }
            // Checked after the slots, so a damaged entry is reported even for a vehicle that is gone.
            if (const VehicleProperties* vehicle = refs.lookUp(vehicleName, where, findVehicle))
                data.EquippedRockets[vehicle] = std::move(slots);
        }
    }
    if (const json* v = member("LevelStars")) {
        if (!v->is_object()) unreadable("LevelStars", std::string("expected an object, found ") + v->type_name());
        for (const auto& [levelText, stars] : v->items()) {
            const std::string where = "LevelStars." + levelText;
            data.LevelStars[levelNumber(levelText, where)] = decodeMember<IntSaveType>(stars, where);
        }
    }
    return data;
}

void registerProgressSaveTypes(ISaveStore& store, const std::shared_ptr<const Content>& content,
                               const SaveWarningSink& warnings) {
    auto vehicles = std::make_shared<const VehiclePropertiesSaveType>(content);
    store.types().add<const VehicleProperties*>(vehicles);
    store.types().add<PlayerData>(std::make_shared<const PlayerDataSaveType>(content, vehicles, warnings));
}

}  // namespace gr
