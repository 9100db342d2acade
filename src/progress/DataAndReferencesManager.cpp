/*
 * Holds the player record, save store and content as static state, so they outlast any scene's
 * component. loadAtStartup must run before the first Awake, because the vehicle guarantee throws
 * without a record. From then on a change to the record raises OnChanged, which writes the whole
 * record through saveAfterChange. That path catches store failures, while direct calls to
 * SavePlayerData let them through.
 */
#include "progress/DataAndReferencesManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <string>

#include "content/Content.h"
#include "foundation/Errors.h"
#include "level/Database.h"
#include "platform/app/Application.h"
#include "platform/save/SaveErrors.h"
#include "progress/PlayerDataSaveType.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

// "20240131T235959Z"
std::string utcStamp() {
    // The stamp counts whole seconds, so two can be equal; keepUnreadableRecordAside numbers its
    // keys for that case.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Copies the unreadable record to a key of its own, so that saving a fresh
// record never destroys what the player had. Returns that key.
std::string keepUnreadableRecordAside(ISaveStore& store, std::string_view key) {
    const std::string base = std::string(key) + ".corrupt-" + utcStamp();
    std::string aside = base;
    // Looks for a free key so that an earlier copy is not overwritten: the second within one
    // second ends in "-2", the third in "-3".
    for (int n = 2; store.keyExists(aside); ++n) aside = base + "-" + std::to_string(n);
    store.writeRaw(aside, *store.readRaw(key));
    return aside;
}

// Turns a call made before loadAtStartup or after unload into a clear error instead of a null
// dereference.
ISaveStore& requireStore() {
    if (!DataAndReferencesManager::store)
        throw InvalidOperationError("the player record cannot be saved: the start-up load has not run");
    return *DataAndReferencesManager::store;
}

PlayerData& requirePlayerData() {
    if (!DataAndReferencesManager::playerData)
        throw InvalidOperationError("there is no player record: the start-up load has not run");
    return *DataAndReferencesManager::playerData;
}

}  // namespace

void DataAndReferencesManager::loadAtStartup(std::shared_ptr<const Content> loadedContent,
                                             std::shared_ptr<ISaveStore> saveStore, const SaveWarningSink& warnings) {
    // Both arguments are checked before any static member changes, so a refused call leaves the
    // earlier state whole.
    if (!loadedContent) throw ArgumentNullError("the start-up load needs the loaded content", "loadedContent");
    if (!saveStore) throw ArgumentNullError("the start-up load needs a save store", "saveStore");
    content = std::move(loadedContent);
    // Points into content, whose shared ownership keeps the database alive.
    database = &content->database();
    store = std::move(saveStore);
    warnings_ = warnings ? warnings : SaveWarningSink(warnOnStderr);
    saveFailing_ = false;
    // The full reason, with the path, went to the warnings; the screen keeps it short.
    if (store->writeProblem())
        saveNotice =
            "Your save cannot be written, so nothing you earn in this run is kept. Make it writable or "
            "start the game with --data-dir.";
    // Must precede tryLoad, since the stored record is read through the save types registered
    // here.
    registerProgressSaveTypes(*store, content, warnings);

    // A live record wins over the stored one: it is not reloaded, only hooked up to saving again.
    if (playerData) {
        subscribeSave();
        return;
    }
    std::optional<PlayerData> loaded;
    // Tells a first start, where nothing is stored and no warning is due, from a record that
    // exists but cannot be read.
    const bool stored = store->keyExists(key);
    if (stored) loaded = store->tryLoad<PlayerData>(key);  // the store reports why it cannot
    playerData = std::make_shared<PlayerData>(loaded ? std::move(*loaded) : PlayerData());
    subscribeSave();
    if (stored && !loaded) {
        const std::string aside = keepUnreadableRecordAside(*store, key);
        warnings(store->location() + ": the saved player record cannot be read; kept it as \"" + aside +
                 "\" and started with a fresh one");
        SavePlayerData();  // so the next start does not find the damage again
    }
}

// The subscription belongs to one record object, so it has to be made again whenever playerData is
// replaced, or changes to the new record would go unsaved.
void DataAndReferencesManager::subscribeSave() {
    saveOnChange_ = requirePlayerData().OnChanged.subscribe([] { saveAfterChange(); });
}

// saveFailing_ limits the reports to the turning points: two failed saves followed by a good one
// give one warning for the failure and one for the recovery. Exceptions other than SaveStoreError
// pass through.
void DataAndReferencesManager::saveAfterChange() {
    try {
        SavePlayerData();
    } catch (const SaveStoreError& e) {
        if (!saveFailing_) {
            warnings_(std::string(e.what()) + "; the game goes on and tries again at the next change");
            saveNotice =
                "Your progress could not be saved (is the disk full?). The game keeps trying; free some space "
                "to keep what you earn.";
        }
        saveFailing_ = true;
        return;
    }
    if (saveFailing_) warnings_(requireStore().location() + ": saving works again; your progress is kept");
    saveFailing_ = false;
}

void DataAndReferencesManager::SavePlayerData() { requireStore().save(key, requirePlayerData()); }

void DataAndReferencesManager::AddCoins(std::int32_t coins) {
    PlayerData& data = requirePlayerData();
    // Added in 64 bits because the 32-bit sum could overflow: 2147483600 + 100 is held at
    // 2147483647.
    const std::int64_t sum = std::int64_t{data.Coins()} + coins;
    const auto balance = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    data.setCoins(balance);
    OnCoinsCountUpdate.invoke(balance);
}

void DataAndReferencesManager::ResetData() {
    playerData = std::make_shared<PlayerData>();
    subscribeSave();
    SavePlayerData();
}

// Can be called again at no cost: a player with a vehicle and at least one rocket fitted is left
// unchanged, even if other mounts are empty.
void DataAndReferencesManager::EnsureVehicleWithRockets() {
    PlayerData& data = requirePlayerData();
    if (database == nullptr) throw InvalidOperationError("the vehicle guarantee needs the game database");
    if (data.EquippedVehicle() == nullptr) {
        if (database->vehicles.empty() || database->vehicles.front() == nullptr)
            throw InvalidOperationError("the game database lists no vehicle to give the player");
        data.AddVehicle(*database->vehicles.front());
    }
    if (!data.GetCurrentVehicleRockets().empty()) return;
    // A slot array keeps the length it was made with; fit only the mounts it has.
    const std::size_t mounts =
        std::min(data.EquippedVehicle()->rocketLocations.size(), data.GetCurrentVehicleRocketsRaw().size());
    if (mounts == 0) return;
    if (database->rockets.empty() || database->rockets.front() == nullptr)
        throw InvalidOperationError("the game database lists no rocket to fit on the player's vehicle");
    for (std::size_t slot = 0; slot < mounts; ++slot)
        data.EquipRocket(database->rockets.front(), static_cast<int>(slot));
}

void DataAndReferencesManager::Awake() {
    PersistentSingleton::Awake();
    // Without content the pointer stays as it was, and the call below throws if it is null.
    if (content) database = &content->database();
    EnsureVehicleWithRockets();
}

void DataAndReferencesManager::Start() { Application::setTargetFrameRate(Application::screenRefreshRate()); }

// The save is unhooked before the record goes, and the database pointer is cleared before the
// content it points into is released. Afterwards loadAtStartup has to run again before anything is
// saved.
void DataAndReferencesManager::unload() {
    saveOnChange_.reset();
    playerData.reset();
    database = nullptr;
    store.reset();
    content.reset();
    saveNotice.reset();
    warnings_ = nullptr;
    saveFailing_ = false;
}

}  // namespace gr
