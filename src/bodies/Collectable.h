#pragma once
// Base of the pick-ups that lie in a level: coins, diamonds and power-ups.
// Each carries its content record and its own trigger collider. When a solid
// collider of the player's vehicle touches one, it plays its pick-up
// animation, switches its trigger off, and announces itself through
// OnCollectablePickUp; after that it never picks up again.
#include "foundation/Event.h"
#include "level/CollectableProperties.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"

namespace gr {

class Collectable : public Behaviour {
public:
    // Every pick-up of any collectable, with that collectable's record.
    static inline Event<const CollectableProperties*> OnCollectablePickUp;
    // Global pick-up switch: the level sets it true when a vehicle is put in
    // play and false once the level has ended. While false nothing is picked up.
    static inline bool collect = true;

    // A CoinProperties, ScriptableDiamond or PowerUpProperties.
    const CollectableProperties* properties = nullptr;
    // The pick-up's own trigger collider; switched off at pick-up.
    Ref<Collider2D> collider;

    // Raises OnCollectablePickUp with a power-up's record exactly as a
    // picked-up power-up would (a power-up granted without a pick-up).
    static void InvokeOnCollectablePickUp(const PowerUpProperties* record);

    bool isCollected() const { return collected; }

    // Picks up on a solid collider of the vehicle (TryPickUp).
    void OnTriggerEnter2D(Collider2D& other) override;

    static std::vector<Field> fields() {
        return {field("properties", &Collectable::properties), field("collider", &Collectable::collider)};
    }

protected:
    Collectable() = default;
    Collectable(const Collectable&) = default;

    // The pick-up itself: nothing while `collect` is off, for a trigger
    // collider, once collected, or for a collider off the vehicle layer.
    // Otherwise PickUp(), the own collider off, OnCollectablePickUp; true
    // when it picked up.
    bool TryPickUp(Collider2D& other);
    // The pick-up animation: rises by the database's distanceOnPickUp while
    // it fades out over pickUpAnimationTime, then the object is destroyed.
    virtual void PickUp();

    // Set once picked up; there is no second pick-up.
    bool collected = false;
};

}  // namespace gr
