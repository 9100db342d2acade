#include "enemies/EnemyTemplates.h"

#include <algorithm>
#include <memory>

#include "content/Content.h"
#include "enemies/SpaceShip.h"
#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
// Drawn over planets and pick-ups, under portals.
constexpr int SHIP_ORDER = 2;
// Share of the picture's larger side the hull's circle spans as radius.
constexpr float HULL_SHARE = 0.4f;
constexpr float SHIP_MASS = 1.0f;
// The ship coasts to a stop rather than drifting across the level.
constexpr float SHIP_DRAG = 1.0f;
constexpr float SHIP_ANGULAR_DRAG = 2.0f;
}  // namespace

std::vector<std::string> EnemyTemplates::addMissing(TemplateLibrary& library, const Content& content) {
    std::vector<std::string> added;
    if (library.find(ENEMY_SHIP) != nullptr) return added;

    auto tpl = std::make_unique<ObjectTemplate>(ENEMY_SHIP);
    GameObject& root = tpl->root();
    root.setName("Enemy Ship");
    root.setLayer(Layers::ENEMY);

    auto* picture = root.AddComponent<SpriteRenderer>();
    picture->sortingOrder = SHIP_ORDER;
    const SpriteRegistry* sprites = SpriteRegistry::current();
    picture->sprite = sprites != nullptr ? sprites->find(ENEMY_SHIP) : nullptr;
    if (picture->sprite == nullptr)
        Log::Warning(std::string("enemy template \"") + ENEMY_SHIP + "\": no sprite of that name");

    auto* body = root.AddComponent<Rigidbody2D>();
    body->setBodyType(RigidbodyType2D::Dynamic);
    body->setMass(SHIP_MASS);
    body->setDrag(SHIP_DRAG);
    body->setAngularDrag(SHIP_ANGULAR_DRAG);
    auto* hull = root.AddComponent<CircleCollider2D>();
    if (picture->sprite != nullptr) {
        const Vector2 size = picture->sprite->size();
        hull->setRadius(std::max(size.x, size.y) * HULL_SHARE);
    }

    GameObject& centre = root.CreateChild("CenterOfMass");
    centre.setLayer(Layers::ENEMY);

    auto* ship = root.AddComponent<SpaceShip>();
    ship->agent = root.AddComponent<EnemyAgent>();
    ship->spriteRenderer = picture;
    ship->CenterOfMass = &centre.transform();
    ship->properties = content.find<SpaceShipProperties>(ENEMY_SHIP_TUNING);
    if (ship->properties == nullptr) {
        Log::Warning(std::string("enemy template \"") + ENEMY_SHIP + "\": no SpaceShipProperties named \"" +
                     ENEMY_SHIP_TUNING + "\"");
    }

    added.push_back(tpl->name());
    library.add(std::move(tpl));
    return added;
}

}  // namespace gr
