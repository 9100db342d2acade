/*
 * Turns the jumper and UFO entries of a level record into live hazards wired to the level.
 * PlaceHazards walks both lists; placeOne checks the record's kind, has instantiate build the
 * template at the placement, finds the behaviour and passes it to connect, and PlaceHazards then
 * calls SetUp with the closest planet. A failure on the way gives null and costs only that entry.
 * AddToScene sets levelManager and templates before placing, because instantiate finds no template
 * without the library. The handlers live in subscriptions_ until OnDestroy.
 */
#include "hazards/HazardPlacer.h"

#include <cmath>

#include "hazards/Jumper.h"
#include "hazards/UFO.h"
#include "level/JumperProperties.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/Planet.h"
#include "level/ScriptableOrbiter.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/Vehicle.h"

namespace gr {

namespace {

// Names a list entry for the log, counted from 0: entry("ufos", 2) gives "ufos[2]".
std::string entry(const char* list, std::size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

void report(const Level& level, const std::string& where, const std::string& message) {
    Log::Error("level \"" + level.name + "\": " + where + ": " + message);
}

GameObject* closestPlanetTo(const Transform& t) {
    Planet* planet = LevelManager::ClosestPlanet(t);
    return planet != nullptr ? &planet->gameObject() : nullptr;
}

}  // namespace

HazardPlacer& HazardPlacer::AddToScene(LevelManager& manager, const TemplateLibrary& library) {
    auto* placer = GameObject::Create("Hazard Placer")->AddComponent<HazardPlacer>();
    placer->levelManager = &manager;
    placer->templates = &library;
    if (LevelManager::level != nullptr) placer->PlaceHazards(*LevelManager::level);
    return *placer;
}

GameObject* HazardPlacer::instantiate(const Level& level, const PositionedScriptableSpacebody& placement,
                                      const std::string& where) {
    // placeOne lets a placement without a record pass its kind check, so that case is reported
    // here; a non-null result therefore implies a non-null record.
    if (placement.properties == nullptr) {
        report(level, where, "the placement names no body");
        return nullptr;
    }
    const AssetRef& component = placement.properties->component;
    if (!component.isTemplate()) {
        report(level, where, "\"" + placement.properties->name + "\" names no object template");
        return nullptr;
    }
    const ObjectTemplate* tpl = templates != nullptr ? templates->find(component.name) : nullptr;
    if (tpl == nullptr) {
        report(level, where, "no object template named \"" + component.name + "\"");
        return nullptr;
    }
    return Instantiate(*tpl, Vector3{placement.position.x, placement.position.y, 0.0f}, 0.0f);
}

void HazardPlacer::connect(AbsorberBase& hazard) {
    // The manager and its current vehicle are looked up when the event fires, not when it is
    // wired; if either is gone by then, the fold is skipped.
    subscriptions_ += hazard.OnEnter.subscribe([this](GameObject*) {
        LevelManager* manager = levelManager.get();
        if (manager == nullptr) return;
        if (Vehicle* vehicle = manager->currentVehicle()) manager->PrepareToShrinkVehicle(*vehicle);
    });
    subscriptions_ += hazard.OnAbsorbed.subscribe(
        [](GameObject*) { LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::PlayerDied); });
}

template <typename Hazard, typename Record>
Hazard* HazardPlacer::placeOne(const Level& level, const PositionedScriptableSpacebody& placement,
                               const std::string& where, const Record*& record) {
    record = dynamic_cast<const Record*>(placement.properties);
    // The cast gives null both for no record and for a record of another kind; only the second is
    // reported here, before anything is instantiated.
    if (placement.properties != nullptr && record == nullptr) {
        report(level, where, "\"" + placement.properties->name + "\" is not a " + std::string(Record::KIND));
        return nullptr;
    }
    GameObject* object = instantiate(level, placement, where);
    if (object == nullptr) return nullptr;
    Hazard* hazard = object->GetComponent<Hazard>();
    if (hazard == nullptr) {
        report(level, where,
               "the template \"" + record->component.name + "\" has no " + componentTypeOf<Hazard>().name);
        // The object already stands in the scene at this point, so leaving the entry out means
        // removing it again.
        Object::Destroy(object);
        return nullptr;
    }
    connect(*hazard);
    return hazard;
}

void HazardPlacer::PlaceHazards(const Level& level) {
    for (std::size_t i = 0; i < level.jumpers.size(); ++i) {
        const JumperProperties* record = nullptr;
        Jumper* jumper = placeOne<Jumper>(level, level.jumpers[i], entry("jumpers", i), record);
        if (jumper == nullptr) continue;
        Transform& t = jumper->transform();
        GameObject* planet = closestPlanetTo(t);
        jumper->SetUp(record, planet);
        if (planet != nullptr) {
            // Feet to the planet from the start, so it drops straight onto them.
            const Vector3 p = planet->transform().position();
            const Vector3 j = t.position();
            // The feet point along local -y, hence the 90 degrees: a planet straight below gives
            // -90 + 90 = 0 and the jumper stands upright, one straight to the right gives 0 + 90 =
            // 90.
            t.setEulerZ(std::atan2(p.y - j.y, p.x - j.x) * DEG_PER_RAD + 90.0f);
        }
        // SetUp adds a body when the template has none, so registering has to come after it.
        if (jumper->rb) LevelManager::RegisterRigidbody(jumper->rb.get());
        // Failed entries are skipped, so an index here need not match the one in level.jumpers.
        jumpers.emplace_back(jumper);
    }
    for (std::size_t i = 0; i < level.ufos.size(); ++i) {
        const ScriptableUFO* record = nullptr;
        UFO* ufo = placeOne<UFO>(level, level.ufos[i], entry("ufos", i), record);
        if (ufo == nullptr) continue;
        // Circling its planet with the beam towards the planet's surface.
        ufo->SetUp(record, closestPlanetTo(ufo->transform()), true, true);
        ufos.emplace_back(ufo);
    }
}

// The entry handlers capture this placer, so they must not outlive it.
void HazardPlacer::OnDestroy() { subscriptions_.clear(); }

}  // namespace gr
