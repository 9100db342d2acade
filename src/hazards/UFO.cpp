/*
 * Flies a UFO with the orbit maths borrowed from Orbiter, runs its beam on a real-time clock and
 * reacts to the vehicle. SetUp supplies the record, the body and the planet; FixedUpdate then
 * writes the velocity, while Update writes the rotation and toggles the beam. Two flags end these
 * activities separately: clearing `orbit` stops the steering but leaves the beam running, and
 * `triggered` stops the beam and makes further collisions count for nothing.
 */
#include "hazards/UFO.h"

#include "audio/SoundManager.h"
#include "audio/SoundTypes.h"
#include "effects/GlowManager.h"
#include "foundation/Errors.h"
#include "foundation/Random.h"
#include "hazards/LevelHooks.h"
#include "hazards/Orbiter.h"
#include "level/ScriptableOrbiter.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"

namespace gr {

namespace {
const Color SCANNER_GLOW{0.0f, 1.0f, 0.0f, 1.0f};

// The clip the sound table gives the sound type; none without a table, a
// library or a clip that loads.
std::shared_ptr<const AudioClip> clipFor(SoundTypes type) {
    const SoundSettings* table = SoundManager::soundSettings;
    AudioClipLibrary* library = AudioClipLibrary::current();
    Sound sound;
    if (table == nullptr || library == nullptr || !table->Sounds.TryGetValue(type, sound) || sound.clip.empty()) {
        return nullptr;
    }
    try {
        return library->load(sound.clip.name);
    } catch (const GameError& e) {
        // A clip that fails to load costs only the sound: PlaySoundFor gets null, and the beam
        // still works.
        Log::Warning(std::string("UFO: no scanning sound: ") + e.what());
        return nullptr;
    }
}
}  // namespace

// The planet and the record pointers are not listed; they are set by SetUp.
std::vector<Field> UFO::fields() {
    return Field::extend(
        AbsorberBase::fields(),
        {field("scanner", &UFO::scanner), field("audioSource", &UFO::audioSource),
         field("scannerCollider", &UFO::scannerCollider), field("glassCollider", &UFO::glassCollider),
         field("spriteRenderer", &UFO::spriteRenderer), field("scannerSpriteRenderer", &UFO::scannerSpriteRenderer),
         field("crashedParticles", &UFO::crashedParticles), field("orbitSpeed", &UFO::orbitSpeed),
         field("orbitClockwise", &UFO::orbitClockwise), field("rotateClockwise", &UFO::rotateClockwise),
         field("rotateTowardsDirection", &UFO::rotateTowardsDirection), field("rotate90degrees", &UFO::rotate90degrees),
         field("rb", &UFO::rb)});
}

void UFO::SetUp(const ScriptableOrbiter* orbiterProperties, GameObject* clusterParent, bool towardsDirection,
                bool turn90degrees) {
    if (orbiterProperties == nullptr) {
        Log::Error("UFO \"" + name() + "\": no orbiter record; it stays where it is");
        orbit = false;
        return;
    }
    orbitSpeed = Random::Range(orbiterProperties->orbitSpeed.min, orbiterProperties->orbitSpeed.max);
    orbitClockwise = orbiterProperties->rotateClockwise;
    rotateClockwise = Random::value() > 0.5f;

    // `rb` is also a listed field, so it may be filled already; a lookup or a new body is needed
    // only when it is empty.
    if (!rb) rb = GetComponent<Rigidbody2D>();
    if (!rb) rb = gameObject().AddComponent<Rigidbody2D>();
    if (!towardsDirection) {
        const float spin = Random::Range(orbiterProperties->rotationSpeed.min, orbiterProperties->rotationSpeed.max);
        rb->setAngularVelocity(rotateClockwise ? spin : -spin);
    }

    properties = orbiterProperties;
    // Null when the record is a plain orbiter record. Scanning and absorbing then use the values
    // of a default ScriptableUFO, and a crash keeps the current picture.
    ufo = dynamic_cast<const ScriptableUFO*>(orbiterProperties);
    rotateTowardsDirection = towardsDirection;
    rotate90degrees = turn90degrees;
    owner = clusterParent != nullptr ? &clusterParent->transform() : nullptr;
    if (!owner) Log::Warning("UFO \"" + name() + "\" (" + properties->name + "): no planet to circle; it hovers");
    // Turned to its planet from the first frame, so it does not swing round.
    if (owner && rotateTowardsDirection) {
        // With the last argument true the velocity is not read, so the vector passed here does not
        // affect the result.
        rb->setRotation(Orbiter::FacingRotation(transform().position(), owner->position(), Vector2{0, 1}, true));
    }
}

void UFO::Start() {
    if (scannerSpriteRenderer) {
        if (std::shared_ptr<Material> beam = GlowManager::MaterialOf(*scannerSpriteRenderer)) {
            GlowManager::SetEmissionColor(*beam, SCANNER_GLOW);
        }
    }
    if (audioSource) audioSource->setVolume(SoundManager::GetVolume());
}

void UFO::OnEnable() {
    AbsorberBase::OnEnable();
    if (audioSource) SoundManager::AddSource(*audioSource);
}

// Undoes OnEnable in reverse order, so the sound manager lets go of the source before the base
// class shuts down.
void UFO::OnDisable() {
    if (audioSource) SoundManager::RemoveSource(*audioSource);
    AbsorberBase::OnDisable();
}

void UFO::FixedUpdate() {
    if (!orbit || !owner || !rb) return;
    const float step = orbitClockwise ? ORBIT_STEP_DEGREES : -ORBIT_STEP_DEGREES;
    rb->setVelocity(Orbiter::OrbitStepVelocity(transform().position(), owner->position(), step, orbitSpeed));
}

void UFO::Update() {
    if (orbit && rotateTowardsDirection && owner && rb) {
        rb->setRotation(
            Orbiter::FacingRotation(transform().position(), owner->position(), rb->velocity(), rotate90degrees));
    }

    const float now = Time::realtimeSinceStartup();
    // Off screen the deadline is left as it is, so a UFO that comes into view after it has passed
    // toggles at once.
    if (now <= timeToScan || triggered || !spriteRenderer || !spriteRenderer->isVisible()) return;
    // The state before the toggle, read before SetActive changes it; the lines below set the
    // opposite.
    const bool on = isScanning();
    if (scannerCollider) scannerCollider->setEnabled(!on);
    if (scanner) scanner->SetActive(!on);
    if (audioSource) audioSource->setEnabled(!on);
    const float interval = ufo != nullptr ? ufo->scanningInterval : ScriptableUFO().scanningInterval;
    if (!on) StartCoroutine("PlaySoundFor", PlaySoundFor(SoundTypes::AlienScanning, interval));
    // Counted from now, not from the old deadline, so missed toggles are not made up. With an
    // interval of 3, a toggle at 5.0 puts the next one in the first visible frame after 8.0.
    timeToScan = now + interval;
}

Routine UFO::PlaySoundFor(SoundTypes sound, float seconds) {
    // The UFO may be destroyed while the routine waits, so `self` is tested after each wait before
    // any member is touched.
    const Ref<UFO> self(this);
    if (AudioSource* source = audioSource.get()) {
        source->setEnabled(true);
        source->setClip(clipFor(sound));
        // Without a clip nothing plays and no sound is announced, but the wait and the switching
        // off below still run.
        if (source->clip()) {
            source->Play();
            SoundManager::OnSoundStarted.invoke(sound);
        }
    }
    co_await WaitForSeconds(seconds);
    if (!self || !audioSource) co_return;
    audioSource->Stop();
    co_await NextFrame();
    if (self && audioSource) audioSource->setEnabled(false);
}

void UFO::OnCollisionEnter2D(const Collision2D& collision) {
    const Collider2D* other = collision.collider();
    if (triggered || other == nullptr || other->gameObject().layer() != LevelHooks::vehicleLayer()) return;
    // `collider()` is the vehicle's part and `otherCollider()` the UFO's own, so this asks whether
    // the dome was hit. A crash also goes on to the lines below.
    if (glassCollider && collision.otherCollider() == glassCollider.get()) crash();
    // Any bump of the vehicle knocks the UFO out of its orbit.
    if (rb) rb->setBodyType(RigidbodyType2D::Dynamic);
    // FixedUpdate stops writing the velocity, so the bump's motion carries on. Unless crash() ran,
    // the body is not registered for the planets' pull.
    orbit = false;
}

void UFO::crash() {
    if (rb) {
        rb->setBodyType(RigidbodyType2D::Dynamic);
        LevelHooks::registerRigidbody(*rb);
    }
    if (spriteRenderer && ufo != nullptr) {
        if (const SpriteRegistry* sprites = SpriteRegistry::current(); sprites != nullptr) {
            // An unknown sprite name leaves the old picture in place.
            if (const Sprite* wreck = sprites->find(ufo->crashedSprite.name)) spriteRenderer->sprite = wreck;
        }
    }
    if (crashedParticles) crashedParticles->Play();
    if (scanner) scanner->SetActive(false);
    if (audioSource) audioSource->Stop();
    // Set before the event, so its listeners already see isCrashed() as true; `triggered` follows
    // only after they have run.
    crashed_ = true;
    OnDestroyedUFO.invoke();
    triggered = true;
}

void UFO::Absorb(GameObject& target) {
    const float time = ufo != nullptr ? ufo->absorbtionTime : ScriptableUFO().absorbtionTime;
    const Ease scaleEase = ufo != nullptr ? ufo->absorbtionCurve : Ease::Linear;
    const Ease moveEase = ufo != nullptr ? ufo->moveCurve : Ease::Linear;
    Transform& t = target.transform();
    Tweens::Scale(t, Vector3::zero(), time)->SetEase(scaleEase);
    // Both tweens last equally long, and the callback hangs on the move alone, so the target is
    // reported once, not once per tween.
    Tweens::Move(t, transform(), time)->SetEase(moveEase)->OnComplete(absorbedCallback(target));
}

}  // namespace gr
