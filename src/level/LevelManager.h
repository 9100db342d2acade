#pragma once
// The component of the game scene that owns one level run. At creation it
// picks the level, builds it from its record (portals, planets, diamonds,
// coins, power-ups, black holes, asteroids, the bounding belt and the
// minimap markers) and starts the preview; while the level runs it keeps the
// game status, applies the planets' gravity every physics step, and turns
// every kind of ending into one OnLevelEnded.
//
// Most of its state is class-wide, because many parts of the game read it
// without holding a reference: the level, the status, the planets and
// diamonds, the bodies gravity pulls, the per-run counters, the galaxy
// bounds. That state outlives the scene; the instance fields (the scene's
// cameras, marker templates and the two portals) live with it.
//
// The scene sets the instance fields on an inactive object and then
// activates it: the build runs in Awake.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "level/GameStatus.h"
#include "level/Level.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gr {

class Camera;
class CameraController;
class CameraDirector;
class Character;
class CircleCollider2D;
class CollectableProperties;
class Collision2D;
class Database;
class Diamond;
class EdgeCollider2D;
class GameObject;
class IPlayerInventory;
class ObjectTemplate;
class Planet;
class Portal;
class Rigidbody2D;
class SpaceShip;
class SpriteRenderer;
class TemplateLibrary;
class Transform;
class Vehicle;
struct PointerEventData;
class GameUI;
class Shield;
class VehicleController;
class VehicleProperties;
class Wheel;

class LevelManager : public Behaviour {
public:
    using Placement = PositionedScriptableSpacebody;

    // Dwell per previewed object, per unit of galaxy radius, in seconds.
    static constexpr float PREVIEW_DWELL_PER_RADIUS = 0.006f;
    // Galaxies wider than this start their preview on the wide shot.
    static constexpr float PREVIEW_DISTANT_RADIUS = 50.0f;
    // The belt sits this far inside galaxy radius + asteroidBeltExpand.
    static constexpr float BELT_INSET = 1.5f;
    static constexpr const char* NO_PLANETS_MESSAGE = "No planets around?:(";

    // ---- Class-wide state -------------------------------------------------

    // The level being played or about to be loaded.
    static inline Level* level = nullptr;
    // Box around every planet and the world origin, and its half-diagonal.
    static inline Bounds galaxyBounds;
    static inline float galaxyBoundsRadius = 0.0f;
    // The game scene's main camera.
    static inline Ref<Camera> gameSceneCamera;
    // Edge collider of the bounding belt.
    static inline Ref<EdgeCollider2D> boundingCollider;
    // Set from the end of a level until a new level starts or a vehicle is
    // put in play again; while set, later endings are ignored.
    static inline bool levelHasEnded = false;
    static inline std::int32_t LevelCoinsEarnedFromCollectables = 0;
    static inline std::int32_t LevelFlipsCount = 0;
    static inline std::int32_t LevelPlanetsVisited = 0;
    static inline std::int32_t LevelPlayerHitCount = 0;
    static inline std::int32_t LevelRevives = 0;
    // UFOs the player crashed in this run.
    static inline std::int32_t LevelUfosDestroyed = 0;
    static inline GameStatus status = GameStatus::BeforeGameStart;
    // Diamonds still in the level.
    static inline std::vector<Ref<Diamond>> diamonds;
    // Planets of the level, in creation order; a destroyed planet leaves at once.
    static inline std::vector<Planet*> planets;
    // Sum of the worth of the coins made for this run.
    static inline std::int32_t TotalLevelCoinsBudget = 0;
    // Bodies the planets pull, in registration order (a body registered
    // twice is pulled twice).
    static inline std::vector<Ref<Rigidbody2D>> rbsToAttract;
    // Number of diamonds of the level.
    static inline std::int32_t diamondsCount = 0;

    static bool HasAttractors() { return !rbsToAttract.empty(); }
    static int PlanetsCount() { return static_cast<int>(planets.size()); }
    static bool PlanetExist() { return PlanetsCount() > 0; }

