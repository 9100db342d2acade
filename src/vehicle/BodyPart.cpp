#include "vehicle/BodyPart.h"

#include "level/Database.h"
#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collision2D.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

namespace {
int galaxyBoundsLayer() {
    const Database* database = DataAndReferencesManager::database;
    return database != nullptr ? database->galaxyBoundsLayer : Layers::GALAXY_BOUNDS;
}
}  // namespace

std::vector<Field> BodyPart::fields() { return {field("detectCollisions", &BodyPart::detectCollisions)}; }

void BodyPart::OnCollisionEnter2D(const Collision2D& collision) {
    if (!enabled() || !detectCollisions) return;
    // The bounding belt turns the vehicle back; it never hurts, the driver neither.
    const GameObject* other = collision.gameObject();
    if (other != nullptr && other->layer() == galaxyBoundsLayer()) return;
    OnHit.invoke();
    // Each part reports at most one hit.
    setEnabled(false);
}

}  // namespace gr
