/*
 * Assembles the black hole, jumper and UFO templates in code. Each builder creates a root object
 * with the pictures, colliders and bodies it needs, then adds the main behaviour last and points
 * its references at the parts just made. addMissing runs a builder only for a name the library
 * does not hold yet. Sprites and their anchors are looked up while building, so the current
 * SpriteRegistry has to be filled before addMissing is called; a sprite missing at that moment
 * stays null on its renderer, and anchors fall back to fixed positions.
 */
#include "hazards/HazardTemplates.h"

#include <memory>
#include <optional>

#include "hazards/Blackhole.h"
#include "hazards/Jumper.h"
#include "hazards/UFO.h"
#include "level/Layers.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
// Drawn over planets and pick-ups, under portals.
constexpr int BLACK_HOLE_ORDER = 2;
// The parts stack upwards from this order: in the jumper the body takes 2, the eyeball 3, the
// pupil 4 and the glint 5; in the UFO the beam takes 2, the saucer 3 and the crash smoke 4.
constexpr int HAZARD_ORDER = 2;

// The jumper's solid circle, about its body and feet (its picture is 1.25 wide).
constexpr float JUMPER_RADIUS = 0.56f;
constexpr float JUMPER_MASS = 0.5f;

// The saucer (2 x 1.25 units): the hull under the rim, the dome above it.
constexpr Vector2 UFO_HULL_OFFSET{0.0f, -0.12f};
constexpr Vector2 UFO_HULL_SIZE{1.84f, 0.46f};
constexpr Vector2 UFO_DOME_OFFSET{0.0f, 0.24f};
// The dome spans y -0.16 to 0.64 and the hull -0.35 to 0.11, so the two overlap and leave no gap
// at the rim.
constexpr float UFO_DOME_RADIUS = 0.4f;
constexpr float UFO_MASS = 1.0f;
// The beam's trigger, hanging from its top: narrow at the saucer, wide below.
constexpr float BEAM_TOP_HALF_WIDTH = 0.3f;
constexpr float BEAM_BOTTOM_HALF_WIDTH = 0.7f;
// Measured from the beam child's origin: with the fallback anchor at y -0.328 the trigger ends
// 0.328 + 2.45 = 2.778 units below the saucer's centre.
constexpr float BEAM_LENGTH = 2.45f;

// Having no registry counts as a missing sprite: it is logged and null is returned, so the
// template is still built.
const Sprite* sprite(const char* templateName, const char* spriteName) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    const Sprite* found = sprites != nullptr ? sprites->find(spriteName) : nullptr;
    if (found == nullptr) {
        Log::Warning(std::string("hazard template \"") + templateName + "\": no sprite \"" + spriteName + "\"");
    }
    return found;
}

// The renderer is added even when its sprite is null, so the behaviours still get a renderer to
// refer to.
SpriteRenderer* picture(GameObject& object, const char* templateName, const char* spriteName, int order) {
    auto* renderer = object.AddComponent<SpriteRenderer>();
    renderer->sortingOrder = order;
    renderer->sprite = sprite(templateName, spriteName);
    return renderer;
}

// The fallback covers both a null sprite and a sprite that lacks the named anchor.
Vector3 anchorOf(const Sprite* s, const char* anchor, Vector2 fallback) {
    const std::optional<Vector2> at = s != nullptr ? s->anchor(anchor) : std::nullopt;
    const Vector2 p = at.value_or(fallback);
    return {p.x, p.y, 0.0f};
}

std::unique_ptr<ObjectTemplate> blackHole() {
    auto tpl = std::make_unique<ObjectTemplate>(HazardTemplates::BLACK_HOLE);
    GameObject& root = tpl->root();
    root.setName("Black Hole");
    root.setLayer(Layers::HAZARD);
    picture(root, HazardTemplates::BLACK_HOLE, HazardTemplates::BLACK_HOLE, BLACK_HOLE_ORDER);
    // SetUp sizes the trigger from the record.
    auto* trigger = root.AddComponent<CircleCollider2D>();
    trigger->setIsTrigger(true);
    root.AddComponent<Blackhole>()->collider = trigger;
    return tpl;
}

std::unique_ptr<ObjectTemplate> jumper() {
    const char* name = HazardTemplates::JUMPER;
    auto tpl = std::make_unique<ObjectTemplate>(name);
    GameObject& root = tpl->root();
    root.setName("Jumper");
    root.setLayer(Layers::HAZARD);
    SpriteRenderer* body = picture(root, name, "jumper", HAZARD_ORDER);
    auto* rb = root.AddComponent<Rigidbody2D>();
    // Dynamic for hopping and falling; the Jumper makes it kinematic during a swallow and dynamic
    // again when it re-arms.
    rb->setBodyType(RigidbodyType2D::Dynamic);
    rb->setMass(JUMPER_MASS);
    auto* solid = root.AddComponent<CircleCollider2D>();
    solid->setRadius(JUMPER_RADIUS);

    GameObject& eyeObject = root.CreateChild("Eye");
    eyeObject.setLayer(Layers::HAZARD);
    eyeObject.transform().setLocalPosition(anchorOf(body->sprite, "eye", {0.0f, 0.141f}));
    SpriteRenderer* eyeball = picture(eyeObject, name, "jumper-eye", HAZARD_ORDER + 1);
    GameObject& pupilObject = eyeObject.CreateChild("Pupil");
    pupilObject.setLayer(Layers::HAZARD);
    SpriteRenderer* pupil = picture(pupilObject, name, "jumper-pupil", HAZARD_ORDER + 2);
    // A child of the pupil, so the glint travels with the gaze while its own tween swings it
    // sideways.
    GameObject& glint = pupilObject.CreateChild("Reflection");
    glint.setLayer(Layers::HAZARD);
    // Only y and z last: Eye::Start replaces x with the left end of the swing.
    glint.transform().setLocalPosition({0.0f, 0.03f, 0.0f});
    picture(glint, name, "jumper-eye-reflection", HAZARD_ORDER + 3);
    // Sits on the eye child and not on the root, because LookAt measures the direction from its
    // own object's position.
    auto* eye = eyeObject.AddComponent<Eye>();
    eye->body = body;
    eye->eye = eyeball;
    eye->pupil = pupil;
    eye->mouthOpenSprite = sprite(name, "jumper-open");
    eye->reflections = &glint.transform();

    auto* behaviour = root.AddComponent<Jumper>();
    behaviour->rb = rb;
    behaviour->collider = solid;
    behaviour->spriteRenderer = body;
    behaviour->eye = eye;
    return tpl;
}

