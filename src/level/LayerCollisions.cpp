/*
 * Visits each unordered layer pair once, since b starts at a, and passes the negated table answer
 * as "ignore".
 */
#include "level/LayerCollisions.h"

#include "level/Database.h"
#include "platform/physics/Physics2D.h"

namespace gr {

void ApplyLayerCollisions(const Database& db) {
    for (int a = 0; a < Physics2D::LAYER_COUNT; ++a) {
        for (int b = a; b < Physics2D::LAYER_COUNT; ++b) Physics2D::IgnoreLayerCollision(a, b, !db.LayersCollide(a, b));
    }
}

}  // namespace gr
