/*
 * Forwards the static physics calls to the current engine's world, which PhysicsWorld::current()
 * finds or creates on each call, so even a getter can bring a world into being. Layer numbers are
 * checked here before they reach the world, and one world query serves all three circle overlaps.
 */
#include "platform/physics/Physics2D.h"

#include <string>

#include "foundation/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr {

namespace {
// Has to run before the world is called, because setLayersCollide shifts by the layer and indexes
// its masks without a check of its own.
void requireLayer(int layer, const char* name) {
    if (layer < 0 || layer >= Physics2D::LAYER_COUNT) {
        throw ArgumentOutOfRangeError(std::string(name) + " " + std::to_string(layer) + " is not a layer (0..31)",
                                      name);
    }
}
}  // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider != nullptr ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit2D::transform() const { return collider != nullptr ? &collider->transform() : nullptr; }

Vector2 Physics2D::gravity() { return PhysicsWorld::current().gravity(); }

void Physics2D::setGravity(Vector2 value) { PhysicsWorld::current().setGravity(value); }

bool Physics2D::queriesHitTriggers() { return PhysicsWorld::current().queriesHitTriggers(); }

void Physics2D::setQueriesHitTriggers(bool value) { PhysicsWorld::current().setQueriesHitTriggers(value); }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask layerMask) {
    return PhysicsWorld::current().raycast(origin, direction, distance, layerMask);
}

// With no result list the world query stops at its first match, which need not be the nearest
// collider.
Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, LayerMask layerMask) {
    return PhysicsWorld::current().overlapCircle(point, radius, layerMask, nullptr);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, LayerMask layerMask) {
    std::vector<Collider2D*> results;
    PhysicsWorld::current().overlapCircle(point, radius, layerMask, &results);
    return results;
}

// The vector's whole size is the count, since the query clears it before filling it; a negative or
// non-finite radius gives 0.
int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::vector<Collider2D*>& results,
                                     LayerMask layerMask) {
    PhysicsWorld::current().overlapCircle(point, radius, layerMask, &results);
    return static_cast<int>(results.size());
}

void Physics2D::SyncTransforms() { PhysicsWorld::current().syncTransforms(); }

// The world stores which layers do collide, hence the negation. It updates the masks of both
// layers, so the order of the arguments does not matter.
void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    requireLayer(layer1, "layer1");
    requireLayer(layer2, "layer2");
    PhysicsWorld::current().setLayersCollide(layer1, layer2, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    requireLayer(layer1, "layer1");
    requireLayer(layer2, "layer2");
    return !PhysicsWorld::current().layersCollide(layer1, layer2);
}

}  // namespace gr
