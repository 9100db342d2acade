// The level's steps around the player's vehicle: putting it in play, wiring
// it to the level, building its rockets, arming it after the emission,
// tethering wheels to planets, charging hits, counting landings, the HUD
// meters of pick-ups, folding it before it is swallowed, and the revive.
#include <algorithm>
#include <cmath>
#include <string>

#include "bodies/Collectable.h"
#include "bodies/Portal.h"
#include "level/CameraController.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "level/Planet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "ui/GameUI.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/Shield.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

// May be null, so the callers in this file check it or fall back to fixed values.
const Database* gameDatabase() { return DataAndReferencesManager::database; }

// A null object counts as being on no layer.
bool onLayer(const GameObject* object, std::int32_t layer) { return object != nullptr && object->layer() == layer; }

// Shows a meter that its pick-up starts (the power-up meters hide when they end).
Timer* shownMeter(const Ref<Timer>& meter) {
    // Null when the HUD lacks the meter, which lets ApplyPowerUp fetch and test it in one
    // condition.
    Timer* timer = meter.get();
    if (timer != nullptr) timer->gameObject().SetActive(true);
    return timer;
}

}  // namespace

// ---- Pure rules -----------------------------------------------------------------------

float LevelManager::HitDamage(float relativeSpeedSqr, float resistance) {
    // The square of the speed makes a hit at double speed cost four times as much. A squared speed
    // of 25 with a resistance of 0.2 gives 5, unless the cap below is lower.
    const float damage = relativeSpeedSqr * resistance;
    // Not-a-number (a broken contact) takes nothing.
    if (!(damage > 0.0f)) return 0.0f;
    return std::min(damage, MAX_HIT_DAMAGE);
}

// The length of the rope from wheel centre to planet centre. The planet's radius is in its own
// local units and is scaled here: a wheel of 0.5 on a planet of radius 2 at scale 3 with an offset
// of 0.1 gives 0.5 + 6 - 0.1 = 6.4. A large offset cannot push it below 0.
float LevelManager::HookDistance(float wheelRadius, float planetRadius, float planetScaleX, float offset) {
    return std::max(0.0f, wheelRadius + planetRadius * planetScaleX - offset);
}

// Tests the start itself first, then moves on by a fixed step. If it made 3 tests with a step of 1
// from (0, 0) along (1, 0), it would try x = 0, 1 and 2. When none is empty it returns the
// following point, x = 3, untested, so a caller gets a position in any case. A zero direction
// tests the same point again and again.
Vector2 LevelManager::FindReviveSpot(Vector2 start, Vector2 direction,
                                     const std::function<bool(Vector2)>& isAreaEmpty) {
    Vector2 p = start;
    for (int k = 0; k < REVIVE_SEARCH_STEPS; ++k) {
        if (isAreaEmpty(p)) return p;
        p = p + direction * REVIVE_SEARCH_STEP;
    }
    return p;
}

// ---- Putting a vehicle in play --------------------------------------------------------

Vehicle* LevelManager::currentVehicle() const {
    // A controller that exists has the last word, even when it holds no vehicle; the shared player
    // reference is used only without a controller.
    return vehicleController ? vehicleController->GetVehicle() : DataAndReferencesManager::player.get();
}

