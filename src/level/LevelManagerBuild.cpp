// Building a level's scene objects from its record: the portals, planets,
// pick-ups and hazards, the galaxy bounds, the bounding belt and the
// minimap markers.
//
// A record that does not fit (a missing template, a record of the wrong
// kind) is reported with the level and the list entry, and that one body is
// left out; the rest of the level is still built.
#include <algorithm>
#include <cmath>
#include <string>

#include "bodies/Coin.h"
#include "bodies/Diamond.h"
#include "bodies/Portal.h"
#include "hazards/Blackhole.h"
#include "hazards/Orbiter.h"
#include "level/BlackholeProperties.h"
#include "level/CameraController.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "level/Planet.h"
#include "level/PlanetProperties.h"
#include "level/ScriptableOrbiter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/Vehicle.h"

namespace gr {

namespace {

constexpr float BELT_LINE_WIDTH = 0.3f;
constexpr float MINIMAP_LINE_WIDTH = 0.8f;

// The level is only built once the start-up has published the database.
const Database& gameDatabase() { return *DataAndReferencesManager::database; }

// Names a list entry for the problem reports, counting from zero: the fourth coin reads
// "coins[3]".
std::string entry(const std::string& list, std::size_t index) { return list + "[" + std::to_string(index) + "]"; }

// Null when the reference is no sprite, when no registry is current, or when the lookup yields
// none. Callers store the result as it is, so a body can have a renderer without a picture; the
// fitting and marker code below allow for that.
const Sprite* findSprite(const AssetRef& ref) {
    if (!ref.isSprite()) return nullptr;
    const SpriteRegistry* sprites = SpriteRegistry::current();
    return sprites != nullptr ? sprites->find(ref.name) : nullptr;
}

// An empty reference gives a null material without asking the shader library, so a line whose
// material is not configured is still created.
std::shared_ptr<Material> findMaterial(const AssetRef& ref) {
    if (ref.empty()) return nullptr;
    return ShaderLibrary::current().findMaterial(ref.name);
}

// The circle the picture fits in, as a collider would size itself to it.
void fitToSprite(CircleCollider2D& collider, const SpriteRenderer* renderer) {
    // Without a picture there is nothing to measure, and the collider keeps the size it was
    // created with.
    if (renderer == nullptr || renderer->sprite == nullptr) return;
    const Bounds b = renderer->sprite->bounds();
    collider.setOffset({b.center.x, b.center.y});
    // The longer side decides: a picture 4 wide and 2 high has half-sizes 2 and 1 and gets radius
    // 2. The value is in the object's local units, so a scale set on the transform later enlarges
    // the collider along with the picture.
    collider.setRadius(std::max(b.extents.x, b.extents.y));
}

// The box takes the full width and height, where the circle above takes half of the longer side.
void fitToSprite(BoxCollider2D& collider, const SpriteRenderer* renderer) {
    if (renderer == nullptr || renderer->sprite == nullptr) return;
    const Bounds b = renderer->sprite->bounds();
    collider.setOffset({b.center.x, b.center.y});
    collider.setSize({b.size().x, b.size().y});
}

// A null record is allowed and leaves the surface with its default friction and bounciness.
PhysicsMaterial2D surfaceOf(const PhysicsMaterialRecord* record) {
    PhysicsMaterial2D surface;
    if (record != nullptr) {
        surface.friction = record->friction;
        surface.bounciness = record->bounciness;
    }
    return surface;
}

}  // namespace

// Works without a level too, so that reportProblem can be called whatever state the level pointer
// is in.
std::string LevelManager::levelName() const { return level != nullptr ? level->name : std::string("(no level)"); }

void LevelManager::reportProblem(const std::string& where, const std::string& message) const {
    Log::Error("level \"" + levelName() + "\": " + where + ": " + message);
}

// ---- Instantiating templates ------------------------------------------------------

template <typename T>
T* LevelManager::InstantiateSpacebody(const Placement& placement, const std::string& where) {
    // The checks run from the record to the template, and each reports its own message before
    // returning null. Nothing has been instantiated until all of them have passed, so these early
    // returns leave nothing behind in the scene.
    if (placement.properties == nullptr) {
        reportProblem(where, "the placement names no body");
        return nullptr;
    }
    const AssetRef& component = placement.properties->component;
    if (!component.isTemplate()) {
        reportProblem(where, "\"" + placement.properties->name + "\" names no object template");
        return nullptr;
    }
    // A manager without a template library ends up in the same report as a library that lacks the
    // name.
    const ObjectTemplate* tpl = templates != nullptr ? templates->find(component.name) : nullptr;
    if (tpl == nullptr) {
        reportProblem(where, "no object template named \"" + component.name + "\"");
        return nullptr;
    }
    GameObject* object = Instantiate(*tpl, Vector3{placement.position.x, placement.position.y, 0.0f}, 0.0f);
    // GameObject is the object itself and not a component on it, so this case must be split off at
    // compile time, before the component lookup.
    if constexpr (std::is_same_v<T, GameObject>) {
        return object;
    } else {
        T* found = object->GetComponent<T>();
        if (found == nullptr) {
            reportProblem(where, "the template \"" + component.name + "\" has no " + componentTypeOf<T>().name);
            // The instance is in the scene by now. It is destroyed so that a body without the
            // needed component does not stay in the level while the caller, given null, treats it
            // as left out.
            Object::Destroy(object);
        }
        return found;
    }
}

// The created objects are not kept. A bad entry is reported by InstantiateSpacebody under its list
// name and index, and the loop goes on with the next one.
void LevelManager::InstantiateList(const Level::Placements& list, const std::string& listName) {
    for (std::size_t i = 0; i < list.size(); ++i) InstantiateSpacebody<GameObject>(list[i], entry(listName, i));
}

// ---- Bodies made from a sprite ----------------------------------------------------

GameObject& LevelManager::newBodyObject(const Placement& placement, SpriteRenderer*& renderer) {
    // A placement without a record still yields an object, under a stand-alone name and without a
    // sprite. Callers that need a certain kind of record check for it before they get here.
    const std::string name = placement.properties != nullptr ? placement.properties->name : std::string("Spacebody");
    GameObject* object = GameObject::Create(name);
    object->transform().setPosition({placement.position.x, placement.position.y, 0.0f});
    // The renderer goes back through the reference parameter because the callers need it for
    // sizing the collider and making the minimap marker.
    renderer = object->AddComponent<SpriteRenderer>();
    if (placement.properties != nullptr) renderer->sprite = findSprite(placement.properties->component);
    return *object;
}

GameObject& LevelManager::CreateSpaceobjectBase(const Placement& placement) {
    SpriteRenderer* renderer = nullptr;
    GameObject& object = newBodyObject(placement, renderer);
    EquipMinimapProjection(*renderer, miniMapPlanet);
    return object;
}

GameObject& LevelManager::CreateSpaceobjectBase(const Placement& placement, CircleCollider2D*& collider,
                                                bool isTrigger) {
    // The explicit template argument matters: without it, overload resolution would prefer this
    // non-template function and the call would recurse forever.
    return CreateSpaceobjectBase<CircleCollider2D>(placement, collider, isTrigger);
}

template <typename T>
GameObject& LevelManager::CreateSpaceobjectBase(const Placement& placement, T*& collider, bool isTrigger) {
    SpriteRenderer* renderer = nullptr;
    GameObject& object = newBodyObject(placement, renderer);
    // The collider is handed back through the reference so that the caller can go on setting it
    // up, as CreatePlanet does with the surface material.
    collider = object.AddComponent<T>();
    collider->setIsTrigger(isTrigger);
    // Just circles and boxes have a fitToSprite overload. A collider of another type, such as a
    // polygon, compiles without this step and keeps its own shape.
    if constexpr (std::is_same_v<T, CircleCollider2D> || std::is_same_v<T, BoxCollider2D>) {
        fitToSprite(*collider, renderer);
    }
    EquipMinimapProjection(*renderer, miniMapPlanet);
    return object;
}

// For callers that want the circle but have no use for a pointer to it.
GameObject& LevelManager::CreateSpaceobjectBase(const Placement& placement, bool isTrigger) {
    CircleCollider2D* collider = nullptr;
    return CreateSpaceobjectBase(placement, collider, isTrigger);
}

void LevelManager::EquipMinimapProjection(const SpriteRenderer& target, const ObjectTemplate* markerTemplate,
                                          float enlarge) {
    // Passing no template is the way to ask for no marker; it is not reported.
    if (trainingArena || markerTemplate == nullptr) return;
    const auto* markerRenderer = markerTemplate->root().GetComponent<SpriteRenderer>();
    const float markerWidth =
        markerRenderer != nullptr && markerRenderer->sprite != nullptr ? markerRenderer->sprite->bounds().size().x : 0;
    // Guards the division below. It also applies to the bodies' marker, whose picture is replaced
    // further down: that template still needs a sprite with a width, or the body gets no marker.
    if (markerWidth <= 0.0f) {
        Log::Warning("the minimap marker \"" + markerTemplate->name() + "\" has no picture to size it by");
        return;
    }
    GameObject* marker = Instantiate(*markerTemplate, &target.transform());
    // Scales the marker's picture to the target's width. A target 6 wide with a marker 2 wide
    // gives 3; with an enlargement of 2.5 it gives 7.5.
    float k = target.bounds().size().x / markerWidth * enlarge;
    auto* picture = marker->GetComponent<SpriteRenderer>();
    // The bodies' marker is recognised by its template pointer. Since it shows the same sprite as
    // its parent, a local scale of 1 already matches the parent's size, and it keeps matching when
    // CreatePlanet scales the parent afterwards.
    if (markerTemplate == miniMapPlanet && picture != nullptr && target.sprite != nullptr) {
        picture->sprite = target.sprite;
        k = enlarge;
    }
    marker->transform().setLocalScale({k, k, 0.0f});
}

// ---- Portals ------------------------------------------------------------------------

void LevelManager::CreateStartPortal(const Placement* position) {
    // A null position means the level's own start, so the level must be set before this is called.
    const Placement& placement = position != nullptr ? *position : level->start;
    Portal* portal = InstantiateSpacebody<Portal>(placement, "start");
    // Stored before the null check: when the portal cannot be made, sPortal becomes null instead
    // of still pointing to the previous start portal.
    sPortal = portal;
    if (portal == nullptr) return;
    if (camController) {
        camController->AddToCameraTargetGroup(&portal->transform(), CameraController::GROUP_MEMBER_RADIUS, 1.0f);
    }
    portal->Initialise();
    // Emission is what arms a vehicle. An emitted object that is null or carries no Vehicle is
    // ignored. The handler captures the manager, so its subscription is kept in runSubscriptions_,
    // which ends with the manager.
    runSubscriptions_ += portal->OnEmitted.subscribe([this](GameObject* emitted) {
        if (Vehicle* vehicle = emitted != nullptr ? emitted->GetComponent<Vehicle>() : nullptr) ArmVehicle(*vehicle);
    });
}

void LevelManager::CreateEndPortal() {
    // The cast also yields null for a missing record, so both a missing and a wrong one end in the
    // same report, before any portal exists.
    const auto* properties = dynamic_cast<const PortalProperties*>(level->end.properties);
    if (properties == nullptr) {
        reportProblem("end", "the end of a level must be a PortalProperties");
        return;
    }
    Portal* portal = InstantiateSpacebody<Portal>(level->end, "end");
    if (portal == nullptr) return;
    auto* trigger = portal->gameObject().AddComponent<CircleCollider2D>();
    trigger->setIsTrigger(true);
    trigger->setRadius(properties->radius);
    portal->Initialise();
    // Being swallowed by this portal is what wins the level. The ending is announced first and the
    // target hidden after it, so handlers of OnLevelEnded still find the target active.
    runSubscriptions_ += portal->OnAbsorbed.subscribe([](GameObject* target) {
        TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
        if (target != nullptr) target->SetActive(false);
    });
    runSubscriptions_ += portal->OnEnter.subscribe([this](GameObject* target) {
        // Once the level has ended for another reason, entering the portal no longer folds the
        // vehicle, moves the camera or raises OnPlayerEnteredPortal.
        if (levelHasEnded) return;
        Vehicle* vehicle = currentVehicle();
        if (vehicle != nullptr) PrepareToShrinkVehicle(*vehicle);
        if (camController) {
            // After the merge the vehicle is the root of everything that entered.
            Transform* entered = vehicle != nullptr ? &vehicle->transform() : nullptr;
            // With no current vehicle, the root of whatever entered is taken out of the camera
            // group instead, since the object reported may be a part deep inside a hierarchy.
            if (entered == nullptr && target != nullptr) entered = &target->transform().root();
            if (entered != nullptr) camController->RemoveFromCameraTargetGroup(entered);
            camController->EnableGroupCamera();
        }
        OnPlayerEnteredPortal.invoke();
    });
    // On the minimap once it opens (the marker shows and hides with the portal).
    if (const auto* picture = portal->GetComponent<SpriteRenderer>()) {
        EquipMinimapProjection(*picture, miniMapPortal, MINIMAP_LANDMARK_ENLARGE);
    }
    // Hidden only after the trigger, handlers and marker are in place; it stays inactive until
    // OnCollectedAllDiamonds makes it appear.
    portal->gameObject().SetActive(false);
    endPortal = portal;
    Ref<Portal> appearing(portal);
    // This subscription is stored in the portal itself and not with the manager's others. The
    // handler goes through a Ref and checks it, so a portal that no longer exists is skipped.
    portal->appearSubscription = OnCollectedAllDiamonds.subscribe([appearing] {
        if (appearing) appearing->Appear();
    });
}

// ---- Planets, diamonds, coins, hazards ------------------------------------------

GameObject* LevelManager::CreatePlanet(const Placement& placement) {
    // Returns null without a report and before creating anything; ParseBaseLevelData adds the
    // message because it knows the list index.
    const auto* properties = dynamic_cast<const PlanetProperties*>(placement.properties);
    if (properties == nullptr) return nullptr;
    CircleCollider2D* collider = nullptr;
    GameObject& object = CreateSpaceobjectBase(placement, collider, false);
    // Set after the collider and marker were sized in local units, so one scale enlarges picture,
    // surface and marker together.
    object.transform().setLocalScale({placement.scale, placement.scale, placement.scale});
    auto* planet = object.AddComponent<Planet>();
    // Mass grows in proportion to the scale: a record mass of 100 placed at scale 2 gives 200.
    planet->SetMass(properties->mass * placement.scale);
    planet->surfaceCollider = collider;
    collider->setSharedMaterial(surfaceOf(properties->surfaceMaterial));
    // From here on the planet counts for gravity, for the closest-planet queries and for the
    // galaxy bounds, so the steps that rely on those have to come after the planets are made.
    RegisterPlanet(planet);
    object.setLayer(gameDatabase().planetLayer);
    // A static body gives the surface a place in the physics simulation without letting forces or
    // collisions move the planet.
    object.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
    return &object;
}

void LevelManager::ParseBaseLevelData() {
    // Planets come first because the diamonds below are turned by the planet closest to them.
    for (std::size_t i = 0; i < level->planets.size(); ++i) {
        if (CreatePlanet(level->planets[i]) == nullptr) {
            reportProblem(entry("planets", i), "a planet must be a PlanetProperties");
        }
    }
    for (std::size_t i = 0; i < level->diamonds.size(); ++i) {
        Diamond* diamond = InstantiateSpacebody<Diamond>(level->diamonds[i], entry("diamonds", i));
        if (diamond == nullptr) continue;
        diamond->gameObject().setLayer(gameDatabase().diamondLayer);
        Ref<Diamond> counted(diamond);
        // The count is raised before the diamond leaves the list, so handlers of the events raised
        // by AddCollectedDiamond still find this diamond in it.
        runSubscriptions_ += diamond->OnTriggered.subscribe([this, counted] {
            AddCollectedDiamond();
            std::erase(diamonds, counted);
        });
        Transform& t = diamond->transform();
        if (const Planet* planet = ClosestPlanet(t)) {
            const Vector3 p = planet->transform().position();
            const Vector3 d = t.position();
            // The angle points from the diamond to the planet; adding 90 degrees turns the
            // diamond's up axis away from the planet. Directly above the planet it is -90 + 90 =
            // 0, upright; to its right it is 180 + 90 = 270, with the top pointing right. Without
            // planets the diamond keeps its template's rotation.
            const float theta = std::atan2(p.y - d.y, p.x - d.x);
            t.setEulerZ(theta * DEG_PER_RAD + 90.0f);
        }
        diamonds.push_back(counted);
        const SpriteRenderer* picture =
            diamond->spriteRenderer ? diamond->spriteRenderer.get() : diamond->GetComponent<SpriteRenderer>();
        if (picture != nullptr) EquipMinimapProjection(*picture, miniMapDiamond);
    }
    diamondsCount = static_cast<std::int32_t>(level->diamonds.size());
}

void LevelManager::ParseLevelData() {
    // Must run before the hazards, because asteroids without an owner look for the closest planet.
    ParseBaseLevelData();
    for (std::size_t i = 0; i < level->coins.size(); ++i) {
        // CreateCoin rejects a wrong record silently, so the report is made here; InstantiateList
        // below does its own reporting.
        if (CreateCoin(level->coins[i]) == nullptr) reportProblem(entry("coins", i), "a coin must be a CoinProperties");
    }
    InstantiateList(level->nitroBoosts, "nitroBoosts");
    InstantiateList(level->jumpBoosts, "jumpBoosts");
    InstantiateList(level->rocketsBoosts, "rocketsBoosts");
    InstantiateList(level->shieldBoosts, "shieldBoosts");
    InstantiateList(level->gasBoosts, "gasBoosts");
    CreateHazards();
}

GameObject* LevelManager::CreateCoin(const Placement& placement) {
    const auto* properties = dynamic_cast<const CoinProperties*>(placement.properties);
    if (properties == nullptr) return nullptr;
    CircleCollider2D* collider = nullptr;
    // A trigger, so that a vehicle passes through the coin instead of bouncing off it.
    GameObject& object = CreateSpaceobjectBase(placement, collider, true);
    auto* coin = object.AddComponent<Coin>();
    coin->collider = collider;
    coin->properties = properties;
    object.setLayer(gameDatabase().collectableLayer);
    // Adds to a class-wide total that outlives the scene, so it has to start from zero for each
    // run. Three coins worth 5 bring it to 15; a rejected record adds nothing.
    TotalLevelCoinsBudget += properties->worth;
    return &object;
}

void LevelManager::CreateHazards() {
    for (std::size_t i = 0; i < level->blackholes.size(); ++i) {
        const Placement& placement = level->blackholes[i];
        Blackhole* blackhole = InstantiateSpacebody<Blackhole>(placement, entry("blackholes", i));
        if (blackhole == nullptr) continue;
        blackhole->SetUp(dynamic_cast<const BlackholeProperties*>(placement.properties), placement.position,
                         gameDatabase().blackholeShader.name);
        // The vehicle is made one hierarchy on entry, before the absorption that shrinks it. The
        // end that follows is a loss, unlike the one at the end portal.
        runSubscriptions_ += blackhole->OnEnter.subscribe([this](GameObject*) {
            if (Vehicle* vehicle = currentVehicle()) PrepareToShrinkVehicle(*vehicle);
        });
        runSubscriptions_ +=
            blackhole->OnAbsorbed.subscribe([](GameObject*) { TryInvokeOnLevelEnded(LevelEndedReason::PlayerDied); });
        // The search includes child objects, so the picture may sit below the template's root.
        if (const auto* picture = blackhole->GetComponentInChildren<SpriteRenderer>()) {
            EquipMinimapProjection(*picture, miniMapBlackhole);
        }
    }
    // No owner is passed, so each asteroid circles the planet closest to its placement.
    for (const Placement& placement : level->asteroids) CreateAsteroid(placement, nullptr, true);
}

GameObject* LevelManager::CreateAsteroid(const Placement& placement, GameObject* owner, bool addCollider) {
    const auto* properties = dynamic_cast<const ScriptableAsteroid*>(placement.properties);
    GameObject* object = nullptr;
    // The box makes the asteroid something to crash into; without it the asteroid is scenery with
    // a marker.
    if (addCollider) {
        BoxCollider2D* collider = nullptr;
        object = &CreateSpaceobjectBase(placement, collider, false);
    } else {
        object = &CreateSpaceobjectBase(placement);
    }
    auto* orbiter = object->AddComponent<Orbiter>();
    // The search starts from the asteroid's placed position, so the object has to be positioned
    // first. With no planets the owner stays null.
    if (owner == nullptr) {
        if (Planet* closest = ClosestPlanet(object->transform())) owner = &closest->gameObject();
    }
    orbiter->SetUp(properties, owner, false, false);
    return object;
}

// ---- Bounds and belt ------------------------------------------------------------------

void LevelManager::CalculateGalaxyBounds() {
    // An empty box at the origin, so the result contains the origin even when the planets all lie
    // to one side, and a level without planets gets radius 0.
    galaxyBounds = Bounds(Vector3::zero(), Vector3::zero());
    for (const Planet* planet : planets) {
        if (planet->surfaceCollider) galaxyBounds.encapsulate(planet->surfaceCollider->bounds());
    }
    // The distance from the box's centre to a corner, so a circle of this radius around that
    // centre encloses the whole box. Half-sizes of 30 and 40 in the plane give 50.
    galaxyBoundsRadius = galaxyBounds.extents.magnitude();
}

std::vector<Vector2> LevelManager::BeltPoints(float radius, float angleStep) {
    // Rounded up so that the ring has no gap; the angle must be greater than zero. A step of 30
    // gives 12 corners and 13 points. A step of 7 gives 52 corners, the last at 364 degrees, and
    // the closing side then spans just 3 degrees.
    const int n = static_cast<int>(std::ceil(360.0f / angleStep));
    std::vector<Vector2> points(static_cast<std::size_t>(n) + 1);
    Vector2 p{radius, 0.0f};
    for (int i = 0; i < n; ++i) {
        // Rotated before it is stored, so the first corner lies one step away from the x axis and
        // not on it.
        p = p.rotated(angleStep);
        points[static_cast<std::size_t>(i)] = p;
    }
    // Copied from the first corner instead of rotated once more: repeated rotation gathers
    // rounding errors, and the copy closes the ring exactly.
    points[static_cast<std::size_t>(n)] = points[0];
    return points;
}

void LevelManager::CreateBoundingAsteroidBelt() {
    // Needs CalculateGalaxyBounds to have run. A galaxy radius of 50 with an expansion of 10 puts
    // the belt at 58.5.
    const float radius = galaxyBoundsRadius + level->asteroidBeltExpand - BELT_INSET;
    const std::vector<Vector2> points = BeltPoints(radius, gameDatabase().asteroidBeltAngle);
    GameObject* belt = GameObject::Create("Asteroid Belt");
    belt->setLayer(gameDatabase().galaxyBoundsLayer);
    // The points are relative to the object, so placing it at the centre of the bounds centres the
    // ring on the planets and not on the origin.
    belt->transform().setPosition({galaxyBounds.center.x, galaxyBounds.center.y, 0.0f});
    auto* edges = belt->AddComponent<EdgeCollider2D>();
    edges->setPoints(points);
    boundingCollider = edges;
    belt_ = belt;
    // The training arena still needs the edge collider and boundingCollider, but not the drawn
    // line.
    if (trainingArena) return;
    auto* line = belt->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->loop = true;
    line->startWidth = line->endWidth = BELT_LINE_WIDTH;
    line->sharedMaterial = findMaterial(gameDatabase().boundingRendererMaterial);
    // The line loops by itself, so the repeated closing point is left out: 13 collider points
    // become 12 line positions.
    line->setPositionCount(static_cast<int>(points.size()) - 1);
    for (int i = 0; i < line->positionCount(); ++i) line->SetPosition(i, points[static_cast<std::size_t>(i)]);
}

void LevelManager::CreateBoundingLine() {
    // The line copies the belt's shape, so the belt has to be built first; without it nothing is
    // drawn.
    if (!boundingCollider) return;
    GameObject* object = GameObject::Create("MinimapBoundingLine");
    object->setLayer(gameDatabase().miniMapLayer);
    object->transform().setPosition(boundingCollider->transform().position());
    auto* line = object->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->loop = true;
    line->startWidth = line->endWidth = MINIMAP_LINE_WIDTH;
    line->sharedMaterial = findMaterial(gameDatabase().miniMapBoundingLineMaterial);
    const std::vector<Vector2>& points = boundingCollider->points();
    // Leaves out the closing point, as the belt's own line does.
    line->setPositionCount(static_cast<int>(points.size()) - 1);
    for (int i = 0; i < line->positionCount(); ++i) line->SetPosition(i, points[static_cast<std::size_t>(i)]);
}

// Removes what the bare training level consists of: planets, diamonds and belt. Portals, coins and
// hazards are not touched.
void LevelManager::DestroyLevelElements() {
    for (auto it = planets.rbegin(); it != planets.rend(); ++it) Object::Destroy(&(*it)->gameObject());
    for (auto it = diamonds.rbegin(); it != diamonds.rend(); ++it) {
        // A collected diamond's object may already be gone while its entry is still here, so each
        // reference is checked.
        if (*it) Object::Destroy(&(*it)->gameObject());
    }
    if (belt_) Object::Destroy(belt_.get());
    // Both lists are class-wide, so they are emptied here to keep the next build and the
    // closest-body queries from seeing the old entries.
    diamonds.clear();
    planets.clear();
}

// The template bodies are in this source file, so other source files can link only to the types
// instantiated here. Using a further component or collider type from elsewhere needs another line.
template GameObject* LevelManager::InstantiateSpacebody<GameObject>(const Placement&, const std::string&);
template Portal* LevelManager::InstantiateSpacebody<Portal>(const Placement&, const std::string&);
template Diamond* LevelManager::InstantiateSpacebody<Diamond>(const Placement&, const std::string&);
template GameObject& LevelManager::CreateSpaceobjectBase<BoxCollider2D>(const Placement&, BoxCollider2D*&, bool);
template GameObject& LevelManager::CreateSpaceobjectBase<PolygonCollider2D>(const Placement&, PolygonCollider2D*&,
                                                                            bool);

}  // namespace gr
