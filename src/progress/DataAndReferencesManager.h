#pragma once
// The owner of the player's progress and of the references every scene
// reads: the live player record, the game database and the player's vehicle
// in the running level.
//
// Before the first scene loads, loadAtStartup reads the player record from
// the save store (or starts a fresh one) and saves it in full on every
// OnChanged, at once. The component itself is a persistent singleton placed
// in the game's scenes: the first one lives for the whole run; each one,
// including a later scene's copy before it removes itself, republishes the
// database and makes sure the player has a vehicle with rockets. The
// manager also names the settings keys (SettingsKeys) and is the one entry
// for coin changes. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Singleton.h"
#include "platform/save/ISaveStore.h"
#include "progress/PlayerData.h"
#include "progress/SettingsKeys.h"

namespace gr {

class Content;
class Database;
class Vehicle;

class DataAndReferencesManager : public PersistentSingleton<DataAndReferencesManager>, public SettingsKeys {
public:
    // The one live player record; replaced by ResetData, so read it through
    // this pointer rather than keeping a copy of it.
    static inline std::shared_ptr<PlayerData> playerData;
    // The game database.
    static inline const Database* database = nullptr;
    // The player's vehicle in the running level, set by the level; reads as
    // absent outside a level and once the vehicle is destroyed.
    static inline Ref<Vehicle> player;
    // Raised by AddCoins with the new balance.
    static inline Event<std::int32_t> OnCoinsCountUpdate;

    // Where the player record and the settings are kept.
    static inline std::shared_ptr<ISaveStore> store;
    // The loaded content that saved references are resolved against.
    static inline std::shared_ptr<const Content> content;
    // The screen's words for a run whose progress is not kept (the save
    // cannot be written; the warnings name the path and the cause); set by
    // loadAtStartup, taken by the home screen, which shows it once.
    static inline std::optional<std::string> saveNotice;

    // Runs once per application start, before the first scene: publishes
    // `content` (and its database) and `saveStore`, registers the progress
    // save types, then, unless a record is already live, loads the one
    // stored under `key` or starts a fresh one, and subscribes the save to
    // its OnChanged. A stored record that cannot be read is kept aside
    // under "playerData.corrupt-<UTC time>" in the same store, reported on
    // `warnings`, and replaced by a fresh, saved record. A store that cannot
    // keep what is written sets saveNotice.
    static void loadAtStartup(std::shared_ptr<const Content> loadedContent, std::shared_ptr<ISaveStore> saveStore,
                              const SaveWarningSink& warnings = warnOnStderr);

    // Writes the whole player record under `key`, replacing the previous
    // value. Store failures are not caught (the save that follows each
    // change of the record catches them, warns and goes on).
    static void SavePlayerData();
    // Adds `coins` (may be negative; no balance check, the shops check
    // first) to the balance, which saves, then raises OnCoinsCountUpdate
    // with the new balance. The balance stops at the limits of int.
    static void AddCoins(std::int32_t coins);
    // Replaces the player record with a fresh one, subscribes the save to
    // it and saves it. Settings are not touched. The fresh record has no
    // vehicle until EnsureVehicleWithRockets runs again.
    static void ResetData();
    // Makes sure the player owns and has equipped a vehicle with rockets: with
    // no equipped vehicle, adds the database's first vehicle; if the equipped
    // vehicle has no rocket fitted, fits the database's first rocket on every
    // mount. Each change saves. Throws InvalidOperationError when the
    // database lists no vehicle or no rocket.
    static void EnsureVehicleWithRockets();

    // Forgets the record, the store, the content and the database, for a
    // clean shut-down and between tests. The player record is not saved.
    static void unload();

protected:
    // The singleton's own creation, then publishes the database of the
    // content loaded at start-up and runs EnsureVehicleWithRockets.
    void Awake() override;
    // Runs the game at the screen's refresh rate.
    void Start() override;

private:
    static void subscribeSave();
    // The save after a change of the record, during play: a store that
    // fails (a full disk, a folder made read-only) is reported once and
    // tried again at the next change, instead of stopping the game.
    static void saveAfterChange();

    static inline Subscription saveOnChange_;
    // Where loadAtStartup was told to report, for the saves during play.
    static inline SaveWarningSink warnings_;
    // The last save during play failed.
    static inline bool saveFailing_ = false;
};

GR_COMPONENT(DataAndReferencesManager, "DataAndReferencesManager");

}  // namespace gr
