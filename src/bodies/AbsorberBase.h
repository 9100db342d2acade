#pragma once
// Base of the space bodies that swallow the player's vehicle when it touches
// their trigger area: portals, black holes, jumpers and UFOs. It decides
// whether a contact may be absorbed, raises the entry events before the
// absorb animation starts, and latches after its first accepted contact.
//
// Order of an accepted entry: OnEnter(part that touched), OnEnterAny(same),
// then Absorb(root of that part's hierarchy); OnAbsorbed(root) once the
// subclass's animation has finished.
#include <functional>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"

namespace gr {

class Collider2D;
class GameObject;

class AbsorberBase : public Behaviour {
public:
    // Global switch: while false only absorbers with `ignoreAbsorb` work (the
    // shield turns it off). The level sets it true whenever it initialises.
    static inline bool absorb = true;
    // Every accepted entry into any absorber, after that absorber's OnEnter.
    static inline Event<GameObject*> OnEnterAny;

    // Something was accepted: the object that owns the touching collider.
    Event<GameObject*> OnEnter;
    // The absorb animation finished: the absorbed root object (null when it
    // was destroyed before the animation ended).
    Event<GameObject*> OnAbsorbed;
    // Set once a contact was accepted; no other contact is accepted while set.
    bool triggered = false;
    // Works even while the global switch is off.
    bool ignoreAbsorb = false;

    // Starts the absorb animation of the root object; raises OnAbsorbed when it ends.
    virtual void Absorb(GameObject& target) = 0;
    // Raises OnEnter, then OnEnterAny.
    virtual void InvokeOnEnter(GameObject& target);

    // Refuses the contact (ShouldPreventAbsorb) or accepts it: entry events
    // with the collider's object, Absorb with its root, then the latch.
    void OnTriggerEnter2D(Collider2D& other) override;

    static std::vector<Field> fields() { return {field("ignoreAbsorb", &AbsorberBase::ignoreAbsorb)}; }

protected:
    AbsorberBase() = default;
    AbsorberBase(const AbsorberBase&) = default;

    // True when the contact must be refused, tested in this order: the switch
    // is off and this absorber does not ignore it; the level has ended; the
    // collider is a trigger; this absorber has triggered already; the
    // collider's object is not on the vehicle layer.
    bool ShouldPreventAbsorb(const Collider2D& collider) const;
    void InvokeOnAbsorbed(GameObject& target);
    // A callback that raises OnAbsorbed(target) when it runs, or
    // OnAbsorbed(null) when the target has been destroyed by then.
    std::function<void()> absorbedCallback(GameObject& target);
};

}  // namespace gr