// Builds the equipped vehicle and puts it in play, parked. The early returns come before any
// shared state is changed, so a failure leaves the controller, the cameras and the status as they
// were. After success the caller still has to have the vehicle emitted or armed, because its
// bodies are out of the simulation.
Vehicle* LevelManager::InitiatePlayer() {
    PlayerData* player = DataAndReferencesManager::playerData.get();
    const VehicleProperties* record = player != nullptr ? player->EquippedVehicle() : nullptr;
    if (record == nullptr) {
        Log::Error("level \"" + levelName() + "\": the player has no vehicle equipped; there is nothing to play with");
        return nullptr;
    }
    const ObjectTemplate* tpl = templates != nullptr ? templates->find(record->template_.name) : nullptr;
    if (tpl == nullptr) {
        Log::Error("vehicle \"" + record->name + "\": no object template named \"" + record->template_.name + "\"");
        return nullptr;
    }
    // The portal's position wins over the level's start, which is how a revive puts the vehicle
    // somewhere else.
    const Vector2 start = sPortal ? Vector2(sPortal->transform().position()) : level->start.position;
    GameObject* object = Instantiate(*tpl, Vector3{start.x, start.y, 0.0f}, 0.0f);
    Vehicle* vehicle = object->GetComponent<Vehicle>();
    if (vehicle == nullptr) {
        Log::Error("vehicle \"" + record->name + "\": the template \"" + record->template_.name + "\" has no Vehicle");
        // Without this the useless object would stay in the level.
        Object::Destroy(object);
        return nullptr;
    }

    // Hooks, subscriptions and rockets are in place before the controller is given the vehicle and
    // initialised.
    SetUpVehicle(*vehicle);
    if (vehicle->character) SetUpCharacter(*vehicle->character);
    SetUpVehicleRockets(*vehicle);

    if (vehicleController) {
        vehicleController->SetVehicle(vehicle);
        vehicleController->Initialise();
    }
    DataAndReferencesManager::player = vehicle;

    if (camController) {
        // Both target lists take the vehicle's transform, and CleanUpDestroyedVehicle has to take
        // it out of both again.
        camController->AddToCameraTargetGroup(&vehicle->transform(), CameraController::GROUP_MEMBER_RADIUS, 1.0f);
        camController->AddToCameraTargetPair(&vehicle->transform());
        camController->setFollow(&vehicle->transform());
    }

    if (vehicleController) vehicleController->setEnabled(true);
    // These three lines undo what an ended run leaves behind: pick-ups switched off, the ended
    // flag set and the status at GameOver. A revive depends on them to go on playing.
    Collectable::collect = true;
    levelHasEnded = false;
    status = GameStatus::GameInProgress;

    // The vehicle is turned upright on its planet before it is parked, because parking hands the
    // pose to the physics.
    if (vehicle->rb) AlignWithDominantPlanet(*vehicle->rb);
    parkForEmission(*vehicle);
    return vehicle;
}

void LevelManager::parkForEmission(Vehicle& vehicle) {
    // The joints take their anchors from the vehicle as it stands now, at
    // full size; the portal then scales it from nothing, which joints that
    // keep their full-size anchors would fight. So the bodies rest, out of
    // the simulation, until the vehicle is armed.
    Physics2D::SyncTransforms();
    // ArmVehicle switches the vehicle's own body and the wheels' bodies back on.
    for (Rigidbody2D* body : vehicle.gameObject().GetComponentsInChildren<Rigidbody2D>(true)) {
        body->setSimulated(false);
    }
}

