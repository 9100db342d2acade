/*
 * Simulates particles on the CPU and hands each one to the draw list as a turned, tinted square.
 * Each frame LateUpdate calls Simulate, which ages and moves the living particles, removes the
 * expired ones and then works out how many new ones spawn should add. Fractions of a particle are
 * carried from step to step in timeDebt_ and distanceDebt_. Positions are held in the simulation
 * space, so bounds and draw apply the object's transform only to local particles. Random values
 * come from rng_, and the order in which they are drawn decides what a seeded system replays.
 */
#include "platform/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Affine2.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/GraphicsFieldCodecs.h"

namespace gr {

namespace {
// Slack when turning accumulated fractions into whole particles, so 60
// frames of 1/60 s at 10 per second make 10 particles, not 9.
constexpr float COUNT_SLACK = 1e-4f;
constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;

// Takes the whole particles out of the debt and leaves the fraction: 2.3 returns 2 and keeps 0.3.
// With the slack, 0.99995 counts as 1, and the max stops the debt from going negative.
int takeWhole(float& debt) {
    const float whole = std::floor(debt + COUNT_SLACK);
    debt = std::max(0.0f, debt - whole);
    return static_cast<int>(whole);
}
}  // namespace

// Keys must be in ascending time. Before the first key and after the last the end sizes hold, and
// an empty list means no change. With keys (0, 1), (0.5, 3) and (1, 0), t = 0.75 is halfway
// through the last span and gives 1.5.
float ParticleSystem::SizeOverLifetimeModule::at(float t) const {
    if (size.empty()) return 1.0f;
    if (t <= size.front().time) return size.front().size;
    for (std::size_t i = 1; i < size.size(); ++i) {
        if (t <= size[i].time) {
            const float span = size[i].time - size[i - 1].time;
            const float k = span > 0 ? (t - size[i - 1].time) / span : 1.0f;
            return std::lerp(size[i - 1].size, size[i].size, k);
        }
    }
    return size.back().size;
}

std::vector<Field> ParticleSystem::fields() {
    using P = ParticleSystem;
    return Field::extend(Renderer::fields(), {field("duration", &P::duration),
                                              field("looping", &P::looping),
                                              field("playOnAwake", &P::playOnAwake),
                                              field("startLifetime", &P::startLifetime),
                                              field("startSpeed", &P::startSpeed),
                                              field("startSize", &P::startSize),
                                              field("startRotation", &P::startRotation),
                                              field("startColor", &P::startColor),
                                              field("simulationSpace", &P::simulationSpace),
                                              field("maxParticles", &P::maxParticles),
                                              field("useUnscaledTime", &P::useUnscaledTime),
                                              field("randomSeed", &P::randomSeed),
                                              field("emission", &P::emission),
                                              field("shape", &P::shape),
                                              field("velocityOverLifetime", &P::velocityOverLifetime),
                                              field("limitVelocityOverLifetime", &P::limitVelocityOverLifetime),
                                              field("rotationOverLifetime", &P::rotationOverLifetime),
                                              field("colorOverLifetime", &P::colorOverLifetime),
                                              field("sizeOverLifetime", &P::sizeOverLifetime),
                                              field("sprite", &P::sprite)});
}

// Settings are listed one by one, so a new setting has to be added here as well as in fields().
// The run state left out takes its initial values: awoke_ is false, so the copy can play on its
// own first enable, and rng_ is 0, so it gets its own seed.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      duration(other.duration),
      looping(other.looping),
      playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startRotation(other.startRotation),
      startColor(other.startColor),
      simulationSpace(other.simulationSpace),
      maxParticles(other.maxParticles),
      useUnscaledTime(other.useUnscaledTime),
      randomSeed(other.randomSeed),
      emission(other.emission),
      shape(other.shape),
      velocityOverLifetime(other.velocityOverLifetime),
      limitVelocityOverLifetime(other.limitVelocityOverLifetime),
      rotationOverLifetime(other.rotationOverLifetime),
      colorOverLifetime(other.colorOverLifetime),
      sizeOverLifetime(other.sizeOverLifetime),
      sprite(other.sprite) {}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // playOnAwake acts on the first enable only; enabling the object again does not restart a
    // stopped system.
    if (!awoke_) {
        awoke_ = true;
        if (playOnAwake) Play();
    }
    // Distance covered while disabled must not count towards rateOverDistance.
    lastPosition_ = emitterPosition();
}

