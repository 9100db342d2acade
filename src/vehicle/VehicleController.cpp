/*
 * Turns button holds and screen touches into motor speed, spin and thrust for one vehicle at a
 * time. The handlers mostly change shared state such as speed and useRockets, which FixedUpdate
 * passes on to the wheels and rockets at the next physics step; turning in the air acts on the
 * body directly. Power-up pick-ups and expiries switch the boost flags and keep a stack of glow
 * colours whose last entry the body returns to. A vehicle has to be assigned before Initialise,
 * which otherwise returns without binding anything.
 */
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <memory>

#include "bodies/Collectable.h"
#include "effects/GlowManager.h"
#include "level/Database.h"
#include "level/Layers.h"
#include "level/LevelManager.h"
#include "level/Planet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/ScreenInterface.h"
#include "vehicle/Rocket.h"
#include "vehicle/Rockets.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Wheel.h"

namespace gr {

namespace {
// Wheel tests its ground contacts by the same rule, so an overturn and a landing agree on which
// objects are planets.
int planetLayer() {
    const Database* database = DataAndReferencesManager::database;
    return database != nullptr ? database->planetLayer : Layers::PLANET;
}

// The body's own material, which the vehicle's other pictures share: the glow.
std::shared_ptr<Material> bodyMaterial(Vehicle* v) {
    // Both LightUp overloads take null as nothing to light.
    if (v == nullptr || !v->spriteRenderer) return nullptr;
    return GlowManager::MaterialOf(*v->spriteRenderer);
}
}  // namespace

std::vector<Field> VehicleController::fields() {
    return {field("leftGasBtn", &VehicleController::leftGasBtn), field("rightGasBtn", &VehicleController::rightGasBtn)};
}

// ---- Vehicle and properties ------------------------------------------------

Vector2 VehicleController::LastVehiclePosition() const { return positions.Front(); }

// Null without a vehicle or without its properties. Callers check for it on each use: the limits
// then fall to 0 and the driving steps do nothing.
const VehicleProperties* VehicleController::record() const {
    const Vehicle* v = vehicle.get();
    return v != nullptr ? v->vehicleProperties : nullptr;
}

// The flag is read on each call, so the end of a boost shows at the next held step: at 1400 with
// the default limits and a 0.02 s step, IncreaseSpeed gives min(1416, 1000) = 1000. With no button
// held, the excess decays instead.
float VehicleController::MaxSpeed() const {
    const VehicleProperties* r = record();
    if (r == nullptr) return 0.0f;
    return isSpeedBoosted ? r->boostedMaxSpeed : r->maxSpeed;
}

float VehicleController::MaxMotorTorque() const {
    const VehicleProperties* r = record();
    if (r == nullptr) return 0.0f;
    return isMotorTorqueBoosted ? r->boostedMaxMotorTorque : r->maxMotorTorque;
}

Vehicle* VehicleController::GetVehicle() const { return vehicle.get(); }

void VehicleController::SetVehicle(Vehicle* value) {
    // Compared before the assignment, while the old vehicle is still known. Handing over the same
    // vehicle keeps its flip state, so turned rockets can still be turned back.
    if (value != vehicle.get()) rocketsFlipped = false;
    vehicle = value;
    useRockets = false;
}

bool VehicleController::allWheelsOnGround() const {
    const Vehicle* v = vehicle.get();
    // Equal counts also hold at 0 of 0, so a vehicle without wheels would count as grounded.
    return v != nullptr && v->wheels.landedWheelsCount == v->wheels.count;
}

bool VehicleController::drivesOnGround() const {
    if (allWheelsOnGround()) return true;
    const Vehicle* v = vehicle.get();
    if (v == nullptr || v->wheels.landedWheelsCount <= 0) return false;
    const Planet* planet = LevelManager::ClosestPlanet(v->transform());
    if (planet == nullptr) return false;
    const Vector3 position = v->transform().position();
    const Vector3 centre = planet->transform().position();
    const Vector3 up = v->transform().up();
    // Up on a planet is the direction from its centre to the body. With the centre at (0, 0) and
    // the vehicle at (0, 10), a body up of (0, 1) is 0 degrees off and drives, while one tipped by
    // 60 degrees turns. Exactly 45 turns too, as the test is strict.
    const Vector2 away = Vector2{position.x - centre.x, position.y - centre.y};
    return Vector2::angle(Vector2{up.x, up.y}, away) < DRIVE_ON_SOME_WHEELS_TILT;
}

bool VehicleController::hasRockets() const {
    const Vehicle* v = vehicle.get();
    // A rocket set can exist with no rocket present, so both are tested; Initialise binds the
    // screen only when this holds.
    return v != nullptr && v->rockets.has_value() && v->rockets->firstPresent() != nullptr;
}

// Gives 0 without rockets, so Rotate then still slows the body but sets its spin to zero.
float VehicleController::rocketsAngularForce() const {
    const Vehicle* v = vehicle.get();
    if (v == nullptr || !v->rockets) return 0.0f;
    return areRocketsBoosted ? v->rockets->totalBoostedRocketsAngularForce : v->rockets->totalRocketsAngularForce;
}

float VehicleController::rocketsLinearForce() const {
    const Vehicle* v = vehicle.get();
    if (v == nullptr || !v->rockets) return 0.0f;
    return areRocketsBoosted ? v->rockets->totalBoostedRocketsLinearForce : v->rockets->totalRocketsLinearForce;
}

// ---- Lifecycle ---------------------------------------------------------------

void VehicleController::Start() {
    positions = CircularBuffer<Vector2>(POSITIONS_CAPACITY);
    LastingColors.clear();
    LastingColors.reserve(LASTING_COLORS_CAPACITY);
    LastingColors.push_back(Color::black());
}

// Pick-ups and expiries are heard only while enabled. OnDisable drops both handlers, so enabling
// again does not make each event act twice.
void VehicleController::OnEnable() {
    powerUps_ += Collectable::OnCollectablePickUp.subscribe(
        [this](const CollectableProperties* properties) { ApplyPowerUp(properties); });
    powerUps_ +=
        Timer::OnPowerUpExpired.subscribe([this](const PowerUpProperties* properties) { RevertPowerUp(properties); });
}

void VehicleController::OnDisable() { powerUps_.clear(); }

// The handlers capture this, and the screen events are static and outlive the controller, so no
// subscription may remain.
void VehicleController::OnDestroy() {
    screen_.clear();
    buttons_.clear();
    vehicleEvents_.clear();
}

void VehicleController::Initialise() {
    Vehicle* v = vehicle.get();
    if (v == nullptr) return;
    // Screen and buttons once per controller: a revive runs this again and
    // one press must still act once.
    if (hasRockets() && screen_.size() == 0) {
        // If the first vehicle had no rockets, these are bound by the first later call that finds
        // some.
        screen_ += ScreenInterface::OnPointerDown.subscribe([this](const PointerEventData& d) { OnPointerDown(d); });
        screen_ += ScreenInterface::OnPointerUp.subscribe([this](const PointerEventData& d) { OnPointerUp(d); });
    }
    if (leftGasBtn && rightGasBtn && buttons_.size() == 0) {
        buttons_ += leftGasBtn->FixedOnHold.subscribe([this] { HandleLeftBtnOnHold(); });
        buttons_ += rightGasBtn->FixedOnHold.subscribe([this] { HandleRightBtnOnHold(); });
        buttons_ += leftGasBtn->OnRelease.subscribe([this] { deaccelerate = true; });
        buttons_ += rightGasBtn->OnRelease.subscribe([this] { deaccelerate = true; });
    }
    // Dropped first because each vehicle binds anew: otherwise a repeated call would handle the
    // same vehicle's events twice, and an old vehicle could still change this controller's state.
    vehicleEvents_.clear();
    vehicleEvents_ += v->OnOverturnStarted.subscribe([this](const Collision2D& c) { TryFlipAllRockets(&c); });
    vehicleEvents_ += v->OnTookOffWithAllWheels.subscribe([this](const Collision2D& c) { TryAddJumpBoost(c); });
    // Without this option, turned rockets stay turned through a landing until a touch is released,
    // as OnPointerUp turns them back too.
    if (v->vehicleProperties != nullptr && v->vehicleProperties->unflipRocketsOnLanding) {
        vehicleEvents_ += v->OnLanded.subscribe([this](const Collision2D& c) { UnflipRockets(&c); });
    }
}

// ---- Driving -------------------------------------------------------------------

void VehicleController::HandleRightBtnOnHold() {
    if (record() == nullptr) return;
    // Asked again on every held step, so one long press changes from driving to turning as the
    // wheels leave the ground.
    if (drivesOnGround()) {
        IncreaseSpeed();
    } else {
        Rotate(false);
    }
}

void VehicleController::HandleLeftBtnOnHold() {
    if (record() == nullptr) return;
    if (drivesOnGround()) {
        DecreaseSpeed();
    } else {
        Rotate(true);
    }
}

void VehicleController::IncreaseSpeed() {
    const VehicleProperties* r = record();
    if (r == nullptr) return;
    // Decay keeps running while the button is held, so the net gain is smaller: with the defaults
    // and a 0.02 s step, 800 x 0.02 = 16 is added here and Deaccelerate takes off 100 x 0.02 = 2,
    // leaving 14.
    speed = std::min(speed + r->acceleration * Time::fixedDeltaTime(), MaxSpeed());
    deaccelerate = true;
}

void VehicleController::DecreaseSpeed() {
    const VehicleProperties* r = record();
    if (r == nullptr) return;
    // Reverse is a negative set-point, so holding left while driving forward first brings the
    // speed down through zero.
    speed = std::max(speed - r->acceleration * Time::fixedDeltaTime(), -MaxSpeed());
    deaccelerate = true;
}

void VehicleController::Rotate(bool clockwise) {
    const VehicleProperties* r = record();
    Rigidbody2D* body = vehicle ? vehicle->rb.get() : nullptr;
    if (r == nullptr || body == nullptr) return;
    // Applied on every held step, so the factor compounds: at 0.9, ten steps leave about 35% of
    // the velocity.
    body->setVelocity(body->velocity() * r->slowdownDueToRotation);
    const float turn = rocketsAngularForce();
    // Set outright rather than added, so the spin does not build up over a long press.
    body->setAngularVelocity(clockwise ? turn : -turn);
}

void VehicleController::Deaccelerate() {
    const VehicleProperties* r = record();
    if (r == nullptr) return;
    // With the default 100 and a 0.02 s step this is 2: a speed of 3 goes to 1, and from then on 1
    // becomes -1 and the second test brings it back to 1.
    const float step = r->deceleration * Time::fixedDeltaTime();
    // Each test sees the value the one before left, so a set-point smaller
    // than one step stays put rather than reaching zero.
    if (speed > 0.0f) speed -= step;
    if (speed < 0.0f) speed += step;
}

void VehicleController::Fly() {
    const VehicleProperties* r = record();
    Rigidbody2D* body = vehicle ? vehicle->rb.get() : nullptr;
    if (r == nullptr || body == nullptr) return;
    // Done before the rocket check, so the spin is damped even when no rocket is present.
    body->setAngularVelocity(body->angularVelocity() * r->stability);
    // The thrust follows the first rocket present; a flipped one points the other way.
    const Rocket* first = vehicle->rockets ? vehicle->rockets->firstPresent() : nullptr;
    if (first == nullptr) return;
    const Vector3 up = first->transform().up();
    // The step length scales a velocity here, so a different physics step changes the flying
    // speed. A linear total of 500 at 0.02 s gives 10 units per second, or 30 with the multiplier
    // at 3.
    body->setVelocity(Vector2{up.x, up.y} * (rocketsLinearForce() * Time::fixedDeltaTime() * currentJumpBoost));
}

void VehicleController::FixedUpdate() {
    Vehicle* v = vehicle.get();
    if (v == nullptr) return;
    // Decay comes before SetSpeed so that the wheels get this step's value. The torque is read
    // afresh each time, so a change of its flag needs no rebinding.
    if (deaccelerate) Deaccelerate();
    if (useRockets) Fly();
    v->SetSpeed(speed, MaxMotorTorque());
}

void VehicleController::ResetForces() {
    Rigidbody2D* body = vehicle ? vehicle->rb.get() : nullptr;
    if (body == nullptr) return;
    body->setVelocity({0.0f, 0.0f});
    body->setAngularVelocity(0.0f);
}

void VehicleController::UnhookWheels() {
    Vehicle* v = vehicle.get();
    if (v == nullptr || v->wheels.landedWheelsCount == 0) return;
    for (const Ref<Wheel>& wheel : v->wheels.wheels) {
        if (!wheel) continue;
        if (wheel->distanceJoint) wheel->distanceJoint->setEnabled(false);
        wheel->DisableHookingFor(UNHOOK_HOOKING_PAUSE);
    }
}

// ---- Rockets -------------------------------------------------------------------

void VehicleController::fireRockets(bool fire) {
    Vehicle* v = vehicle.get();
    if (v == nullptr || !v->rockets) return;
    v->rockets->FireRockets(fire);
}

void VehicleController::OnPointerDown(const PointerEventData& /*data*/) {
    if (!vehicle) return;
    useRockets = true;
    // Thrust comes from FixedUpdate, so the hooks are already off at the first thrust step.
    UnhookWheels();
    fireRockets(true);
}

void VehicleController::OnPointerUp(const PointerEventData& /*data*/) {
    if (!vehicle) return;
    UnflipRockets(nullptr);
    useRockets = false;
    fireRockets(false);
}

void VehicleController::TryFlipAllRockets(const Collision2D* c) {
    // A null collision skips the layer test; otherwise the contact must be with a planet, and
    // lying on anything else leaves the rockets alone.
    if (c != nullptr) {
        const GameObject* other = c->gameObject();
        if (other == nullptr || other->layer() != planetLayer()) return;
    }
    // The flag keeps a repeated overturn from calling FlipAll on rockets already turned.
    if (rocketsFlipped || !vehicle || !vehicle->rockets) return;
    vehicle->rockets->FlipAll();
    rocketsFlipped = true;
}

void VehicleController::UnflipRockets(const Collision2D* /*col*/) {
    if (!rocketsFlipped) return;
    if (vehicle && vehicle->rockets) vehicle->rockets->UnflipAll();
    rocketsFlipped = false;
}

void VehicleController::TryAddJumpBoost(const Collision2D& /*collision*/) {
    if (!isJumpForceBoosted) return;
    // The start value is the constant 3, not the current multiplier, so each boosted take-off
    // begins at full strength. OutCubic falls fast at first: halfway through it is 3 - 2 x 0.875 =
    // 1.25. The multiplier acts through Fly, so a take-off without a touch gains no thrust.
    Tweens::To([] { return JUMP_BOOST; }, [this](float value) { currentJumpBoost = value; }, 1.0f, JUMP_BOOST_TIME)
        ->SetEase(Ease::OutCubic)
        ->SetTarget(gameObject());
    OnJumpBoostAdded.invoke();
}

// ---- Position samples ------------------------------------------------------------

void VehicleController::Update() {
    // Real time keeps the interval independent of time scaling. Outside play no samples are added,
    // so the last ones from play remain.
    if (Time::realtimeSinceStartup() < nextVehicleLastPositionUpdate ||
        LevelManager::status != GameStatus::GameInProgress) {
        return;
    }
    const Vehicle* v = vehicle.get();
    if (v == nullptr) return;
    const Vector3 p = v->transform().position();
    positions.PushBack({p.x, p.y});
    OnVehiclePositionUpdate.invoke(p);
    // Counted from now, not from the time it was due: a sample at 5.13 s makes the next due at
    // 5.23 s, so a slow frame causes no burst of catch-up samples.
    nextVehicleLastPositionUpdate = Time::realtimeSinceStartup() + VEHICLE_LAST_POSITION_UPDATE_INTERVAL;
}

// ---- Power-ups -----------------------------------------------------------------

void VehicleController::ApplyPowerUp(const CollectableProperties* properties) {
    const auto* powerUp = dynamic_cast<const PowerUpProperties*>(properties);
    // The cast yields null for other collectables and for a null pointer alike.
    if (powerUp == nullptr) return;
    // The last entry wins: Speed then Jump gives [black, speed, jump]. If Speed ends first,
    // [black, jump] remains and the body keeps the jump colour; when Jump ends too, it returns to
    // black.
    LastingColors.push_back(powerUp->color);
    switch (powerUp->type) {
        case PowerUpType::Speed:
            isSpeedBoosted = true;
            LightUp(powerUp->color);
            break;
        case PowerUpType::Gas:
            // Gas sets no flag here and uses the flash overload, which takes the colour off the
            // stack itself.
            LightUp(powerUp->color, powerUp->duration);
            break;
        case PowerUpType::Jump:
            isJumpForceBoosted = true;
            LightUp(powerUp->color);
            break;
        case PowerUpType::Rockets:
            areRocketsBoosted = true;
            LightUp(powerUp->color);
            break;
        case PowerUpType::Shield:
            LightUp(powerUp->color);
            break;
        default:
            break;
    }
}

void VehicleController::RevertPowerUp(const PowerUpProperties* properties) {
    if (properties == nullptr) return;
    switch (properties->type) {
        case PowerUpType::Rockets:
            areRocketsBoosted = false;
            break;
        case PowerUpType::Jump:
            isJumpForceBoosted = false;
            break;
        case PowerUpType::Speed:
            isSpeedBoosted = false;
            break;
        default:
            break;
    }
    // Removed before the fade, or topColor could return the colour that has just ended.
    removeColor(properties->color);
    LightUp(topColor());
}

void VehicleController::removeColor(Color color) {
    // Takes off one entry, the oldest match; a colour not on the stack changes nothing.
    const auto it = std::find(LastingColors.begin(), LastingColors.end(), color);
    if (it != LastingColors.end()) LastingColors.erase(it);
}

Color VehicleController::topColor() const {
    // Black sits at the bottom; should a meter whose colour is black have
    // taken it away, the body still has a colour to return to.
    return LastingColors.empty() ? Color::black() : LastingColors.back();
}

void VehicleController::LightUp(Color color) {
    GlowManager* glow = GlowManager::Instance();
    std::shared_ptr<Material> material = bodyMaterial(vehicle.get());
    if (glow == nullptr || material == nullptr) return;
    glow->FadeToColor(material, color);
}

void VehicleController::LightUp(Color color, float /*duration*/) {
    GlowManager* glow = GlowManager::Instance();
    std::shared_ptr<Material> material = bodyMaterial(vehicle.get());
    if (glow == nullptr || material == nullptr) {
        removeColor(color);  // the flash is over at once
        return;
    }
    // The fade belongs to the glow fader, which may outlive this controller.
    glow->FadeToColor(material, color)->OnComplete([self = Ref<VehicleController>(this), color] {
        if (!self) return;
        // The stack is read at completion, so power-ups gained or ended during the fade count in
        // the colour returned to.
        self->removeColor(color);
        self->LightUp(self->topColor());
    });
}

}  // namespace gr
