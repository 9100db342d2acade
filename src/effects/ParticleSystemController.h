#pragma once
// Thin controllers over one particle system each, for the vehicle's effects.
// ParticleSystemController maps a 0-to-1 intensity onto the system's
// emission rates (per second and per unit travelled), the spread of its
// particles' velocity and the object's size, between limits set in the
// effect's template. Every intensity is clamped to [0, 1], so 10 gives the
// maximum and a negative value the minimum.
//
//   Dust         wheel dust: rates and velocity follow one intensity.
//   Smoke        engine smoke: rate, velocity and the colour particles are
//                born in follow the intensity (thicker and darker with it).
//   RocketSmoke  the puff of a launch from the ground: the rate follows the
//                intensity; its colour step also sets the birth alpha.
//
// Initialise() takes the handles of the system's settings and must run
// before any other call (the particle manager does it right after it
// creates the effect). The controllers never touch physics and the systems
// draw from their own random streams.
#include <vector>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/ParticleSystem.h"

namespace gr {

class ParticleSystemController : public Behaviour {
public:
    // The effect; the system on the controller's own object when not set.
    Ref<ParticleSystem> particles;
    // Carried, not read.
    bool velocityDifferentAxes = false;
    float minVelocity = 0.2f;
    float maxVelocity = 1.0f;
    float maxRotationRange = 180.0f;
    // Speed limits per axis (world units per second) of the velocity over
    // lifetime at intensity 0 and 1: each particle gets a random value
    // between -limit and +limit on each axis.
    Vector2 minVelocities{0.2f, 0.2f};
    Vector2 maxVelocities{3.0f, 1.0f};
    // Particles per second at intensity 0 and 1.
    float minEmissionRateTime = 0.0f;
    float maxEmissionRateTime = 0.0f;
    // Particles per world unit travelled at intensity 0 and 1.
    float minEmissionRateDistance = 0.0f;
    float maxEmissionRateDistance = 0.0f;
    // Handles of the system's settings, taken by Initialise; null before.
    ParticleSystem::VelocityOverLifetimeModule* velocity = nullptr;
    ParticleSystem::EmissionModule* emission = nullptr;
    // The current rate over time (a constant).
    MinMaxCurve rateOverTimeCurve{0.0f};

    ParticleSystemController() = default;
    // A copy has the limits, not the handles: it takes its own in Initialise.
    ParticleSystemController(const ParticleSystemController& other);

    static std::vector<Field> fields();

    bool isPlaying() const;

    virtual void Initialise();
    virtual void SetRateOverDistance(float value);
    virtual void SetRateOverTime(float value);
    virtual void SetVelocity(float t);
    // Local scale (value, value, 1).
    virtual void SetSize(float value);
    void Play();
    void Stop();

    // a + (b - a) x clamp(v, 0, 1).
    static float Lerp(float a, float b, float v);
    static Color Lerp(Color a, Color b, float v);

protected:
    // The first colour key of the colour-over-lifetime gradient becomes
    // `color` at time 0; the other keys and every alpha key stay. With
    // `alpha`, the first alpha key becomes that alpha at time 0 too.
    void SetFirstColorKey(Color color, const float* alpha);
};
GR_COMPONENT(ParticleSystemController, "ParticleSystemController");

class Dust : public ParticleSystemController {
public:
    Dust() = default;
    Dust(const Dust&) = default;

    // Rates over time and distance and the velocity, all from `value`.
    void SetIntensity(float value);
};
GR_COMPONENT(Dust, "Dust");

// What the two smokes share: the birth colours at intensity 0 and 1.
class ColoredParticleSystemController : public ParticleSystemController {
public:
    Color minColor = Color::white();
    Color maxColor = Color::white();

    static std::vector<Field> fields();

protected:
    ColoredParticleSystemController() = default;
    ColoredParticleSystemController(const ColoredParticleSystemController&) = default;
};

class Smoke : public ColoredParticleSystemController {
public:
    Smoke() { maxColor = Color::black(); }
    Smoke(const Smoke&) = default;

    // Rate over time, birth colour and velocity from `value`.
    void SetIntensity(float value);
    // The birth colour alone.
    void SetColor(float t);
};
GR_COMPONENT(Smoke, "Smoke");

class RocketSmoke : public ColoredParticleSystemController {
public:
    RocketSmoke() = default;
    RocketSmoke(const RocketSmoke&) = default;

    // The rate over time alone.
    void SetIntensity(float value);
    // The birth colour and the birth alpha.
    void SetColor(float t);
};
GR_COMPONENT(RocketSmoke, "RocketSmoke");

}  // namespace gr
