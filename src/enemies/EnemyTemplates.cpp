/*
 * Builds the bullet and enemy ship templates in code when the library has none under their names.
 * Each builder fills a fresh ObjectTemplate's root with components and children, links them to one
 * another by pointer, and hands the template to the library. The bullet has to be in the library
 * before the ship is built, because the ship looks its bullet template up there. A missing tuning
 * record is logged and the template is still added.
 */
#include "enemies/EnemyTemplates.h"

#include <algorithm>
#include <memory>

#include "content/Content.h"
#include "enemies/Bullet.h"
#include "enemies/EnemyAgent.h"
#include "enemies/SpaceShip.h"
#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
// Drawn over planets and pick-ups, under portals; bullets over the ships.
constexpr int SHIP_ORDER = 2;
constexpr int BULLET_ORDER = 3;
// Share of the picture's larger side the hull's circle spans as radius.
constexpr float HULL_SHARE = 0.4f;
// A light hull: the grip force (twice the sideways speed) then cancels
// drift quickly, so the ship flies where its nose points.
constexpr float SHIP_MASS = 0.5f;
// Light drag: the ship coasts to a stop when it stops thrusting.
constexpr float SHIP_DRAG = 0.4f;
constexpr float SHIP_ANGULAR_DRAG = 2.0f;

// The agent's behaviour set-up.
constexpr int DECISION_PERIOD = 5;  // fixed steps: ten decisions a second
constexpr float RAYCAST_DISTANCE = 7.0f;
// A share of RAYCAST_DISTANCE: 0.5 of 7 means hits nearer than 3.5 units count as too close.
constexpr float SENSOR_HIT_THRESHOLD = 0.5f;

constexpr float BULLET_RADIUS = 0.12f;
constexpr float BULLET_MASS = 0.05f;
constexpr float EXPLOSION_SECONDS = 0.35f;

// Joins the masks of the given layers with OR; an empty list gives 0.
LayerMask maskOf(std::initializer_list<int> layers) {
    LayerMask mask = 0;
    for (int layer : layers) mask |= ExtensionMethods::ToLayerMask(layer);
    return mask;
}

// Null without a registry, and silently so; the warning is kept for a registry that lacks the
// name. Callers store the null and go on.
const Sprite* sprite(const char* name, const char* owner) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    const Sprite* found = sprites != nullptr ? sprites->find(name) : nullptr;
    if (found == nullptr && sprites != nullptr) {
        Log::Warning(std::string("enemy template \"") + owner + "\": no sprite named \"" + name + "\"");
    }
    return found;
}