void ParticleSystem::reseed() {
    // A set seed replays the same particles on every Play; otherwise each
    // system has a stream of its own that carries on.
    if (randomSeed != 0) {
        rng_ = randomSeed;
    } else if (rng_ == 0) {
        // The low bit is forced on because a state of 0 means not yet seeded.
        rng_ = static_cast<std::uint32_t>(instanceId() * 2654435761u) | 1u;
    }
}

// Resuming from a pause keeps the clock, the debts and the random state; only a start from Stopped
// resets them. Calling it while already playing changes nothing.
void ParticleSystem::Play() {
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing) return;
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0;
    timeDebt_ = 0;
    distanceDebt_ = 0;
    reseed();
    lastPosition_ = emitterPosition();
}

// The particles stay in the list, and Simulate goes on moving and ageing them, since only Paused
// holds it back.
void ParticleSystem::Stop() {
    state_ = State::Stopped;
    emitting_ = false;
}

void ParticleSystem::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleSystem::Emit(int count) { spawn(count); }

void ParticleSystem::LateUpdate() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Simulate(float seconds) {
    // Written as a negated test so that a NaN step is turned away along with zero and negative
    // ones.
    if (state_ == State::Paused || !(seconds > 0)) return;
    // The exponential makes drag independent of the frame rate: with drag 2, two steps of half a
    // second each keep 0.368, together 0.135, the same as one step of a second.
    const float keep =
        limitVelocityOverLifetime.enabled ? std::exp(-std::max(0.0f, limitVelocityOverLifetime.drag) * seconds) : 1.0f;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity *= keep;
        p.rotation += p.angularVelocity * seconds;
        Vector2 extra;
        if (velocityOverLifetime.enabled) {
            // extraVelocity holds two random fractions from 0 to 1, not a speed. They are turned
            // into a drift here at each step, so new module limits also affect living particles.
            // Drag does not touch this part.
            extra = {velocityOverLifetime.x.at(p.extraVelocity.x), velocityOverLifetime.y.at(p.extraVelocity.y)};
        }
        p.position += (p.velocity + extra) * seconds;
    }
    // Expired particles go before spawning, which frees their places under maxParticles. Particles
    // born below are not aged or moved until the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const Vector2 here = emitterPosition();
    if (state_ == State::Playing && emitting_) {
        float emitSeconds = seconds;
        time_ += seconds;
        if (time_ >= duration) {
            if (looping && duration > 0) {
                // The overshoot carries into the next cycle: 5.02 s of a 5 s cycle becomes 0.02 s.
                time_ = std::fmod(time_, duration);
            } else {
                // Only the part of the step inside the duration emits. With a duration of 5, a
                // 0.05 s step that ends at 5.03 leaves 0.02 s.
                emitSeconds = std::max(0.0f, seconds - (time_ - duration));
                time_ = duration;
                emitting_ = false;
            }
        }
        int count = 0;
        if (emission.enabled) {
            timeDebt_ += std::max(0.0f, emission.rateOverTime.at(random01())) * emitSeconds;
            distanceDebt_ +=
                std::max(0.0f, emission.rateOverDistance.at(random01())) * Vector2::distance(here, lastPosition_);
            count = takeWhole(timeDebt_) + takeWhole(distanceDebt_);
        }
        spawn(count);
    }
    lastPosition_ = here;
    // A system that has finished emitting still counts as playing until its last particle dies.
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

