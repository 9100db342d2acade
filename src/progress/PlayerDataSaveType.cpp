/*
 * Converts the player's record to JSON and back, with pointers to content records stored as asset
 * names. Writing produces the members in a fixed order. Reading refuses a value that is not an
 * object, but below that level it limits the damage: an unreadable member keeps its default, and a
 * broken or unknown entry inside a member is dropped or emptied with a warning. Both rest on
 * SaveValueError, which the helpers throw and the reading code catches per member or per entry.
 * Registration shares one vehicle save type between bare vehicle references and this record.
 */
#include "progress/PlayerDataSaveType.h"

#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "foundation/Errors.h"
#include "foundation/PrintableText.h"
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

// Throws the one error type that the handlers in read catch, so a call gives up a single member or
// entry and not the whole record.
[[noreturn]] void unreadable(const std::string& where, const std::string& what) {
    throw SaveValueError(where + ": " + what);
}

// Decodes one member with a built-in save type, naming the member when it fails.
template <typename Type>
auto decodeMember(const json& value, const std::string& where) {
    try {
        return Type().read(value);
    } catch (const std::exception& e) {
        // Turns whatever the built-in type threw into a SaveValueError; another exception type
        // would pass through the handler in read and end the load.
        unreadable(where, e.what());
    }
}

template <typename Record>
ordered_json names(const std::vector<const Record*>& records) {
    // Starts as an explicit array because a default JSON value is null, and an empty list must be
    // saved as [] for list to accept it again.
    ordered_json out = ordered_json::array();
    // A null pointer becomes a JSON null, so rocket slots keep their positions: an empty slot
    // followed by A is saved as [null, "A"].
    for (const Record* record : records) out.push_back(record != nullptr ? ordered_json(record->name) : ordered_json());
    return out;
}

// Turns stored asset names back into the content's records, warning about
// names the content no longer has.
class ReferenceReader {
public:
    explicit ReferenceReader(const SaveWarningSink& warnings) : warnings_(warnings) {}

    // The lookup is passed in because vehicles are found through their save type, while rockets
    // and tutorial steps come straight from the content.
    template <typename Record>
    using Finder = std::function<const Record*(std::string_view name)>;

    // The record named by `value` (a string), or null when there is none by
    // that name, after a warning that it was dropped.
    template <typename Record>
    const Record* reference(const json& value, const std::string& where, const Finder<Record>& find) const {
        // A value of the wrong type throws, whereas an unknown name only warns and returns null.
        if (!value.is_string()) unreadable(where, std::string("expected an asset name, found ") + value.type_name());
        return lookUp(value.get_ref<const std::string&>(), where, find);
    }

    // Split from reference for names that are already plain strings, such as the object keys of
    // EquippedRockets.
    template <typename Record>
    const Record* lookUp(const std::string& name, const std::string& where, const Finder<Record>& find) const {
        const Record* record = find(name);
        if (record == nullptr)
            warn(where + ": the content has no " + std::string(Record::KIND) + " \"" + name +
                 "\" any more; dropped it");
        return record;
    }

    // The records named in `value` (an array of names), in order, leaving
    // out the ones not found and, with a warning, entries that are not names.
    template <typename Record>
    std::vector<const Record*> list(const json& value, const std::string& where, const Finder<Record>& find) const {
        if (!value.is_array())
            unreadable(where, std::string("expected an array of asset names, found ") + value.type_name());
        // Dropped entries close up, so later ones move forward. That suits owned vehicles and
        // completed steps but not rocket slots, which read handles by itself.
        std::vector<const Record*> out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Tested before reference is called, since reference would throw here and lose the
            // whole list for one bad entry.
            if (!value[i].is_string()) {
                dropped(at, std::string("expected an asset name, found ") + value[i].type_name());
            } else if (const Record* record = reference(value[i], at, find)) {
                out.push_back(record);
            }
        }
        return out;
    }

    // A part of a member that cannot be read and is left out.
    void dropped(const std::string& where, const std::string& why) const { warn(where + ": " + why + "; dropped it"); }

    // The message may quote names from the saved record, so the complete text goes through
    // printableText.
    void warn(const std::string& message) const { warnings_(printableText("saved player record: " + message)); }

private:
    // Held by reference, so a reader must not outlive the sink; read keeps its reader local and
    // passes its own member.
    const SaveWarningSink& warnings_;
};

