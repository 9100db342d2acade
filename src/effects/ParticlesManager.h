#pragma once
// The level scene's vehicle effects. Each vehicle that is initialised (armed
// out of the start portal, or brought back by a revive) gets:
//   - one Dust per wheel, a free object that follows the tyre's contact with
//     the planet and kicks up dust as the wheel rolls (more per unit
//     travelled, flung wider the faster the tyre turns), paused once the
//     wheel has been off the ground for a particle's lifetime;
//   - engine Smoke at the record's smokePosition, which stays away while the
//     health meter is above 80 % and thickens and darkens as it empties;
//   - a RocketSmoke at each rocket's flame, puffing once when the rockets
//     fire while a wheel is on the ground.
// Nothing is created when the player switched effects off: the "Effects"
// setting is read when the manager is created (and when it goes).
//
// Effects are drawn behind the vehicle (sorting orders below its parts) and
// never touch physics or the game's random stream.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Collision2D;
class Dust;
class ObjectTemplate;
class Rocket;
class RocketSmoke;
class Smoke;
class TemplateLibrary;
class Timer;
class Vehicle;

class ParticlesManager : public Behaviour {
public:
    // Template names of the shipped effects.
    static constexpr const char* DUST_TEMPLATE = "particles-dust";
    static constexpr const char* SMOKE_TEMPLATE = "particles-smoke";
    static constexpr const char* ROCKET_SMOKE_TEMPLATE = "particles-rocket-smoke";
    // Seconds of a rocket puff, from full to nothing.
    static constexpr float ROCKET_PUFF_TIME = 0.6f;
    // The smoke starts below this share of health.
    static constexpr float SMOKE_FROM_HEALTH = 0.8f;
    // Tyre rim speed (world units per second) at which dust flies widest.
    static constexpr float DUST_FULL_SPEED = 12.0f;

    // Each template's root holds the effect's controller; none disables that effect.
    const ObjectTemplate* dustParticlsTemplate = nullptr;
    const ObjectTemplate* smokeParticlsTemplate = nullptr;
    const ObjectTemplate* rocketSmokeParticlsTemplate = nullptr;
    // One dust per wheel, keyed by the instance id of the wheel's tyre
    // collider. A revived vehicle adds its own; the old entries stay.
    std::unordered_map<std::uint64_t, Ref<Dust>> WheelDust;
    // The engine smoke of the current vehicle.
    Ref<Smoke> smoke;
    // The HUD's health meter.
    Ref<Timer> health;

    ParticlesManager() = default;
    ParticlesManager(const ParticlesManager&) = delete;

    static std::vector<Field> fields();

    // A "Particles Manager" object in the scene being built, with the shipped
    // effect templates of `templates` and the HUD's health meter.
    static ParticlesManager& AddToScene(const TemplateLibrary& templates, Timer* healthMeter);

    // At creation: follows vehicle initialisations when effects are on.
    void Awake() override;
    void OnDestroy() override;
    // The smoke follows the health meter.
    void Update() override;

    // Creates the effects of `vehicle` and wires them to its wheels and rockets.
    void SetVehicle(Vehicle& vehicle);

    // True while the manager follows vehicle initialisations.
    bool following() const { return vehicleInitialised_.active(); }

private:
    void Wheels_OnLandedWithAnyWheel(const Collision2D& contact);
    void Wheels_OnStayWithAnyWheel(const Collision2D& contact);
    void Wheels_OnTookOffWithAnyWheel(const Collision2D& contact);
    void Rocket_OnFire(const Ref<Vehicle>& vehicle, const Ref<RocketSmoke>& puff, bool fire);
    // The dust of the contact's own collider (the tyre), or null.
    Dust* dustOf(const Collision2D& contact) const;

    Subscription vehicleInitialised_;
    Subscriptions vehicleEvents_;
    // The intensity last given to the smoke, and to which smoke.
    float smokeIntensity_ = -1.0f;
    std::uint64_t smokeSet_ = 0;
    // Landings per tyre, so a take-off's late pause skips a wheel that is down again.
    std::unordered_map<std::uint64_t, std::uint64_t> landings_;
};
GR_COMPONENT(ParticlesManager, "ParticlesManager");

}  // namespace gr
