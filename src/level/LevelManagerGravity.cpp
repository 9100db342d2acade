// The planets' gravity and the planet and diamond queries. The engine's own
// gravity is off in a level: every pull comes from the planets.
#include <algorithm>
#include <limits>

#include "bodies/Diamond.h"
#include "level/LevelManager.h"
#include "level/Planet.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {

Vector2 flat(Vector3 v) { return {v.x, v.y}; }

// Turns the transform so its up axis (its local +y) points from `centre`
// to it; a transform exactly at the centre keeps its rotation.
void standUp(Transform& t, Vector3 centre) {
    const Vector2 up = flat(t.position() - centre);
    if (up == Vector2::zero()) return;
    t.setEulerZ(up.angleDegrees() - 90.0f);
}

}  // namespace

void LevelManager::RegisterRigidbody(Rigidbody2D* body) {
    if (body != nullptr) rbsToAttract.emplace_back(body);
}

void LevelManager::UnregisterRb(const Rigidbody2D* body) {
    const auto it = std::find_if(rbsToAttract.begin(), rbsToAttract.end(),
                                 [body](const Ref<Rigidbody2D>& registered) { return registered.get() == body; });
    if (it != rbsToAttract.end()) rbsToAttract.erase(it);
}

void LevelManager::RegisterPlanet(Planet* planet) {
    if (planet != nullptr) planets.push_back(planet);
}

void LevelManager::AttractBodies() {
    const std::size_t bodyCount = rbsToAttract.size();
    const std::size_t planetCount = planets.size();
    for (std::size_t b = 0; b < bodyCount; ++b) {
        Rigidbody2D* body = rbsToAttract[b].get();
        if (body == nullptr) continue;  // destroyed without being unregistered
        for (std::size_t p = 0; p < planetCount; ++p) planets[p]->Attract(*body);
    }
}

Planet* LevelManager::GetDominantPlanet(const Rigidbody2D& body) {
    if (planets.empty()) return nullptr;
    Physics2D::SyncTransforms();
    Planet* candidate = planets.front();
    float best = candidate->GetForceTo(body);
    for (std::size_t i = 1; i < planets.size(); ++i) {
        const float force = planets[i]->GetForceTo(body);
        if (force > best) {
            best = force;
            candidate = planets[i];
        }
    }
    return candidate;
}

Planet* LevelManager::ClosestPlanet(Vector2 point) {
    Planet* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Planet* planet : planets) {
        const float d = Vector2::distance(flat(planet->transform().position()), point) - planet->surfaceRadius();
        if (closest == nullptr || d < best) {
            best = d;
            closest = planet;
        }
    }
    return closest;
}

Planet* LevelManager::ClosestPlanet(const Transform& target, float& minDistance) {
    Planet* closest = nullptr;
    minDistance = std::numeric_limits<float>::max();
    const Vector2 point = flat(target.position());
    for (Planet* planet : planets) {
        const float d = Vector2::distance(flat(planet->transform().position()), point) - planet->worldSurfaceRadius();
        if (closest == nullptr || d < minDistance) {
            minDistance = d;
            closest = planet;
        }
    }
    return closest;
}

Planet* LevelManager::ClosestPlanet(const Transform& target) {
    float ignored = 0.0f;
    return ClosestPlanet(target, ignored);
}

Diamond* LevelManager::ClosestDiamond(Vector2 point) {
    Diamond* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Ref<Diamond>& diamond : diamonds) {
        if (!diamond) continue;
        const float d = Vector2::distance(flat(diamond->transform().position()), point);
        if (closest == nullptr || d < best) {
            best = d;
            closest = diamond.get();
        }
    }
    return closest;
}

Planet* LevelManager::AlignWithDominantPlanet(Rigidbody2D& body) {
    Planet* planet = GetDominantPlanet(body);
    if (planet == nullptr) {
        Log::Info(NO_PLANETS_MESSAGE);
        return nullptr;
    }
    standUp(body.transform(), planet->transform().position());
    return planet;
}

Planet* LevelManager::AlignWithClosestPlanet(Transform& target) {
    Planet* planet = ClosestPlanet(target);
    if (planet == nullptr) {
        Log::Info(NO_PLANETS_MESSAGE);
        return nullptr;
    }
    standUp(target, planet->transform().position());
    return planet;
}

void LevelManager::AlightWithPlanet(const Planet& planet, Transform& target) {
    standUp(target, planet.transform().position());
}

}  // namespace gr
