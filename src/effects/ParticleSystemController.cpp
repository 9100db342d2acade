/*
 * Turns an intensity between 0 and 1 into particle settings by interpolating between configured
 * minimum and maximum values. Initialise looks up the particle system and keeps pointers to its
 * emission and velocity modules, so it has to run before the rate and velocity setters can reach
 * the system. Colour, Play and Stop go through the particles reference directly. Dust, Smoke and
 * RocketSmoke differ in which of these setters their SetIntensity combines.
 */
#include "effects/ParticleSystemController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/GraphicsFieldCodecs.h"

namespace gr {

namespace {
// The test is negated because not-a-number fails every ordering comparison; written as v <= 0 it
// would let such a value through.
float clamp01(float v) {
    // Not-a-number reads as no intensity.
    if (!(v > 0.0f)) return 0.0f;
    return std::min(v, 1.0f);
}
}  // namespace

// ---- ParticleSystemController ---------------------------------------------------

ParticleSystemController::ParticleSystemController(const ParticleSystemController& other)
    : Behaviour(other),
      particles(other.particles),
      velocityDifferentAxes(other.velocityDifferentAxes),
      minVelocity(other.minVelocity),
      maxVelocity(other.maxVelocity),
      maxRotationRange(other.maxRotationRange),
      minVelocities(other.minVelocities),
      maxVelocities(other.maxVelocities),
      minEmissionRateTime(other.minEmissionRateTime),
      maxEmissionRateTime(other.maxEmissionRateTime),
      minEmissionRateDistance(other.minEmissionRateDistance),
      maxEmissionRateDistance(other.maxEmissionRateDistance),
      rateOverTimeCurve(other.rateOverTimeCurve) {}

std::vector<Field> ParticleSystemController::fields() {
    using C = ParticleSystemController;
    return {field("particles", &C::particles),
            field("velocityDifferentAxes", &C::velocityDifferentAxes),
            field("minVelocity", &C::minVelocity),
            field("maxVelocity", &C::maxVelocity),
            field("maxRotationRange", &C::maxRotationRange),
            field("minVelocities", &C::minVelocities),
            field("maxVelocities", &C::maxVelocities),
            field("minEmissionRateTime", &C::minEmissionRateTime),
            field("maxEmissionRateTime", &C::maxEmissionRateTime),
            field("minEmissionRateDistance", &C::minEmissionRateDistance),
            field("maxEmissionRateDistance", &C::maxEmissionRateDistance)};
}

// Lerp(2, 10, 0.25) is 2 + 8 * 0.25 = 4. The weight is clamped, so results stay between the two
// ends, and a first end larger than the second simply makes the value fall as intensity rises.
float ParticleSystemController::Lerp(float a, float b, float v) { return a + (b - a) * clamp01(v); }

Color ParticleSystemController::Lerp(Color a, Color b, float v) {
    const float t = clamp01(v);
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

bool ParticleSystemController::isPlaying() const {
    const ParticleSystem* system = particles.get();
    return system != nullptr && system->isPlaying();
}

void ParticleSystemController::Initialise() {
    // A reference that is already set wins; the search on this object is only the fallback.
    if (!particles) particles = GetComponent<ParticleSystem>();
    ParticleSystem* system = particles.get();
    // These point into the particle system itself. The copy constructor doesn't carry them over,
    // so each copy has to run Initialise for its own.
    emission = system != nullptr ? &system->emission : nullptr;
    velocity = system != nullptr ? &system->velocityOverLifetime : nullptr;
}

void ParticleSystemController::SetRateOverTime(float value) {
    // The curve is stored even when there is no system to receive it, so rateOverTimeCurve
    // reflects the last requested intensity.
    rateOverTimeCurve = MinMaxCurve(Lerp(minEmissionRateTime, maxEmissionRateTime, value));
    // The raw emission pointer can't tell by itself whether its system is still there, so the
    // particles reference is tested as well.
    if (emission != nullptr && particles) emission->rateOverTime = rateOverTimeCurve;
}

void ParticleSystemController::SetRateOverDistance(float value) {
    if (emission != nullptr && particles) {
        emission->rateOverDistance = MinMaxCurve(Lerp(minEmissionRateDistance, maxEmissionRateDistance, value));
    }
}

void ParticleSystemController::SetVelocity(float t) {
    if (velocity == nullptr || !particles) return;
    const float vx = Lerp(minVelocities.x, maxVelocities.x, t);
    const float vy = Lerp(minVelocities.y, maxVelocities.y, t);
    velocity->enabled = true;
    // The interpolated speed becomes a range symmetric about zero: limits of 1 and 3 at t = 0.5
    // give 2, and so a range from -2 to 2.
    velocity->x = MinMaxCurve(-vx, vx);
    velocity->y = MinMaxCurve(-vy, vy);
}

void ParticleSystemController::SetSize(float value) { transform().setLocalScale({value, value, 1.0f}); }

void ParticleSystemController::Play() {
    if (ParticleSystem* system = particles.get()) system->Play();
}

void ParticleSystemController::Stop() {
    if (ParticleSystem* system = particles.get()) system->Stop();
}

// Replaces only the first key of the gradient, placing it at time 0, and leaves later keys as they
// were. A null alpha means the opacity keys stay untouched; an empty key list gets its first key
// here.
void ParticleSystemController::SetFirstColorKey(Color color, const float* alpha) {
    ParticleSystem* system = particles.get();
    if (system == nullptr) return;
    Gradient& gradient = system->colorOverLifetime.color;
    // The keys are edited as copies and put back together through SetKeys, which takes both lists,
    // so the alpha keys are passed along even when unchanged.
    std::vector<Gradient::ColorKey> colorKeys = gradient.colorKeys();
    std::vector<Gradient::AlphaKey> alphaKeys = gradient.alphaKeys();
    // The colour key is given full alpha; the opacity to use travels separately in the alpha keys.
    const Color opaque{color.r, color.g, color.b, 1.0f};
    if (colorKeys.empty()) {
        colorKeys.push_back({opaque, 0.0f});
    } else {
        colorKeys.front() = {opaque, 0.0f};
    }
    if (alpha != nullptr) {
        if (alphaKeys.empty()) {
            alphaKeys.push_back({*alpha, 0.0f});
        } else {
            alphaKeys.front() = {*alpha, 0.0f};
        }
    }
    gradient.SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

// ---- The three effects ----------------------------------------------------------

void Dust::SetIntensity(float value) {
    // The raw value can be passed on as it is, since each of these setters clamps it inside Lerp.
    SetRateOverTime(value);
    SetRateOverDistance(value);
    SetVelocity(value);
}

std::vector<Field> ColoredParticleSystemController::fields() {
    using C = ColoredParticleSystemController;
    // Starts from the base class's list, so the rate and velocity limits remain available
    // alongside the two colours.
    return Field::extend(ParticleSystemController::fields(),
                         {field("minColor", &C::minColor), field("maxColor", &C::maxColor)});
}

void Smoke::SetIntensity(float value) {
    const float v = clamp01(value);
    SetRateOverTime(v);
    SetColor(v);
    SetVelocity(v);
}

// The null alpha keeps the gradient's own opacity, so the alpha of minColor and maxColor has no
// effect on Smoke.
void Smoke::SetColor(float t) { SetFirstColorKey(Lerp(minColor, maxColor, t), nullptr); }

// Intensity changes only the emission rate here; a caller that wants the colour to follow has to
// call SetColor too.
void RocketSmoke::SetIntensity(float value) { SetRateOverTime(value); }

void RocketSmoke::SetColor(float t) {
    // Unlike Smoke, the interpolated alpha is written to the first opacity key: ends of 0.2 and
    // 0.8 at t = 0.5 give 0.5.
    const float alpha = Lerp(minColor.a, maxColor.a, t);
    SetFirstColorKey(Lerp(minColor, maxColor, t), &alpha);
}

}  // namespace gr