std::int32_t levelNumber(const std::string& text, const std::string& where) {
    std::int32_t number = 0;
    const char* end = text.data() + text.size();
    // The parse has to consume the whole text: "12" gives 12, while "12a", "+3" and a number too
    // large for 32 bits are refused. Leading zeros are accepted, so "07" and "7" name the same
    // level.
    const auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (text.empty() || ec != std::errc() || ptr != end) unreadable(where, "\"" + text + "\" is not a level number");
    return number;
}

}  // namespace

PlayerDataSaveType::PlayerDataSaveType(std::shared_ptr<const Content> content,
                                       std::shared_ptr<const VehiclePropertiesSaveType> vehicles,
                                       SaveWarningSink warnings)
    : content_(std::move(content)), vehicles_(std::move(vehicles)), warnings_(std::move(warnings)) {
    // Tests the members, because the parameters have already been moved from.
    if (!content_) throw ArgumentNullError("the player record's save type needs the content", "content");
    if (!vehicles_) throw ArgumentNullError("the player record's save type needs the vehicle save type", "vehicles");
    // An empty sink is replaced, so later code can call warnings_ without testing it.
    if (!warnings_) warnings_ = warnOnStderr;
    Instance = this;
}

PlayerDataSaveType::~PlayerDataSaveType() {
    // A later instance may have taken over Instance; destroying an older one must not clear it.
    if (Instance == this) Instance = nullptr;
}

// The plain json type sorts its keys, so the member order survives only in the result of
// writeOrdered.
nlohmann::json PlayerDataSaveType::write(const PlayerData& value) const { return json(writeOrdered(value)); }

