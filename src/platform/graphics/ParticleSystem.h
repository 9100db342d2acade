#pragma once
// A particle system, simulated on the CPU and drawn as sprites. Particles
// are born at the object (within `shape`), fly at their start speed within
// the shape's spread about the object's up axis, and live out their
// lifetime while their colour and size follow the lifetime curves; they may
// also drift (velocity over lifetime), slow down (drag) and spin.
//
// Emission: `rateOverTime` particles per second while the system plays and
// `rateOverDistance` per world unit the object travels. A system plays for
// `duration` seconds (again and again when `looping`). Stop() ends the
// emission and lets the particles live out their lives; Pause() freezes
// everything; Play() resumes a paused system or restarts a stopped one.
//
// The simulation runs after the frame's updates (LateUpdate) on game time,
// or unscaled time with `useUnscaledTime`. Each system draws its random
// numbers from its own generator, so effects never disturb the game's
// random stream.
#include <cstdint>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Sprite.h"

namespace gr {

// A value that is either a constant or drawn between two constants.
struct MinMaxCurve {
    float constantMin = 0;
    float constantMax = 0;

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}  // NOLINT: a constant reads as one
    MinMaxCurve(float min, float max) : constantMin(min), constantMax(max) {}

    float constant() const { return constantMax; }
    // The value at t (0 gives the minimum, 1 the maximum).
    float at(float t) const { return constantMin + (constantMax - constantMin) * t; }
    bool operator==(const MinMaxCurve&) const = default;
};

enum class ParticleSystemSimulationSpace {
    Local = 0,  // particles move with the object
    World = 1,  // particles stay where they were born
};

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector2 position;  // in the simulation space
        Vector2 velocity;
        Vector2 extraVelocity;  // from velocity over lifetime
        float age = 0;
        float lifetime = 1;
        float startSize = 1;
        float rotation = 0;         // degrees
        float angularVelocity = 0;  // degrees per second
        Color startColor = Color::white();
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};
        MinMaxCurve rateOverDistance{0.0f};
    };
    struct ShapeModule {
        bool enabled = true;
        // Half the spread of directions about the object's up axis, degrees.
        float angle = 25;
        // Particles are born within this distance of the object.
        float radius = 0.1f;
    };
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        // Each particle gets a random value between the limits on each axis,
        // added to its velocity for its whole life.
        MinMaxCurve x;
        MinMaxCurve y;
    };
    struct RotationOverLifetimeModule {
        bool enabled = false;
        // Each particle spins at a random rate between the limits, degrees per second.
        MinMaxCurve angularVelocity;
    };
    struct LimitVelocityOverLifetimeModule {
        bool enabled = false;
        // Share of its own speed a particle loses per second (exponentially):
        // 0 keeps it, 2 leaves about 13 % after a second.
        float drag = 0;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    };
    struct SizeKey {
        float time = 0;
        float size = 1;
        bool operator==(const SizeKey&) const = default;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        // Multiplier of the start size over normalised age; linear between keys.
        std::vector<SizeKey> size{{0, 1}, {1, 1}};
        float at(float t) const;
    };

    // Main settings.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startSize{1.0f};
    MinMaxCurve startRotation{0.0f};
    Color startColor = Color::white();
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    // Set: every Play draws the same particles. 0: a stream of the
    // system's own, seeded from its instance id.
    std::uint32_t randomSeed = 0;
    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;
    LimitVelocityOverLifetimeModule limitVelocityOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    // The picture of each particle; none draws plain squares.
    const Sprite* sprite = nullptr;

    ParticleSystem() = default;
    // A copy has the settings, not the particles, and starts stopped.
    ParticleSystem(const ParticleSystem& other);

    static std::vector<Field> fields();

    void Play();
    void Stop();
    void StopAndClear() {
        Stop();
        Clear();
    }
    void Pause();
    void Clear() { particles_.clear(); }
    // Adds `count` particles now, playing or not.
    void Emit(int count);
    // Advances the simulation by `seconds` (what LateUpdate does every frame).
    void Simulate(float seconds);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle of `duration`.
    float time() const { return time_; }

    void OnEnable() override;
    void LateUpdate() override;

    Bounds bounds() const override;
    const Texture* mainTexture() const override {
        return sprite != nullptr ? sprite->texture.get() : Texture::white().get();
    }
    void draw(DrawList& list, const Camera& camera) const override;

private:
    enum class State { Stopped, Playing, Paused };

    void spawn(int count);
    void reseed();
    float random01();
    Vector2 emitterPosition() const;

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    bool awoke_ = false;
    float time_ = 0;
    float timeDebt_ = 0;
    float distanceDebt_ = 0;
    Vector2 lastPosition_;
    std::uint32_t rng_ = 0;
};
GR_COMPONENT(ParticleSystem, "ParticleSystem");

}  // namespace gr