// Gives each wheel a tether to planets and connects the vehicle's events to the level. The
// handlers that need the vehicle or a wheel hold a Ref and test it, so an event arriving after its
// destruction does nothing.
void LevelManager::SetUpVehicle(Vehicle& vehicle) {
    Ref<Vehicle> self(vehicle);
    for (const Ref<Wheel>& wheelRef : vehicle.wheels.wheels) {
        Wheel* wheel = wheelRef.get();
        if (wheel == nullptr) continue;
        auto* hook = wheel->gameObject().AddComponent<DistanceJoint2D>();
        // Stays off until HookWheel has a planet to tie it to and a length for it.
        hook->setEnabled(false);
        hook->setAnchor(Vector2::zero());
        // Bodies tied by a joint normally stop colliding with each other, and then the wheel would
        // sink into the planet it is hooked to.
        hook->setEnableCollision(true);
        // The length comes from HookDistance; the automatic setting would replace it with the
        // distance between the bodies.
        hook->setAutoConfigureDistance(false);
        // A rope rather than a rod: it keeps the wheel from leaving the
        // planet while the tyre's contact carries the load, so it grips.
        hook->setMaxDistanceOnly(true);
        wheel->distanceJoint = hook;
        Ref<Wheel> hooked(wheel);
        vehicleSubscriptions_ += wheel->OnWheelLand.subscribe([this, hooked](const Collision2D& contact) {
            if (hooked) HookWheel(*hooked, contact);
        });
    }

    // TryInvokeOnLevelEnded needs no instance, so this handler captures nothing.
    vehicleSubscriptions_ +=
        vehicle.OnOverturnTimeout.subscribe([] { TryInvokeOnLevelEnded(LevelEndedReason::Overturned); });
    // A flip has three separate effects: the run's count, the popup and the coins. The coins don't
    // depend on whether the popup was shown.
    vehicleSubscriptions_ += vehicle.OnFlip.subscribe([] { ++LevelFlipsCount; });
    vehicleSubscriptions_ += vehicle.OnFlip.subscribe([this, self] {
        if (self) DisplayFlipBonus(*self);
    });
    vehicleSubscriptions_ += vehicle.OnFlip.subscribe([this] { AddFlipBonus(); });
    vehicleSubscriptions_ += vehicle.OnHit.subscribe([this, self](const Collision2D& contact) {
        if (self) Vehicle_OnHit(*self, contact);
    });
    // The first wheel to touch chooses the camera, while OnLanded below counts the planet and lets
    // the nitro meter run on.
    vehicleSubscriptions_ += vehicle.wheels.OnLandedWithAnyWheel.subscribe(
        [this](const Collision2D& contact) { Wheels_OnLandedWithAnyWheel(contact); });
    vehicleSubscriptions_ += vehicle.OnTookOffWithAllWheels.subscribe(
        [this](const Collision2D& contact) { Vehicle_OnTookOffWithAllWheels(contact); });
    vehicleSubscriptions_ +=
        vehicle.OnLanded.subscribe([this](const Collision2D& contact) { OnVehicleLanded(contact); });
}

// A hit on the driver doesn't end the level at once. The driver falls for DRIVER_FALL_SECONDS, and
// then the level ends as PlayerDied.
void LevelManager::SetUpCharacter(Character& character) {
    Ref<Character> driver(character);
    vehicleSubscriptions_ += character.OnCharacterHit.subscribe([this, driver] {
        // The coroutine lambda captures nothing and takes its values as parameters. Parameters are
        // copied into the coroutine's frame, whereas captures live in the lambda object, which is
        // gone by the time the wait ends.
        StartCoroutine([](LevelManager*, Ref<Character> fallen) -> Routine {
            if (fallen) {
                fallen->PrepareToFall();
                for (const Ref<Rigidbody2D>& body : fallen->rbs) {
                    // Once registered, the loose parts are pulled by the planets like the vehicle.
                    // CleanUpDestroyedVehicle takes them off the list again.
                    if (body) RegisterRigidbody(body.get());
                }
            }
            co_await WaitForSeconds(DRIVER_FALL_SECONDS);
            // Reached even if the driver was destroyed during the wait, so the level still ends.
            TryInvokeOnLevelEnded(LevelEndedReason::PlayerDied);
        }(this, driver));
    });
}