// Zero would map to zero for ever, so a fixed non-zero start replaces it.
float ParticleSystem::random01() {
    // xorshift32
    std::uint32_t x = rng_ != 0 ? rng_ : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng_ = x;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

Vector2 ParticleSystem::emitterPosition() const { return Vector2(transform().position()); }

void ParticleSystem::spawn(int count) {
    // Particles beyond the limit are dropped, not put off, as their debt has already been taken.
    count = std::min(count, maxParticles - particleCount());
    if (count <= 0) return;
    // Emit may be called before the first Play, when no seed has been set.
    if (rng_ == 0) reseed();
    const bool world = simulationSpace == ParticleSystemSimulationSpace::World;
    const Affine2 m = Affine2::of(transform());
    const float worldTurn = transform().eulerZ();
    for (int i = 0; i < count; ++i) {
        Particle p;
        const float spread = shape.enabled ? (random01() * 2 - 1) * shape.angle : 0.0f;
        const Vector2 direction = Vector2::up().rotated(spread);
        // The square root spreads births evenly over the disc: a quarter of the draws fall within
        // half the radius, which is a quarter of the area.
        const float r = shape.enabled ? shape.radius * std::sqrt(random01()) : 0.0f;
        const Vector2 offset = Vector2::right().rotated(random01() * 360.0f) * r;
        const float speed = startSpeed.at(random01());
        p.position = world ? m.apply(offset) : offset;
        // World particles take the object's turn at birth and keep it. Local ones are turned by
        // the matrix when drawn.
        p.velocity = (world ? direction.rotated(worldTurn) : direction) * speed;
        // Braces evaluate left to right, which fixes the order of the two draws.
        p.extraVelocity = {random01(), random01()};
        // draw divides by the lifetime, so it must never be zero.
        p.lifetime = std::max(1e-3f, startLifetime.at(random01()));
        p.startSize = startSize.at(random01());
        p.rotation = startRotation.at(random01());
        p.startColor = startColor;
        // Drawn only when the module is on, so systems without it keep their streams.
        if (rotationOverLifetime.enabled) p.angularVelocity = rotationOverLifetime.angularVelocity.at(random01());
        particles_.push_back(p);
    }
}

Bounds ParticleSystem::bounds() const {
    const Transform& t = transform();
    const float z = t.position().z;
    if (particles_.empty()) return Bounds(Vector3{t.position().x, t.position().y, z}, Vector3{});
    const bool world = simulationSpace == ParticleSystemSimulationSpace::World;
    const Affine2 m = Affine2::of(t);
    // Asked by every camera every frame: no allocation.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // The limits start inside out, so the first particle sets both of them.
    Vector2 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    float biggest = 0;
    for (const Particle& p : particles_) {
        const Vector2 c = world ? p.position : m.apply(p.position);
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        biggest = std::max(biggest, std::abs(p.startSize));
    }
    float grow = 1.0f;
    if (sizeOverLifetime.enabled) {
        // Sizes are linear between keys, so none can exceed the largest key.
        for (const SizeKey& k : sizeOverLifetime.size) grow = std::max(grow, std::abs(k.size));
    }
    const float scale = std::max(std::abs(t.lossyScale().x), std::abs(t.lossyScale().y));
    const float sizeBound = biggest * scale * grow;
    Bounds b;
    b.setMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
    b.expand(sizeBound * 1.415f);  // a turned square reaches out to its diagonal
    return b;
}

void ParticleSystem::draw(DrawList& list, const Camera& /*camera*/) const {
    if (particles_.empty()) return;
    const Texture& texture = sprite != nullptr && sprite->texture ? *sprite->texture : *Texture::white();
    const Material& mat = drawMaterial();
    const bool world = simulationSpace == ParticleSystemSimulationSpace::World;
    const Affine2 m = Affine2::of(transform());
    // World positions need no matrix, but the size still follows the object's scale, taken from
    // the x axis.
    const float worldScale = std::abs(transform().lossyScale().x);
    static const Vector2 UVS[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static const Vector2 UNIT[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        Color tint = p.startColor;
        if (colorOverLifetime.enabled) tint = tint * colorOverLifetime.color.Evaluate(t);
        float size = p.startSize;
        if (sizeOverLifetime.enabled) size *= sizeOverLifetime.at(t);
        // One turn per particle, shared by its four corners.
        const float radians = p.rotation * DEG_TO_RAD;
        // Putting the size into the cosine and sine turns and scales in one step: at 90 degrees
        // and size 2, corner (-0.5, -0.5) goes to (1, -1).
        const float c = std::cos(radians) * size;
        const float sn = std::sin(radians) * size;
        Vector2 corners[4];
        for (int k = 0; k < 4; ++k) {
            const Vector2 local{UNIT[k].x * c - UNIT[k].y * sn, UNIT[k].x * sn + UNIT[k].y * c};
            corners[k] = world ? p.position + local * worldScale : m.apply(p.position + local);
        }
        list.addQuad(texture, mat, corners, UVS, tint);
    }
}

}  // namespace gr
