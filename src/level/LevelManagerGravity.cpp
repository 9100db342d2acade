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

// The item of the list with the smallest distance (the earlier one on a
// tie, absent items passed over), and that distance; with none, null and
// the largest finite float.
template <typename List, typename Distance>
auto nearest(const List& items, float& bestDistance, Distance distance) {
    decltype(&*items.front()) best = nullptr;
    bestDistance = std::numeric_limits<float>::max();
    for (const auto& item : items) {
        if (!item) continue;
        const float d = distance(*item);
        if (best == nullptr || d < bestDistance) {
            bestDistance = d;
            best = &*item;
        }
    }
    return best;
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
    float ignored = 0.0f;
    return nearest(planets, ignored, [point](const Planet& planet) {
        return Vector2::distance(flat(planet.transform().position()), point) - planet.surfaceRadius();
    });
}

Planet* LevelManager::ClosestPlanet(const Transform& target, float& minDistance) {
    const Vector2 point = flat(target.position());
    return nearest(planets, minDistance, [point](const Planet& planet) {
        return Vector2::distance(flat(planet.transform().position()), point) - planet.worldSurfaceRadius();
    });
}

Planet* LevelManager::ClosestPlanet(const Transform& target) {
    float ignored = 0.0f;
    return ClosestPlanet(target, ignored);
}

Diamond* LevelManager::ClosestDiamond(Vector2 point) {
    float ignored = 0.0f;
    return nearest(diamonds, ignored, [point](const Diamond& diamond) {
        return Vector2::distance(flat(diamond.transform().position()), point);
    });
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