// Turns the player's rocket slots into rocket objects on the vehicle. A slot that cannot be filled
// is logged and left empty, and the others are still fitted.
void LevelManager::SetUpVehicleRockets(Vehicle& vehicle) {
    PlayerData* player = DataAndReferencesManager::playerData.get();
    if (player == nullptr || player->EquippedVehicle() == nullptr) {
        vehicle.rockets = Rockets();
        return;
    }
    const PlayerData::RocketSlots& slots = player->GetCurrentVehicleRocketsRaw();
    const VehicleProperties* record = vehicle.vehicleProperties;
    const std::string vehicleName = record != nullptr ? record->name : vehicle.name();
    // As long as the slot list, with empty entries for skipped slots, so a rocket's place here
    // equals its slot. Code that walks the rockets, such as stopVehicle, has to pass over the
    // empty ones.
    std::vector<Ref<Rocket>> fitted(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const RocketProperties* rocketRecord = slots[i];
        if (rocketRecord == nullptr) continue;
        const std::string where = "vehicle \"" + vehicleName + "\": rocket slot " + std::to_string(i) + ": ";
        // Slot i uses mount i. With 2 mounts, slots 0 and 1 can be fitted and a rocket in slot 2
        // is left off.
        if (record == nullptr || i >= record->rocketLocations.size()) {
            Log::Error(where + "the vehicle has no rocket mount for this slot; the rocket is left off");
            continue;
        }
        const ObjectTemplate* tpl = templates != nullptr ? templates->find(rocketRecord->template_.name) : nullptr;
        if (tpl == nullptr) {
            Log::Error(where + "no object template named \"" + rocketRecord->template_.name + "\"");
            continue;
        }
        // Made as a child of the vehicle, so it moves along with it, and the mount below is a
        // position relative to the vehicle.
        GameObject* object = Instantiate(*tpl, &vehicle.transform());
        const Vector2 mount = record->rocketLocations[i];
        object->transform().setLocalPosition({mount.x, mount.y, 0.0f});
        Rocket* rocket = object->GetComponent<Rocket>();
        if (rocket == nullptr) {
            Log::Error(where + "the template \"" + rocketRecord->template_.name + "\" has no Rocket");
            Object::Destroy(object);
            continue;
        }
        rocket->properties = rocketRecord;
        rocket->index = static_cast<std::int32_t>(i);
        fitted[i] = rocket;
    }
    vehicle.rockets = Rockets(std::move(fitted));
}

// Ends the parking begun in parkForEmission: the bodies return to the simulation and join the list
// the planets pull on. Call it once per vehicle. RegisterRigidbody does not look for duplicates,
// so a second call would double the pull, and UnregisterRb removes one entry at a time.
void LevelManager::ArmVehicle(Vehicle& vehicle) {
    if (vehicle.rb) {
        vehicle.rb->setSimulated(true);
        RegisterRigidbody(vehicle.rb.get());
    }
    for (const Ref<Wheel>& wheel : vehicle.wheels.wheels) {
        if (wheel && wheel->wheelBody) {
            wheel->wheelBody->setSimulated(true);
            RegisterRigidbody(wheel->wheelBody.get());
        }
    }
    vehicle.Initialise();
    if (Character* character = vehicle.character.get()) {
        character->EnableAllComponents(true);
        character->FlattenParts();
        // The driver leaves the vehicle's hierarchy but keeps its place in the world, so from here
        // it no longer moves as a child of the vehicle.
        character->transform().SetParent(nullptr, true);
    }
    // Prefers the renderer the vehicle names and falls back to one on the vehicle's own object;
    // with neither there is no minimap marker.
    const SpriteRenderer* picture =
        vehicle.spriteRenderer ? vehicle.spriteRenderer.get() : vehicle.GetComponent<SpriteRenderer>();
    if (picture != nullptr) EquipMinimapProjection(*picture, miniMapPlayer, MINIMAP_LANDMARK_ENLARGE);
}

// ---- In play ------------------------------------------------------------------------------

void LevelManager::HookWheel(Wheel& wheel, const Collision2D& contact) {
    const Database* db = gameDatabase();
    // Contacts with anything but a planet leave the hook as it is, as does a wheel that may not
    // hook at present.
    if (!wheel.canHook || db == nullptr || !onLayer(contact.gameObject(), db->planetLayer)) return;
    DistanceJoint2D* hook = wheel.distanceJoint.get();
    if (hook == nullptr) return;
    hook->setConnectedBody(contact.rigidbody());
    // Only a circle has a radius to read; any other collider shape counts as radius 0.
    const auto* surface = dynamic_cast<const CircleCollider2D*>(contact.collider());
    const float planetRadius = surface != nullptr ? surface->radius() : 0.0f;
    const float wheelRadius = wheel.circleCollider ? wheel.circleCollider->radius() : 0.0f;
    // Both anchors are zero, the bodies' own origins, so the length is measured from centre to
    // centre.
    hook->setDistance(HookDistance(wheelRadius, planetRadius, contact.gameObject()->transform().localScale().x,
                                   db->distanceJointOffset));
    hook->setEnabled(true);
    hook->setAnchor(Vector2::zero());
    hook->setConnectedAnchor(Vector2::zero());
}

