#pragma once
// A small level world for tests: an engine, a database and one level made in
// code, sprites of known sizes, and code-built templates for the portals,
// diamonds, pick-ups and minimap markers. Every test starts from the level
// manager's class-wide state at rest and leaves it so.
#include <memory>
#include <string>
#include <vector>

#include "bodies/Diamond.h"
#include "bodies/Portal.h"
#include "bodies/PowerUp.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/Planet.h"
#include "level/PlanetProperties.h"
#include "level/PortalProperties.h"
#include "level/ScriptableOrbiter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/Tutorial.h"

namespace gr::test {

// Resets the class-wide state the level keeps between scenes.
inline void resetLevelState() {
    LevelManager::level = nullptr;
    DataAndReferencesManager::unload();
    LevelManager::levelHasEnded = false;
    LevelManager::status = GameStatus::BeforeGameStart;
    LevelManager::planets.clear();
    LevelManager::diamonds.clear();
    LevelManager::rbsToAttract.clear();
    LevelManager::galaxyBounds = {};
    LevelManager::galaxyBoundsRadius = 0.0f;
    LevelManager::TotalLevelCoinsBudget = 0;
    LevelManager::diamondsCount = 0;
    // Tests of other things play without the tutorial's hint cards (which
    // freeze the game); the tutorial's own tests switch them back on.
    Tutorial::skipTutorial = true;
}

class LevelWorld {
public:
    // Picture sizes in world units at scale 1.
    static constexpr float PLANET_SPRITE_SIZE = 8.0f;
    static constexpr float DIAMOND_SPRITE_SIZE = 1.0f;
    static constexpr float MARKER_SPRITE_SIZE = 0.5f;

    Engine engine;
    SpriteRegistry sprites;
    TemplateLibrary templates;
    Database database;
    Level level;
    PlanetProperties rock;
    PortalProperties start;
    PortalProperties end;
    PortalSettings portalSettings;
    ScriptableDiamond diamond;
    PowerUpProperties shieldBoost;
    ScriptableAsteroid asteroid;

    LevelWorld() {
        resetLevelState();
        sprite("planet", 1024, 128);
        sprite("coin", 96, 128);
        sprite("diamond", 128, 128);
        sprite("asteroid", 128, 128);
        sprite("marker", 50, 100);
        previousSprites_ = SpriteRegistry::current();
        SpriteRegistry::setCurrent(&sprites);

        database.planetLayer = Layers::PLANET;
        database.diamondLayer = Layers::DIAMOND;
        database.collectableLayer = Layers::COLLECTABLE;
        database.galaxyBoundsLayer = Layers::GALAXY_BOUNDS;
        database.miniMapLayer = Layers::MINI_MAP;
        database.vehicleLayer = Layers::VEHICLE;
        database.levels = {&level};
        database.gameScene = "Level";
        database.homeScene = "Home";
        DataAndReferencesManager::database = &database;

        level.name = "level-test";
        rock.name = "rock";
        rock.component = AssetRef::sprite("planet");
        start.name = "portal-start";
        start.component = AssetRef::objectTemplate("portal");
        end.name = "portal-end";
        end.component = AssetRef::objectTemplate("portal");
        end.radius = 0.9f;
        diamond.name = "diamond";
        diamond.component = AssetRef::objectTemplate("diamond");
        shieldBoost.name = "powerup-shield";
        shieldBoost.type = PowerUpType::Shield;
        shieldBoost.component = AssetRef::objectTemplate("powerup");
        asteroid.name = "asteroid";
        asteroid.component = AssetRef::sprite("asteroid");
        level.start = {&start, {0, 6}, 1};
        level.end = {&end, {5, 6}, 1};

        addPortalTemplate();
        addDiamondTemplate();
        addPowerUpTemplate();
        addMarkerTemplate("minimap-marker");
    }
    ~LevelWorld() {
        SpriteRegistry::setCurrent(previousSprites_);
        Time::setTimeScale(1.0f);
        resetLevelState();
    }
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // A coin record of the given worth, kept by the world.
    const CoinProperties* coinWorth(int worth) {
        auto coin = std::make_unique<CoinProperties>();
        coin->name = "coin-" + std::to_string(worth);
        coin->component = AssetRef::sprite("coin");
        coin->worth = worth;
        coins_.push_back(std::move(coin));
        return coins_.back().get();
    }
    // A planet record of the given mass, kept by the world.
    const PlanetProperties* planetOfMass(float mass) {
        auto planet = std::make_unique<PlanetProperties>();
        planet->name = "planet-" + std::to_string(mass);
        planet->component = AssetRef::sprite("planet");
        planet->mass = mass;
        planets_.push_back(std::move(planet));
        return planets_.back().get();
    }