nlohmann::ordered_json PlayerDataSaveType::writeOrdered(const PlayerData& value) const {
    ordered_json rockets = ordered_json::object();
    // By asset name, so the same record always saves as the same text.
    std::map<std::string, const PlayerData::RocketSlots*> byName;
    // The source map is ordered by address, which can differ from run to run. An entry under a
    // null vehicle has no name to be saved by and is skipped.
    for (const auto& [vehicle, slots] : value.EquippedRockets) {
        if (vehicle != nullptr) byName.emplace(vehicle->name, &slots);
    }
    for (const auto& [name, slots] : byName) rockets[name] = names(*slots);
    ordered_json stars = ordered_json::object();
    // JSON keys are text, but the entries are added in numeric order, so "2" comes before "10".
    for (const auto& [level, count] : value.LevelStars) stars[std::to_string(level)] = count;

    // An ordered object keeps insertion order, so the sequence of these assignments is the order
    // in the saved text.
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

    // A member that is missing or cannot be read keeps its default; the
    // others load as usual, and one warning names every such member.
    std::vector<std::string> problems;
    // Each apply function decodes before it assigns to the record, so a SaveValueError leaves the
    // default in place. Other exceptions are not caught here.
    const auto take = [&stored, &problems](const char* name, const auto& apply) {
        const auto it = stored.find(name);
        if (it == stored.end()) {
            problems.push_back(std::string(name) + ": missing");
            return;
        }
        try {
            apply(*it);
        } catch (const SaveValueError& e) {
            problems.emplace_back(e.what());
        }
    };

    PlayerData data;
    take("ratedGame", [&](const json& v) { data.ratedGame = decodeMember<BoolSaveType>(v, "ratedGame"); });
    take("nickname", [&](const json& v) {
        // A null nickname counts as unset and is not reported as a problem.
        if (!v.is_null()) data.nickname = decodeMember<StringSaveType>(v, "nickname");
    });
    take("levelReached", [&](const json& v) { data.levelReached = decodeMember<IntSaveType>(v, "levelReached"); });
    take("coins", [&](const json& v) { data.coins = decodeMember<IntSaveType>(v, "coins"); });
    take("completedTutorialSteps",
         [&](const json& v) { data.completedTutorialSteps = refs.list(v, "completedTutorialSteps", findStep); });
    // Has to be read before equippedVehicle, which falls back on this list.
    take("vehicles", [&](const json& v) { data.vehicles = refs.list(v, "vehicles", findVehicle); });
    take("equippedVehicle", [&](const json& v) {
        // A stored null means that nothing was equipped, so no substitute is chosen.
        if (v.is_null()) return;
        data.equippedVehicle = refs.reference(v, "equippedVehicle", findVehicle);
        // Reached when the stored name is no longer in the content. With vehicles A and B owned
        // and C stored, A is equipped. A value that is not a string has already thrown and leaves
        // nothing equipped.
        if (data.equippedVehicle == nullptr) {
            data.equippedVehicle = data.vehicles.empty() ? nullptr : data.vehicles.front();
            refs.warn(data.equippedVehicle != nullptr
                          ? "equippedVehicle: equipping \"" + data.equippedVehicle->name + "\" instead"
                          : std::string("equippedVehicle: no owned vehicle is left to equip instead"));
        }
    });
    take("EquippedRockets", [&](const json& v) {
        if (!v.is_object()) unreadable("EquippedRockets", std::string("expected an object, found ") + v.type_name());
        // Collected in a local map and moved into the record only at the end, so a failure on the
        // way leaves the default.
        std::map<const VehicleProperties*, PlayerData::RocketSlots> rockets;
        for (const auto& [vehicleName, entry] : v.items()) {
            const std::string where = "EquippedRockets." + vehicleName;
            if (!entry.is_array()) {
                refs.dropped(where, std::string("expected an array of rocket slots, found ") + entry.type_name());
                continue;
            }
            PlayerData::RocketSlots slots;
            // Every stored element yields exactly one slot, because the position is the mount:
            // ["A", 5, "B"] becomes A, empty, B. The saved length is kept, and EquipRocket later
            // checks slot numbers against it.
            for (std::size_t i = 0; i < entry.size(); ++i) {
                const json& slot = entry[i];
                const std::string at = where + "[" + std::to_string(i) + "]";
                if (!slot.is_null() && !slot.is_string()) {
                    refs.warn(at + ": expected a rocket name, found " + slot.type_name() + "; left the slot empty");
                    slots.push_back(nullptr);
                    continue;
                }
                // An unknown rocket name also leaves its slot empty, after the warning from
                // lookUp.
                slots.push_back(slot.is_null() ? nullptr : refs.reference(slot, at, findRocket));
            }
            // Checked after the slots, so a damaged entry is reported even for a vehicle that is gone.
            if (const VehicleProperties* vehicle = refs.lookUp(vehicleName, where, findVehicle))
                rockets[vehicle] = std::move(slots);
        }
        data.EquippedRockets = std::move(rockets);
    });
    take("LevelStars", [&](const json& v) {
        if (!v.is_object()) unreadable("LevelStars", std::string("expected an object, found ") + v.type_name());
        std::map<std::int32_t, std::int32_t> stars;
        for (const auto& [levelText, count] : v.items()) {
            const std::string where = "LevelStars." + levelText;
            // Caught for each entry, so {"1": 3, "x": 2} keeps level 1 and drops only "x".
            try {
                // The right side of an assignment is evaluated first, so a count that cannot be
                // read throws before the map gains an entry. Otherwise a 0 would remain and make
                // the level look completed.
                stars[levelNumber(levelText, where)] = decodeMember<IntSaveType>(count, where);
            } catch (const SaveValueError& e) {
                refs.warn(std::string(e.what()) + "; dropped it");
            }
        }
        data.LevelStars = std::move(stars);
    });
    if (!problems.empty()) {
        std::string named;
        // Joins all problems into one warning; two missing members read "nickname: missing; coins:
        // missing" before the closing words.
        for (const std::string& problem : problems) named += (named.empty() ? "" : "; ") + problem;
        refs.warn(named +
                  (problems.size() == 1 ? "; that member starts from its default"
                                        : "; those members start from their defaults") +
                  " and the rest of the record is kept");
    }
    return data;
}

void registerProgressSaveTypes(ISaveStore& store, const std::shared_ptr<const Content>& content,
                               const SaveWarningSink& warnings) {
    // Made first, since the player's save type refuses to be built without it. Using the same
    // instance for both makes vehicle names resolve alike in either place.
    auto vehicles = std::make_shared<const VehiclePropertiesSaveType>(content);
    store.types().add<const VehicleProperties*>(vehicles);
    store.types().add<PlayerData>(std::make_shared<const PlayerDataSaveType>(content, vehicles, warnings));
}

}  // namespace gr