void LevelManager::Vehicle_OnHit(Vehicle& vehicle, const Collision2D& contact) {
    ChargeHit(vehicle.vehicleProperties, contact.gameObject(), contact.relativeVelocity());
}

// Turns a contact into damage, a counted hit and perhaps a released tether. Touching the galaxy's
// bounds costs nothing and is not counted. Without a vehicle record the resistance is 0, so the
// damage is 0 while the hit still counts.
void LevelManager::ChargeHit(const VehicleProperties* vehicle, const GameObject* other, Vector2 relativeVelocity) {
    const Database* db = gameDatabase();
    if (db != nullptr && onLayer(other, db->galaxyBoundsLayer)) return;
    const float resistance = vehicle != nullptr ? vehicle->resistance : 0.0f;
    const float damage = HitDamage(relativeVelocity.sqrMagnitude(), resistance);
    // Damage is zero or positive, so the meter can only be lowered here.
    if (gameUI && gameUI->health) gameUI->health->Add(-damage);
    // Counted whatever the damage; RateLevel compares this number with the limit for the hits
    // star.
    ++LevelPlayerHitCount;
    // A knock from something other than a planet frees the wheels, so the ropes don't hold the
    // vehicle against it.
    if (db != nullptr && !onLayer(other, db->planetLayer) && vehicleController) vehicleController->UnhookWheels();
}

void LevelManager::OnVehicleLanded(const Collision2D& contact) {
    Collider2D* collider = contact.collider();
    Planet* planet = collider != nullptr ? collider->GetComponent<Planet>() : nullptr;
    if (planet == nullptr) return;
    // The mark on the planet makes a second landing there count for nothing: landing on A, B and A
    // again gives 2.
    if (!planet->isVisited) {
        planet->isVisited = true;
        ++LevelPlanetsVisited;
    }
    // The counterpart of the pause at take-off: the nitro meter stands still in the air and runs
    // on after landing on a planet.
    if (gameUI && gameUI->nitro) gameUI->nitro->PauseIfEnabled(false);
}

void LevelManager::Wheels_OnLandedWithAnyWheel(const Collision2D& contact) {
    if (!camController) return;
    Collider2D* collider = contact.collider();
    // A surface without a Planet is passed on as null, so the camera controller has to accept
    // that.
    camController->SetVehiclePlanetCamera(collider != nullptr ? collider->GetComponent<Planet>() : nullptr);
}

// Reached when the last wheel leaves the ground: the view returns to the near camera, the
// controller's speed starts again from 0 and the nitro meter pauses.
void LevelManager::Vehicle_OnTookOffWithAllWheels(const Collision2D& /*contact*/) {
    if (camController) camController->EnableOneTargetNearCamera();
    if (vehicleController) vehicleController->speed = 0.0f;
    if (gameUI && gameUI->nitro) gameUI->nitro->PauseIfEnabled(true);
}

// Widens the view when the vehicle drifts far from the planets and narrows it on the way back. It
// looks once per interval rather than every frame, so a switch can come up to one interval late.
Routine LevelManager::VehicleDistanceScanningRoutine() {
    const Database* db = gameDatabase();
    // Fallback values for a run without a database.
    const float threshold = db != nullptr ? db->cameraSwitchDistanceTreshold : 10.0f;
    const float interval = db != nullptr ? db->playerDistanceScanInterval : 1.0f;
    while (!levelHasEnded && !(endPortal && endPortal->triggered)) {
        // Fetched anew on each pass, since a revive replaces the vehicle while this routine keeps
        // running.
        Vehicle* vehicle = currentVehicle();
        if (vehicle != nullptr && camController && vehicle->wheels.NoneWheelsOnGround()) {
            float distance = 0.0f;
            // The distance is to the planet's surface, not its centre, and is filled in only for
            // use when a planet was found.
            if (ClosestPlanet(vehicle->transform(), distance) != nullptr) {
                // Each switch asks which camera is on, so a view chosen elsewhere, such as the
                // planet camera, is left alone. With a threshold of 10, a vehicle at 12 gets the
                // bigger camera and one at 9.5 goes back to the near one; exactly 10 counts as
                // far.
                if (distance >= threshold && camController->OneCameraTargetEnabled()) {
                    camController->EnableBiggerCamera();
                } else if (distance < threshold && camController->BiggerCameraEnabled()) {
                    camController->EnableOneTargetNearCamera();
                }
            }
        }
        co_await WaitForSeconds(interval);
    }
}