void addBullet(TemplateLibrary& library, const Content& content) {
    auto tpl = std::make_unique<ObjectTemplate>(EnemyTemplates::BULLET);
    GameObject& root = tpl->root();
    root.setName("Bullet");
    root.setLayer(Layers::BULLET);

    auto* picture = root.AddComponent<SpriteRenderer>();
    picture->sortingOrder = BULLET_ORDER;
    picture->sprite = sprite(EnemyTemplates::BULLET, EnemyTemplates::BULLET);
    picture->sharedMaterial = ShaderLibrary::current().findMaterial("glowable");

    auto* body = root.AddComponent<Rigidbody2D>();
    body->setBodyType(RigidbodyType2D::Dynamic);
    body->setMass(BULLET_MASS);
    // Without gravity or drag the bullet keeps the velocity SpaceShip::Shoot gives it until
    // something else acts on it.
    body->setGravityScale(0.0f);
    body->setDrag(0.0f);
    body->setAngularDrag(0.0f);
    auto* hull = root.AddComponent<CircleCollider2D>();
    hull->setRadius(BULLET_RADIUS);

    GameObject& burst = root.CreateChild("Explosion");
    burst.setLayer(Layers::BULLET);
    // Inactive from the start, so that playOnAwake does not set off the burst before the child is
    // activated.
    burst.SetActive(false);
    auto* sparks = burst.AddComponent<ParticleSystem>();
    sparks->duration = EXPLOSION_SECONDS;
    sparks->looping = false;
    sparks->playOnAwake = true;
    sparks->startLifetime = MinMaxCurve{};
    sparks->startLifetime.constantMin = 0.2f;
    sparks->startLifetime.constantMax = 0.45f;
    sparks->startSpeed.constantMin = 1.5f;
    sparks->startSpeed.constantMax = 4.0f;
    sparks->startSize.constantMin = 0.12f;
    sparks->startSize.constantMax = 0.3f;
    sparks->startColor = Color{1.0f, 0.55f, 0.45f, 1.0f};
    // World space leaves sparks where they were emitted even if the bullet object moves on.
    sparks->simulationSpace = ParticleSystemSimulationSpace::World;
    // One burst stays below this cap: 90 a second for 0.35 s is about 31 sparks.
    sparks->maxParticles = 40;
    sparks->emission.rateOverTime = MinMaxCurve{90.0f};
    sparks->shape.angle = 180.0f;
    sparks->shape.radius = 0.05f;
    sparks->colorOverLifetime.enabled = true;
    // The colour keys stay white, so startColor shows through unchanged while alpha runs from 1 to
    // 0 over each spark's life.
    sparks->colorOverLifetime.color =
        Gradient({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    sparks->sortingOrder = BULLET_ORDER;
    sparks->sprite = sprite("particle-spark", EnemyTemplates::BULLET);
    sparks->sharedMaterial = ShaderLibrary::current().findMaterial("particles-additive");

    auto* bullet = root.AddComponent<Bullet>();
    bullet->properties = content.find<BulletProperties>(EnemyTemplates::BULLET_TUNING);
    if (bullet->properties == nullptr) {
        Log::Warning(std::string("enemy template \"") + EnemyTemplates::BULLET + "\": no BulletProperties named \"" +
                     EnemyTemplates::BULLET_TUNING + "\"");
    }
    bullet->spriteRenderer = picture;
    bullet->body = body;
    bullet->collider = hull;
    bullet->explosion = sparks;
    library.add(std::move(tpl));
}

void addShip(TemplateLibrary& library, const Content& content) {
    auto tpl = std::make_unique<ObjectTemplate>(EnemyTemplates::ENEMY_SHIP);
    GameObject& root = tpl->root();
    root.setName("Enemy Ship");
    root.setLayer(Layers::ENEMY);

    auto* picture = root.AddComponent<SpriteRenderer>();
    picture->sortingOrder = SHIP_ORDER;
    picture->sprite = sprite(EnemyTemplates::ENEMY_SHIP, EnemyTemplates::ENEMY_SHIP);
    picture->sharedMaterial = ShaderLibrary::current().findMaterial(EnemyTemplates::SPAWN_MATERIAL);

    auto* body = root.AddComponent<Rigidbody2D>();
    body->setBodyType(RigidbodyType2D::Dynamic);
    body->setMass(SHIP_MASS);
    body->setDrag(SHIP_DRAG);
    body->setAngularDrag(SHIP_ANGULAR_DRAG);
    body->setGravityScale(0.0f);
    auto* hull = root.AddComponent<CircleCollider2D>();
    // A sprite of 2 by 1.5 units gives radius 0.8, a little inside the picture's longer side.
    // Without a sprite the collider keeps its default radius.
    if (picture->sprite != nullptr) {
        const Vector2 size = picture->sprite->size();
        hull->setRadius(std::max(size.x, size.y) * HULL_SHARE);
    }

    // SpaceShip::FixedUpdate copies this marker's position into the body's centre of mass, so
    // moving the marker shifts the point the ship turns about.
    GameObject& centre = root.CreateChild("CenterOfMass");
    centre.setLayer(Layers::ENEMY);

    auto* agent = root.AddComponent<EnemyAgent>();
    agent->Mode = AgentMode::Inferencing;
    agent->decisionPeriod = DECISION_PERIOD;
    agent->RaycastDistance = RAYCAST_DISTANCE;
    // Diamonds are left out, since the agent observes them by distance and heading instead; other
    // enemy ships do count as obstacles.
    agent->Mask = maskOf({Layers::DEFAULT, Layers::PLANET, Layers::GALAXY_BOUNDS, Layers::ENEMY, Layers::HAZARD});
    agent->CheckpointMask = maskOf({Layers::DIAMOND});
    agent->OutOfBoundsMask =
        maskOf({Layers::DEFAULT, Layers::PLANET, Layers::GALAXY_BOUNDS, Layers::ENEMY, Layers::HAZARD});
    GameObject& fan = root.CreateChild("Sensors");
    fan.setLayer(Layers::ENEMY);
    // The order of SENSOR_DEGREES becomes the order of the ray observations and of the angles
    // given to the steering controller, so a policy trained on one order misreads another.
    for (std::size_t i = 0; i < EnemyTemplates::SENSOR_DEGREES.size(); ++i) {
        GameObject& ray = fan.CreateChild("Sensor " + std::to_string(i));
        ray.setLayer(Layers::ENEMY);
        ray.transform().setLocalEulerZ(EnemyTemplates::SENSOR_DEGREES[i]);
        agent->Sensors.push_back({&ray.transform(), SENSOR_HIT_THRESHOLD});
    }
    // Taken after the fan is filled: 2 diamond values plus 5 rays make 7, the count a policy must
    // match in EnemyBrains::Fits.
    agent->observationSize = EnemyAgent::DIAMOND_OBSERVATIONS + static_cast<int>(agent->Sensors.size());

    auto* ship = root.AddComponent<SpaceShip>();
    ship->agent = agent;
    ship->spriteRenderer = picture;
    ship->CenterOfMass = &centre.transform();
    // The stats are copied into the ship, whereas its tuning below stays a reference to the
    // content record.
    if (const auto* stats = content.find<SpaceShipStats>(EnemyTemplates::ENEMY_SHIP_STATS)) {
        ship->baseStats = stats->stats;
    } else {
        Log::Warning(std::string("enemy template \"") + EnemyTemplates::ENEMY_SHIP + "\": no SpaceShipStats named \"" +
                     EnemyTemplates::ENEMY_SHIP_STATS + "\"; its ships fly on the default stats");
    }
    ship->properties = content.find<SpaceShipProperties>(EnemyTemplates::ENEMY_SHIP_TUNING);
    if (ship->properties == nullptr) {
        Log::Warning(std::string("enemy template \"") + EnemyTemplates::ENEMY_SHIP +
                     "\": no SpaceShipProperties named \"" + EnemyTemplates::ENEMY_SHIP_TUNING + "\"");
    } else {
        // Looked up by the name in the tuning record, which need not be BULLET; it finds what the
        // library already holds.
        ship->bulletTemplate = library.find(ship->properties->bulletTemplate.name);
        if (ship->bulletTemplate == nullptr) {
            Log::Warning(std::string("enemy template \"") + EnemyTemplates::ENEMY_SHIP + "\": no bullet template \"" +
                         ship->properties->bulletTemplate.name + "\"");
        }
    }
    library.add(std::move(tpl));
}

}  // namespace

std::vector<std::string> EnemyTemplates::addMissing(TemplateLibrary& library, const Content& content) {
    std::vector<std::string> added;
    // The bullet first: the ship's template points at it.
    if (library.find(BULLET) == nullptr) {
        addBullet(library, content);
        added.emplace_back(BULLET);
    }
    // Checked apart from the bullet, so a library that loaded just one of the two gets the other
    // built.
    if (library.find(ENEMY_SHIP) == nullptr) {
        addShip(library, content);
        added.emplace_back(ENEMY_SHIP);
    }
    return added;
}

}  // namespace gr
