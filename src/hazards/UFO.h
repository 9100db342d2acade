#pragma once
// A UFO: circles a planet like an orbiting asteroid (half a degree a step),
// and while it is on screen switches its scanning beam on and off every
// `scanningInterval` seconds of real time. The beam is a trigger: the
// vehicle that enters it is sucked up into the UFO. A vehicle that rams the
// glass dome crashes the UFO: it shows its wreck, plays its crash particles,
// falls to the planets and raises OnDestroyedUFO (the level pays a bonus).
// Any other bump only knocks it out of its orbit; it then drifts, still
// scanning.
//
// Its audio source plays the scanning sound; it is registered with the
// sound manager while the UFO is enabled, so volume and mute reach it.
#include <vector>

#include "bodies/AbsorberBase.h"
#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class AudioSource;
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class ScriptableOrbiter;
class ScriptableUFO;
class SpriteRenderer;
class Transform;
enum class SoundTypes : std::int32_t;

class UFO : public AbsorberBase {
public:
    // Any UFO was crashed by the vehicle.
    static inline Event<> OnDestroyedUFO;

    // The angle of one orbit step, in degrees.
    static constexpr float ORBIT_STEP_DEGREES = 0.5f;

    // The beam (picture and trigger); active while scanning.
    Ref<GameObject> scanner;
    Ref<AudioSource> audioSource;
    Ref<Collider2D> scannerCollider;
    // The dome: a vehicle contact on it crashes the UFO.
    Ref<Collider2D> glassCollider;
    // The UFO's picture; scanning happens only while it is on screen.
    Ref<SpriteRenderer> spriteRenderer;
    // The beam's picture, glowing green.
    Ref<SpriteRenderer> scannerSpriteRenderer;
    Ref<ParticleSystem> crashedParticles;
    // Drawn at SetUp from the record's range.
    float orbitSpeed = 0.0f;
    bool orbitClockwise = false;
    bool rotateClockwise = false;
    bool rotateTowardsDirection = false;
    bool rotate90degrees = false;
    Ref<Transform> owner;
    const ScriptableOrbiter* properties = nullptr;
    // The same record seen as a UFO record (none when it is not one).
    const ScriptableUFO* ufo = nullptr;
    // Real time since start-up when the beam toggles next.
    float timeToScan = 0.0f;

    // As Orbiter::SetUp: draws the speeds, adds a rigid body when there is
    // none, spins it unless it turns towards its motion, and stores the
    // record, the flags and the planet; `ufo` is the record as a UFO record.
    virtual void SetUp(const ScriptableOrbiter* orbiterProperties, GameObject* clusterParent, bool towardsDirection,
                       bool turn90degrees);

    // Shrinks the target to nothing while moving it into the UFO, over the
    // record's absorbtionTime; then OnAbsorbed(target).
    void Absorb(GameObject& target) override;

    void OnCollisionEnter2D(const Collision2D& collision) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

    bool isOrbiting() const { return orbit; }
    bool isScanning() const { return scanner && scanner->activeSelf(); }
    bool isCrashed() const { return crashed_; }
    Rigidbody2D* body() const { return rb.get(); }

    static std::vector<Field> fields();

protected:
    Ref<Rigidbody2D> rb;
    bool orbit = true;

private:
    void crash();
    Routine PlaySoundFor(SoundTypes sound, float seconds);

    bool crashed_ = false;
};

GR_COMPONENT(UFO, "UFO");

}  // namespace gr