    // ---- Events -------------------------------------------------------------

    static inline Event<> OnCollectedAllDiamonds;
    // The number of diamonds still missing.
    static inline Event<std::int32_t> OnCollectedDiamond;
    static inline Event<> OnGameStart;
    static inline Event<> OnPlayerRevive;
    static inline Event<> OnPlayerRevived;
    static inline Event<bool> OnGamePaused;
    static inline Event<bool> OnGameFreezed;
    static inline Event<LevelEndedReason> OnLevelEnded;
    static inline Event<LevelEndedReason, std::int32_t> OnLevelRated;
    static inline Event<> OnPlayerEnteredPortal;

    // ---- Scene references ---------------------------------------------------

    Ref<Camera> _camera;
    // Minimap marker templates (a sprite on the minimap layer) for bodies,
    // diamonds and the vehicle, and for the black holes, the enemy ships and
    // the open end portal.
    const ObjectTemplate* miniMapPlanet = nullptr;
    const ObjectTemplate* miniMapDiamond = nullptr;
    const ObjectTemplate* miniMapPlayer = nullptr;
    const ObjectTemplate* miniMapBlackhole = nullptr;
    const ObjectTemplate* miniMapEnemy = nullptr;
    const ObjectTemplate* miniMapPortal = nullptr;
    // The vehicle, the ships and the portal are small beside the planets;
    // their markers are drawn this much larger than they are.
    static constexpr float MINIMAP_LANDMARK_ENLARGE = 2.5f;
    Ref<CameraDirector> cmBrain;
    Ref<CameraController> camController;
    // The templates the level's records name.
    const TemplateLibrary* templates = nullptr;
    // The training arena rebuilds a bare level: no portals, pick-ups,
    // hazards, markers, belt line, subscriptions or preview.
    bool trainingArena = false;

    std::int32_t collectedDiamondsCount = 0;
    // The current start portal (a new one at each revive) and the end portal.
    Ref<Portal> sPortal;
    Ref<Portal> endPortal;

    LevelManager() = default;
    // One per scene; never copied.
    LevelManager(const LevelManager&) = delete;

    // ---- Game status and flow -----------------------------------------------

    static void Revive();
    // Time scale 0 (pause) or 1. Pausing sets the status to Paused; resuming
    // gives back the status from before the pause, unless the level ended
    // meanwhile.
    static void PauseGame(bool pause);
    // Time scale 0 or 1, leaving the status alone.
    static void FreezeGame(bool freeze);
    // The single entry for ending a level: ignored once the level has ended;
    // otherwise the status becomes GameOver and OnLevelEnded is raised.
    static void TryInvokeOnLevelEnded(LevelEndedReason reason);
    // The end screen's next-level button.
    void NextLevel();
    // The next level in the game scene, or the home scene after the last.
    static void LoadNextLevel();
    // The bare level for the training arena: planets, diamonds, bounds, belt.
    void LoadLevelForTraining();
    // Ends the preview and begins play.
    void StartGame();
    // The level for a run: the one set, else the player's reached level,
    // clamped to the levels there are; null when the database has none.
    static Level* ChooseLevel(const Database& db, const IPlayerInventory* player);

    // ---- Gravity and planet queries -----------------------------------------

    static void RegisterRigidbody(Rigidbody2D* body);
    // Removes the body's first registration.
    static void UnregisterRb(const Rigidbody2D* body);
    void RegisterPlanet(Planet* planet);
    // Every registered body pulled by every planet, once.
    static void AttractBodies();
    // The planet pulling the body hardest; ties keep the earlier planet.
    static Planet* GetDominantPlanet(const Rigidbody2D& body);
    // The planet whose surface is nearest; ties keep the earlier planet. The
    // point form measures with the surface's local radius, the transform
    // forms with its world radius.
    static Planet* ClosestPlanet(Vector2 point);
    static Planet* ClosestPlanet(const Transform& target, float& minDistance);
    static Planet* ClosestPlanet(const Transform& target);
    static Diamond* ClosestDiamond(Vector2 point);
    // Turns the body upright on the planet pulling it hardest, or on the
    // nearest one; logs NO_PLANETS_MESSAGE when there is none.
    static Planet* AlignWithDominantPlanet(Rigidbody2D& body);
    static Planet* AlignWithClosestPlanet(Transform& target);
    // Points the transform's up axis away from the planet's centre.
    void AlightWithPlanet(const Planet& planet, Transform& target);

