#pragma once
// The game's door to the physics world of the current engine: gravity, the
// layer collision matrix, queries and the transform sync. Each engine has its
// own world, made on first use with gravity (0, -9.81) and every layer
// touching every layer.
//
// Queries see the bodies as of the last sync: a transform moved since then
// counts once the next fixed step starts or SyncTransforms() runs. Colliders
// and joints added or changed since the last sync are built before a query.
#include <limits>
#include <vector>

#include "foundation/ExtensionMethods.h"
#include "foundation/Vector.h"

namespace gr {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    // Surface normal at the hit, pointing back along the ray's side.
    Vector2 normal;
    // Distance from the ray's origin, and that distance over the ray's length.
    float distance = 0.0f;
    float fraction = 0.0f;

    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr LayerMask AllLayers = 0xFFFFFFFFu;
    static constexpr int LAYER_COUNT = 32;
    // Rays longer than this are cut to it (an infinite ray has no end point).
    static constexpr float MAX_RAY_DISTANCE = 1.0e6f;

    static Vector2 gravity();
    // Finite components only (ArgumentOutOfRangeError otherwise).
    static void setGravity(Vector2 value);

    // Whether queries report triggers (true unless changed).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool value);

    // The closest collider on a layer in `layerMask` that the ray from
    // `origin` along `direction` meets within `distance`; an empty hit when
    // there is none, the direction is zero or the distance is not positive.
    // Colliders that contain the origin are not hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                LayerMask layerMask = AllLayers);

    // A collider on a layer in `layerMask` overlapping the circle, or null.
    static Collider2D* OverlapCircle(Vector2 point, float radius, LayerMask layerMask = AllLayers);
    // Every such collider, once each.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, LayerMask layerMask = AllLayers);
    // The same into `results` (cleared first); allocates only when `results`
    // must grow. Returns the count.
    static int OverlapCircleNonAlloc(Vector2 point, float radius, std::vector<Collider2D*>& results,
                                     LayerMask layerMask = AllLayers);

    // Pushes every transform change made since the last sync to the bodies
    // and colliders now, and builds pending colliders and joints.
    static void SyncTransforms();

    // Layers run from 0 to 31 (ArgumentOutOfRangeError otherwise). Ignoring
    // a pair ends the contacts between their colliders at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace gr
