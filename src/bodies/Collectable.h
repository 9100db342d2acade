#pragma once
// Base of the pick-ups that lie in a level: coins, diamonds and power-ups.
// Each carries its content record and its own trigger collider. The level
// builds them; picking them up is the vehicle's business.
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
    // Global pick-up switch: true while a vehicle is in play, false once the
    // level has ended. While false nothing is picked up.
    static inline bool collect = true;

    // A CoinProperties, ScriptableDiamond or PowerUpProperties.
    const CollectableProperties* properties = nullptr;
    // The pick-up's own trigger collider.
    Ref<Collider2D> collider;

    static std::vector<Field> fields() {
        return {field("properties", &Collectable::properties), field("collider", &Collectable::collider)};
    }

protected:
    Collectable() = default;
    Collectable(const Collectable&) = default;
    // Set once picked up; there is no second pick-up.
    bool collected = false;
};

}  // namespace gr
