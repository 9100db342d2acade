#pragma once
// The single game-wide content and tuning record: every vehicle, rocket and
// level, the scene names, the physics layers, bonus amounts, timings, camera
// thresholds and shared materials. Nothing writes it at run time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "content/RecordValues.h"
#include "foundation/ExtensionMethods.h"
#include "level/ItemUnlockLevel.h"
#include "level/Layers.h"

namespace gr {

class IPlayerInventory;
class Level;
class RocketProperties;
class VehicleProperties;

class Database : public ContentRecord {
public:
    static constexpr std::string_view KIND = "Database";
    std::string_view kind() const override { return KIND; }

    // Google's public test units: they never serve real advertisements, so a
    // build that was not given its own units cannot earn or spend anything.
    static constexpr const char* TEST_REWARDED_AD_UNIT = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* TEST_BANNER_AD_UNIT = "ca-app-pub-3940256099942544/6300978111";

    // All vehicles in shop order; the first is given to a new player.
    std::vector<const VehicleProperties*> vehicles;
    // All rockets in shop order; the first fills the slots of a vehicle with no rocket.
    std::vector<const RocketProperties*> rockets;
    // All levels in play order; entry i has index i + 1.
    std::vector<Level*> levels;
    // Flame sprites of a firing rocket.
    std::vector<AssetRef> rocketFire;
    ItemUnlockLevel ItemUnlockLevels;
    std::string gameScene;
    std::string homeScene;
    std::string settingsScene;
    std::int32_t collectableLayer = 0;
    std::int32_t diamondLayer = 0;
    std::int32_t planetLayer = 0;
    std::int32_t defaultLayer = 0;
    std::int32_t galaxyBoundsLayer = 0;
    std::int32_t vehicleLayer = 0;
    std::int32_t enemyLayer = 0;
    std::int32_t shieldLayer = 0;
    std::int32_t miniMapLayer = 0;
    // Layers that make a spot unfit for a revive.
    LayerMask reviveBlockingMask = 0;
    std::int32_t defaultSpriteLayer = 0;
    std::int32_t coinsForFlip = 10;
    std::int32_t coinsForDestroyedUfo = 100;
    std::int32_t coinsForCollectedDiamonds = 100;
    float distanceOnPickUp = 1.0f;
    float pickUpAnimationTime = 0.5f;
    float distanceJointOffset = 0.03f;
    std::int32_t levelsBeforeItemMetadataReveal = 2;
    float playerDistanceScanInterval = 1.0f;
    float cameraSwitchDistanceTreshold = 10.0f;
    float maximumTargetGroupCameraBoxSize = 10.0f;
    float attractionTurnOffDistanceThreshold = 10.0f;
    // Angular step between the corners of the bounding belt, in degrees.
    float asteroidBeltAngle = 45.0f;
    float ratingForOpeningStore = 3.0f;
    std::int32_t hoursBetweenRatePopUp = 24;
    std::string ratePopUpDateKey = "RateUsPopUp";
    // The game's page, opened by a high rating in the rate prompt.
    std::string gamePageAddress = "market://details?id=com.gravityrover.game";
    float musicVolumeOnWin = 0.4f;
    AssetRef glowableMaterial;
    AssetRef boundingRendererMaterial;
    AssetRef miniMapBoundingLineMaterial;
    AssetRef defaultMaterial;
    AssetRef blackholeShader;
    std::string rewardedAdUnitID = TEST_REWARDED_AD_UNIT;
    std::string bannerAdUnitID = TEST_BANNER_AD_UNIT;
    CameraBlend interruptBlend{BlendStyle::Cut, 1.0f, {}};
    CameraBlend diamondsShowtimeBlend{BlendStyle::EaseInOut, 1.0f, {}};
    CameraBlend defaultBlend{BlendStyle::EaseInOut, 2.0f, {}};
    // Spaceship template used by the training arena.
    AssetRef enemy;
    // Which layers collide: bit j of entry i is set when layers i and j do.
    // Symmetric; nothing collides until the content says so.
    std::array<LayerMask, Layers::COUNT> layerCollisionMatrix{};

    // Whether layers a and b collide; false for numbers outside 0..31.
    bool LayersCollide(int a, int b) const;

    // Some vehicle the player does not own costs at most the player's coins
    // and unlocks strictly below the reached level.
    bool CanBuyAnyVehicle(const IPlayerInventory& player) const;
    // Some rocket costs at most the player's coins, strictly more than the
    // dearest rocket fitted to the current vehicle, and unlocks strictly below
    // the reached level. With no rocket fitted every such rocket is better.
    bool CanBuyAnyBetterRocket(const IPlayerInventory& player) const;

private:
    bool unlockedBefore(const std::string& itemName, std::int32_t levelReached) const;
};

}  // namespace gr