void LevelManager::ApplyPowerUp(const CollectableProperties* record) {
    // The cast gives null both for a null record and for a collectable that is no power-up, so
    // those pick-ups end here.
    const auto* powerUp = dynamic_cast<const PowerUpProperties*>(record);
    if (powerUp == nullptr || !gameUI) return;
    switch (powerUp->type) {
        case PowerUpType::Speed:
            if (Timer* meter = shownMeter(gameUI->nitro)) meter->Refill();
            break;
        case PowerUpType::Gas:
            // Played without being shown first, unlike the other meters used here.
            if (gameUI->gas) gameUI->gas->Play();
            break;
        case PowerUpType::Jump:
            if (Timer* meter = shownMeter(gameUI->jump)) meter->Refill();
            break;
        case PowerUpType::Rockets:
            if (Timer* meter = shownMeter(gameUI->rockets)) meter->Refill();
            break;
        case PowerUpType::Shield:
            if (Timer* meter = shownMeter(gameUI->shield)) meter->Play();
            break;
        // Listed so that the switch names the type; it starts no meter here.
        case PowerUpType::Time:
            break;
    }
}

void LevelManager::VehicleController_OnJumpBoostAdded() {
    const Vehicle* vehicle = currentVehicle();
    if (!gameUI || !gameUI->jump || vehicle == nullptr || vehicle->vehicleProperties == nullptr) return;
    // The cost of one boost comes from the vehicle's own record, so vehicles can drain the meter
    // at different rates.
    gameUI->jump->Reduce(vehicle->vehicleProperties->jumpPowerUpBudget);
}

void LevelManager::Rockets_OnFireAll(bool fire) {
    // The flag is reversed: firing lets the meter run and ceasing fire pauses it. The final false
    // from stopVehicle therefore stops it at the level's end.
    if (gameUI && gameUI->rockets) gameUI->rockets->PauseIfEnabled(!fire);
}

// ---- Leaving play -------------------------------------------------------------------------

void LevelManager::PrepareToShrinkVehicle(Vehicle& vehicle) {
    // Folds the vehicle into one piece before it is scaled down. The tethers are released and its
    // bodies leave the gravity list, so neither rope nor planet pulls on it while it shrinks.
    vehicle.MergeParts();
    vehicle.DisablePhysics();
    if (vehicleController) vehicleController->UnhookWheels();
    if (vehicle.rb) UnregisterRb(vehicle.rb.get());
    for (const Ref<Wheel>& wheel : vehicle.wheels.wheels) {
        if (wheel && wheel->wheelBody) UnregisterRb(wheel->wheelBody.get());
    }
}

// Run this before the vehicle is destroyed, while its parts can still be reached. AttractBodies
// passes over dead entries but does not remove them, so bodies left registered would stay in the
// list.
void LevelManager::CleanUpDestroyedVehicle(Vehicle& vehicle) {
    if (vehicle.rb) UnregisterRb(vehicle.rb.get());
    if (const Character* character = vehicle.character.get()) {
        for (const Ref<Rigidbody2D>& body : character->rbs) {
            // The driver's bodies are registered only after a fall; for the others UnregisterRb
            // finds nothing and returns.
            if (body) UnregisterRb(body.get());
        }
    }
    for (const Ref<Wheel>& wheel : vehicle.wheels.wheels) {
        if (wheel && wheel->wheelBody) UnregisterRb(wheel->wheelBody.get());
    }
    if (camController) {
        camController->RemoveFromCameraTargetGroup(&vehicle.transform());
        camController->RemoveFromCameraTargetPair(&vehicle.transform());
    }
}