std::unique_ptr<ObjectTemplate> ufo() {
    const char* name = HazardTemplates::UFO_TEMPLATE;
    auto tpl = std::make_unique<ObjectTemplate>(name);
    GameObject& root = tpl->root();
    root.setName("UFO");
    root.setLayer(Layers::ENEMY);
    SpriteRenderer* saucer = picture(root, name, "ufo", HAZARD_ORDER + 1);
    // Kinematic while it circles: planets and the vehicle do not push it off
    // its path; a bump makes it dynamic.
    auto* rb = root.AddComponent<Rigidbody2D>();
    rb->setBodyType(RigidbodyType2D::Kinematic);
    rb->setMass(UFO_MASS);
    auto* hull = root.AddComponent<BoxCollider2D>();
    hull->setOffset(UFO_HULL_OFFSET);
    hull->setSize(UFO_HULL_SIZE);
    GameObject& glass = root.CreateChild("Glass Dome");
    glass.setLayer(Layers::ENEMY);
    auto* dome = glass.AddComponent<CircleCollider2D>();
    dome->setOffset(UFO_DOME_OFFSET);
    dome->setRadius(UFO_DOME_RADIUS);
    auto* sound = root.AddComponent<AudioSource>();
    sound->setLoop(true);
    // Starts disabled, like the beam below; the UFO behaviour receives references to both.
    sound->setEnabled(false);

    GameObject& beam = root.CreateChild("Scanner");
    beam.setLayer(Layers::ENEMY);
    beam.transform().setLocalPosition(anchorOf(saucer->sprite, "beam", {0.0f, -0.328f}));
    SpriteRenderer* beamPicture = picture(beam, name, "ufo-beam", HAZARD_ORDER);
    auto* trigger = beam.AddComponent<PolygonCollider2D>();
    trigger->setIsTrigger(true);
    // The corners run round the trapezoid in order, from top left by the bottom to top right;
    // swapping two neighbours would make its edges cross. It is 0.6 wide at the top and 1.4 at the
    // bottom.
    trigger->setPoints({{-BEAM_TOP_HALF_WIDTH, 0.0f},
                        {-BEAM_BOTTOM_HALF_WIDTH, -BEAM_LENGTH},
                        {BEAM_BOTTOM_HALF_WIDTH, -BEAM_LENGTH},
                        {BEAM_TOP_HALF_WIDTH, 0.0f}});
    // The beam is off twice, by its trigger and by its object, so it detects nothing until both
    // are switched on.
    trigger->setEnabled(false);
    beam.SetActive(false);

    GameObject& smoke = root.CreateChild("Crash Particles");
    smoke.setLayer(Layers::ENEMY);
    auto* particles = smoke.AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->looping = false;
    // One run emits about 0.6 * 60 = 36 particles, and the last has faded by 0.6 + 1.2 = 1.8
    // seconds.
    particles->duration = 0.6f;
    particles->startLifetime = MinMaxCurve(0.6f, 1.2f);
    particles->startSpeed = MinMaxCurve(1.0f, 3.5f);
    particles->startSize = MinMaxCurve(0.25f, 0.6f);
    particles->startColor = Color{1.0f, 0.75f, 0.35f, 1.0f};
    // In world space the smoke stays where it was emitted instead of moving along with the UFO.
    particles->simulationSpace = ParticleSystemSimulationSpace::World;
    particles->emission.rateOverTime = MinMaxCurve(60.0f);
    particles->shape.angle = 180.0f;
    particles->shape.radius = 0.5f;
    particles->sizeOverLifetime.enabled = true;
    // Each particle shrinks to a fifth of its starting size: one of 0.6 ends at 0.12.
    particles->sizeOverLifetime.size = {{0.0f, 1.0f}, {1.0f, 0.2f}};
    particles->sortingOrder = HAZARD_ORDER + 2;
    particles->sprite = sprite(name, "particle-smoke");

    auto* behaviour = root.AddComponent<UFO>();
    behaviour->scanner = &beam;
    behaviour->audioSource = sound;
    behaviour->scannerCollider = trigger;
    behaviour->glassCollider = dome;
    behaviour->spriteRenderer = saucer;
    behaviour->scannerSpriteRenderer = beamPicture;
    behaviour->crashedParticles = particles;
    return tpl;
}
}  // namespace

std::vector<std::string> HazardTemplates::addMissing(TemplateLibrary& library) {
    std::vector<std::string> added;
    struct Maker {
        const char* name;
        std::unique_ptr<ObjectTemplate> (*make)();
    };
    for (const Maker m : {Maker{BLACK_HOLE, &blackHole}, Maker{JUMPER, &jumper}, Maker{UFO_TEMPLATE, &ufo}}) {
        // The template already in the library wins, so a second call on the same library adds
        // nothing and returns an empty list.
        if (library.find(m.name) != nullptr) continue;
        added.emplace_back(m.name);
        library.add(m.make());
    }
    return added;
}

}  // namespace gr