    // ---- The player's vehicle in the level --------------------------------------
    //
    // Wiring a new vehicle to the level, building its rockets, arming it once
    // the start portal has emitted it, tethering its wheels to planets,
    // charging hits to the health meter, counting landings, starting the HUD
    // meters of pick-ups, folding the vehicle before it is swallowed, and the
    // revive. LevelManagerVehicle.cpp.

    // One hit takes at most this share of a full health meter.
    static constexpr float MAX_HIT_DAMAGE = 0.45f;
    // A revive looks for a free spot this far apart, at most this many times,
    // along the line away from the nearest planet.
    static constexpr float REVIVE_SEARCH_STEP = 2.0f;
    static constexpr int REVIVE_SEARCH_STEPS = 20;
    // Without a shield to ask, a spot is free when nothing the database lists
    // as blocking a revive lies within this radius (about a vehicle's length).
    static constexpr float REVIVE_CLEARANCE = 2.5f;
    // Seconds between the driver's hit and the level's end.
    static constexpr float DRIVER_FALL_SECONDS = 1.0f;

    // The driving controller; its vehicle is the vehicle in play.
    Ref<VehicleController> vehicleController;
    // The HUD with the meters; absent in the training arena.
    Ref<GameUI> gameUI;
    // The vehicle's shield; its area test places revives.
    Ref<Shield> shield;

    // Puts the equipped vehicle in play at the start portal: set up, handed
    // to the controller, followed by the camera, upright on the dominant
    // planet; the status becomes GameInProgress. Null (with the problem
    // logged) when there is no vehicle to put in play.
    Vehicle* InitiatePlayer();
    // A disabled planet hook per wheel, and the level's handlers on the
    // vehicle's events.
    void SetUpVehicle(Vehicle& vehicle);
    // The rockets fitted to the equipped vehicle, at the record's mounts.
    void SetUpVehicleRockets(Vehicle& vehicle);
    // When the driver is hit it falls apart and the level ends a second later.
    void SetUpCharacter(Character& character);
    // Tethers a wheel that landed on a planet to the planet.
    void HookWheel(Wheel& wheel, const Collision2D& contact);
    // Makes the vehicle one hierarchy without physics before an absorber
    // shrinks it.
    void PrepareToShrinkVehicle(Vehicle& vehicle);
    // The vehicle in play: the controller's, else the one last put in play.
    Vehicle* currentVehicle() const;
    // Forgets a vehicle about to go: gravity and the camera let it go.
    void CleanUpDestroyedVehicle(Vehicle& vehicle);
    // Brings the player back near the last known position in a new start portal.
    void HandleOnPlayerRevive();
    void Vehicle_OnHit(Vehicle& vehicle, const Collision2D& contact);
    // A hit of the vehicle against `other` at this relative velocity: the
    // belt costs nothing; anything else counts, takes its damage off the
    // health meter and, unless it is a planet, unhooks the wheels.
    void ChargeHit(const VehicleProperties* vehicle, const GameObject* other, Vector2 relativeVelocity);
    void OnVehicleLanded(const Collision2D& contact);
    void Wheels_OnLandedWithAnyWheel(const Collision2D& contact);
    void Vehicle_OnTookOffWithAllWheels(const Collision2D& contact);
    // Switches between the near and the bigger camera while the vehicle
    // flies, until the level ends.
    Routine VehicleDistanceScanningRoutine();
    // Starts the HUD meter of a picked-up power-up; other pick-ups do nothing.
    void ApplyPowerUp(const CollectableProperties* record);
    void VehicleController_OnJumpBoostAdded();
    void Rockets_OnFireAll(bool fire);