// The shield's own test decides when there is one. Otherwise a circle of REVIVE_CLEARANCE must
// touch nothing on the blocking layers, and without a database the spot counts as free.
bool LevelManager::IsReviveSpotFree(Vector2 point) const {
    if (shield) return shield->IsAreaEmpty(point);
    const Database* db = gameDatabase();
    return db == nullptr || Physics2D::OverlapCircle(point, REVIVE_CLEARANCE, db->reviveBlockingMask) == nullptr;
}

// Replaces the wrecked vehicle with a new one near where it was. The spot is worked out first,
// while the old vehicle still exists, then the old one is removed, the portal is set up and the
// new vehicle comes out of it.
void LevelManager::HandleOnPlayerRevive() {
    if (gameUI) {
        if (gameUI->health) gameUI->health->Play();
        if (gameUI->gas) gameUI->gas->Play();
    }
    // Kept now, because InitiatePlayer makes the controller and the shared reference point to the
    // new vehicle.
    Vehicle* old = currentVehicle();
    // The oldest sample of the position history; without one (the vehicle
    // was never sampled) the vehicle's own position, else the level's start.
    Vector2 p = level->start.position;
    if (vehicleController && !vehicleController->positions.IsEmpty()) {
        p = vehicleController->LastVehiclePosition();
    } else if (old != nullptr) {
        p = Vector2(old->transform().position());
    }
    // Pointing away from the nearest planet makes the search climb from its surface. With the
    // planet at (0, 0) and p at (0, 10) the direction is (0, 1), so the candidates rise along y.
    // Without planets it stays zero and the search doesn't move.
    Vector2 away = Vector2::zero();
    if (const Planet* planet = ClosestPlanet(p)) away = (p - Vector2(planet->transform().position())).normalized();
    p = FindReviveSpot(p, away, [this](Vector2 spot) { return IsReviveSpotFree(spot); });

    if (old != nullptr) {
        // Lists and cameras are cleared of the old vehicle before it is destroyed.
        CleanUpDestroyedVehicle(*old);
        old->Destroy();
    }
    if (vehicleController) vehicleController->ResetForces();

    const Placement placement{level->start.properties, p, 1.0f};
    // Has to come before InitiatePlayer, which places the vehicle at sPortal when there is one.
    CreateStartPortal(&placement);
    if (Vehicle* vehicle = InitiatePlayer()) {
        if (sPortal) {
            // The vehicle was left parked by InitiatePlayer. With a portal it goes through the
            // emission; without one it is armed directly, or it would stay out of the simulation.
            sPortal->Emit(vehicle->gameObject());
        } else {
            ArmVehicle(*vehicle);
        }
    }
    // The revive is counted and announced even if no new vehicle could be built.
    ++LevelRevives;
    OnPlayerRevived.invoke();
}

// ---- Subscriptions of the level run ------------------------------------------------------

void LevelManager::SubscribeVehicleAndMeters() {
    // BodyPart, Collectable, Rockets and VehicleController offer these events on the class, not on
    // one object, so a single subscription also covers the vehicle a revive brings. Handlers tied
    // to one vehicle are kept apart, in vehicleSubscriptions_.
    runSubscriptions_ += BodyPart::OnHit.subscribe([] { status = GameStatus::GameOver; });
    runSubscriptions_ += OnPlayerRevive.subscribe([this] { HandleOnPlayerRevive(); });
    runSubscriptions_ += Collectable::OnCollectablePickUp.subscribe(
        [this](const CollectableProperties* record) { ApplyPowerUp(record); });
    runSubscriptions_ += Rockets::OnFireAll.subscribe([this](bool fire) { Rockets_OnFireAll(fire); });
    runSubscriptions_ +=
        VehicleController::OnJumpBoostAdded.subscribe([this] { VehicleController_OnJumpBoostAdded(); });
}

}  // namespace gr
