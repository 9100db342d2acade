#include "bodies/Collectable.h"

#include "hazards/LevelHooks.h"
#include "level/Database.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

namespace {

// The pick-up timings of the game database, or the record defaults before
// the start-up has published one (small test scenes).
const Database& pickUpTimings() {
    static const Database DEFAULTS{};
    return DataAndReferencesManager::database != nullptr ? *DataAndReferencesManager::database : DEFAULTS;
}

}  // namespace

void Collectable::InvokeOnCollectablePickUp(const PowerUpProperties* record) { OnCollectablePickUp.invoke(record); }

void Collectable::OnTriggerEnter2D(Collider2D& other) { TryPickUp(other); }

bool Collectable::TryPickUp(Collider2D& other) {
    if (!collect || other.isTrigger() || collected) return false;
    if (other.gameObject().layer() != LevelHooks::vehicleLayer()) return false;
    // Latched before anything runs, so a second collider of the vehicle
    // reported in the same step (or a listener that re-enters) finds it taken.
    collected = true;
    const Ref<Collectable> self(this);
    PickUp();
    if (!self) return true;
    if (collider) collider->setEnabled(false);
    OnCollectablePickUp.invoke(properties);
    return true;
}

void Collectable::PickUp() {
    const Database& db = pickUpTimings();
    Transform& t = transform();
    Ref<GameObject> self(gameObject());
    auto destroySelf = [self] {
        if (self) Object::Destroy(self.get());
    };
    Tweens::MoveY(t, t.position().y + db.distanceOnPickUp, db.pickUpAnimationTime)->OnComplete(destroySelf);
    if (auto* sprite = GetComponent<SpriteRenderer>()) {
        Tweens::Fade(*sprite, 0.0f, db.pickUpAnimationTime)->OnComplete(destroySelf);
    }
}

}  // namespace gr