    // Health taken by a hit of this relative speed, squared, on a vehicle of
    // this resistance: at most MAX_HIT_DAMAGE.
    static float HitDamage(float relativeSpeedSqr, float resistance);
    // The distance a wheel is held from a planet's centre: a little less
    // than touching, so the tyre presses into the surface.
    static float HookDistance(float wheelRadius, float planetRadius, float planetScaleX, float offset);
    // The revive spot: from `start`, steps of REVIVE_SEARCH_STEP along
    // `direction` until `isAreaEmpty` accepts the spot, at most
    // REVIVE_SEARCH_STEPS steps; the last spot is used even if it is not free.
    static Vector2 FindReviveSpot(Vector2 start, Vector2 direction, const std::function<bool(Vector2)>& isAreaEmpty);

private:
    // Arming after the emission: gravity, Initialise, the driver's joints
    // and bodies on, parts detached, the minimap marker.
    void ArmVehicle(Vehicle& vehicle);
    // Takes a vehicle just put in play out of the simulation while the
    // portal grows it, its joints set at full size.
    void parkForEmission(Vehicle& vehicle);
    // Whether a revive may put the vehicle at the point.
    bool IsReviveSpotFree(Vector2 point) const;
    // Subscribes the level's vehicle and meter handlers (InitializeLevel).
    void SubscribeVehicleAndMeters();

    // Handlers on the vehicles put in play; they go with the manager.
    Subscriptions vehicleSubscriptions_;

public:
    // ---- Construction ---------------------------------------------------------

    // At the placement given, or at the level's start.
    void CreateStartPortal(const Placement* position = nullptr);
    void CreateEndPortal();
    void ParseLevelData();
    void ParseBaseLevelData();
    GameObject* CreatePlanet(const Placement& placement);
    GameObject* CreateCoin(const Placement& placement);
    // The asteroid's object; it circles `owner`, or the planet closest to it.
    GameObject* CreateAsteroid(const Placement& placement, GameObject* owner, bool addCollider);
    // The placement's template instantiated at its position, and its T (the
    // object itself for GameObject); null, with the problem logged, when the
    // template is missing or has no T.
    template <typename T>
    T* InstantiateSpacebody(const Placement& placement, const std::string& where);
    void InstantiateList(const Level::Placements& list, const std::string& listName);

    // A body made from the placement's sprite: an object named after the
    // record, at the placement, with a sprite renderer and its minimap
    // marker; the forms add no collider, a circle sized to the sprite, or a
    // collider of kind T.
    GameObject& CreateSpaceobjectBase(const Placement& placement);
    GameObject& CreateSpaceobjectBase(const Placement& placement, CircleCollider2D*& collider, bool isTrigger);
    template <typename T>
    GameObject& CreateSpaceobjectBase(const Placement& placement, T*& collider, bool isTrigger);
    GameObject& CreateSpaceobjectBase(const Placement& placement, bool isTrigger);
    // A marker `enlarge` times as wide as the target's picture, as a child of
    // it. The bodies' marker shows the body's own picture, so planets, coins
    // and asteroids read on the minimap as they do in the level.
    void EquipMinimapProjection(const SpriteRenderer& target, const ObjectTemplate* markerTemplate,
                                float enlarge = 1.0f);

    void CalculateGalaxyBounds();
    void CreateBoundingAsteroidBelt();
    void CreateBoundingLine();
    void DestroyLevelElements();
    // The belt's corner points, closed (the last repeats the first), around
    // the belt's centre.
    static std::vector<Vector2> BeltPoints(float radius, float angleStep);