    // A planet object made by hand (not registered with the level): a
    // surface of `radius` at `scale`, pulling with G x mass².
    static Planet& placePlanet(Vector2 at, float mass, float radius, float scale = 1.0f) {
        GameObject* go = GameObject::Create("Planet");
        go->transform().setPosition(at);
        go->transform().setLocalScale({scale, scale, scale});
        auto* collider = go->AddComponent<CircleCollider2D>();
        collider->setRadius(radius);
        auto* planet = go->AddComponent<Planet>();
        planet->SetMass(mass);
        planet->surfaceCollider = collider;
        return *planet;
    }

    // The level manager of a scene, built from the level on activation.
    LevelManager& build(bool trainingArena = false) {
        GameObject* object = GameObject::Create("Level Manager");
        object->SetActive(false);
        auto* manager = object->AddComponent<LevelManager>();
        manager->templates = &templates;
        manager->trainingArena = trainingArena;
        manager->miniMapPlanet = templates.find("minimap-marker");
        manager->miniMapDiamond = templates.find("minimap-marker");
        object->SetActive(true);
        return *manager;
    }

    // Objects whose name is `name`, in creation order.
    std::vector<GameObject*> objectsNamed(const std::string& name) const {
        std::vector<GameObject*> found;
        for (GameObject* go : engine.allObjects()) {
            if (go->name() == name && !go->destroyPending()) found.push_back(go);
        }
        return found;
    }
    // Every live minimap marker.
    int markerCount() const { return static_cast<int>(objectsNamed("minimap-marker").size()); }

private:
    void sprite(const std::string& name, int pixels, float pixelsPerUnit) {
        sprites.add(Sprite::create(name, std::make_shared<Texture>(name, pixels, pixels), pixelsPerUnit));
    }
    void addPortalTemplate() {
        auto tpl = std::make_unique<ObjectTemplate>("portal");
        tpl->root().setLayer(Layers::PORTAL);
        tpl->root().AddComponent<SpriteRenderer>();
        tpl->root().AddComponent<Portal>()->settings = &portalSettings;
        templates.add(std::move(tpl));
    }
    void addDiamondTemplate() {
        auto tpl = std::make_unique<ObjectTemplate>("diamond");
        GameObject& root = tpl->root();
        auto* renderer = root.AddComponent<SpriteRenderer>();
        renderer->sprite = sprites.find("diamond");
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->setIsTrigger(true);
        auto* component = root.AddComponent<Diamond>();
        component->properties = &diamond;
        component->spriteRenderer = renderer;
        component->collider = trigger;
        templates.add(std::move(tpl));
    }
    void addPowerUpTemplate() {
        auto tpl = std::make_unique<ObjectTemplate>("powerup");
        tpl->root().setLayer(Layers::COLLECTABLE);
        tpl->root().AddComponent<PowerUp>()->properties = &shieldBoost;
        templates.add(std::move(tpl));
    }
    void addMarkerTemplate(const std::string& name) {
        auto tpl = std::make_unique<ObjectTemplate>(name);
        tpl->root().setLayer(Layers::MINI_MAP);
        tpl->root().AddComponent<SpriteRenderer>()->sprite = sprites.find("marker");
        templates.add(std::move(tpl));
    }

    SpriteRegistry* previousSprites_ = nullptr;
    std::vector<std::unique_ptr<CoinProperties>> coins_;
    std::vector<std::unique_ptr<PlanetProperties>> planets_;
};

}  // namespace gr::test