    // ---- Engine hooks -----------------------------------------------------------

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Points the hazards at this level's state, and back at their defaults.
    void connectHazards();
    static void disconnectHazards();
    void InitializeLevel();
    // Builds the level's black holes and asteroids.
    void CreateHazards();
    GameObject& newBodyObject(const Placement& placement, SpriteRenderer*& renderer);
    void reportProblem(const std::string& where, const std::string& message) const;
    std::string levelName() const;

    // Subscriptions made for this run; undone when the manager goes.
    Subscriptions runSubscriptions_;
    Ref<GameObject> belt_;

    // ---- Level end, bonuses and rating ------------------------------------------
public:
    // Extra seconds a completed run leaves to the next run of the level for
    // its time star.
    static constexpr float COMPLETION_TIME_ALLOWANCE = 10.0f;
    // Seconds between two enemies waking up once play starts.
    static constexpr float ENEMY_WAKE_INTERVAL = 0.8f;
    static constexpr const char* FLIP_BONUS_MESSAGE = "FLIP";
    static constexpr const char* UFO_DESTROYED_MESSAGE = "UFO DESTROYED!";

    // The enemy spaceships of this run, in the level's order.
    std::vector<Ref<SpaceShip>> enemies;

    // On OnLevelEnded: rates a completed run, raises the player's reached
    // level and leaves the next run of this level 10 s more than this one
    // took; raises OnLevelRated(reason, 0) for any other ending. Then stops
    // the vehicle: no more driving, rockets off, nothing more collected.
    void HandleLevelEnded(LevelEndedReason reason);
    // The stars a run ending with `reason` earns (0 for a loss; for a win one
    // each for few hits, most of the coins and a quick time); raises
    // OnLevelRated and keeps the player's best. Returns the stars.
    std::int32_t RateLevel(LevelEndedReason reason);

    // Counts a collected diamond, tells how many are still missing and
    // announces the last one.
    void AddCollectedDiamond();
    // Counts a picked-up coin's worth for this run (the player's balance
    // has it already).
    void AddLevelCoins(std::int32_t count);
    // Pays the player the database's bonus for the last diamond.
    void AddDiamondsCollectedBonus();
    // Pays the player the database's bonus for a flip.
    void AddFlipBonus();
    // Shows the flip bonus on the HUD when the vehicle is in the air.
    void DisplayFlipBonus(const Vehicle& vehicle);
    // Shows the destroyed-UFO bonus on the HUD.
    void DisplayUfoDestroyedBonus();
    // Counts a crashed UFO and pays the player the database's bonus for it.
    void AddUfoDestroyedBonus();
    // A bonus pop-up's text: the title, a line break, "+" and the amount.
    static std::string BonusMessage(const char* title, std::int32_t amount);

    // Makes one inactive spaceship per placement of the level's enemies.
    void SpawnEnemies();

    // The preview: the camera tours the diamonds (ShowDiamonds), then the
    // enemies (ShowEnemies), and play starts. A tap during the diamonds
    // skips to the enemies, a tap during the enemies starts play at once.
    void DisplayLevelDetails();
    Routine ShowDiamonds();
    Routine ShowEnemies();
    void InterruptDiamondsShowtime(const PointerEventData& eventData);
    void InterruptEnemiesShowtime(const PointerEventData& eventData);
    // Wakes the enemies' agents one after another, alongside play.
    void EnableEnemiesBrain();

private:
    // How long the preview stays on each object: the blend and a dwell that
    // grows with the galaxy.
    float previewWait() const;
    // The preview's cameras still exist (a scene may go while it waits).
    bool camerasRemain() const;
    // No more driving, rockets or flames once the level has ended.
    void stopVehicle();
    // Shows every enemy with its agent off.
    void activateEnemiesAsleep();
    Routine wakeEnemies();

    // The preview's subscriptions to the screen's taps, one per half.
    Subscription diamondsShowtimeTap_;
    Subscription enemiesShowtimeTap_;
};

}  // namespace gr
