#pragma once
// The portal the vehicle comes out of at the start of a level (and after a
// revive) and leaves through at the end. A start portal grows the vehicle
// from nothing (Emit) and then shrinks away; the end portal waits hidden
// until every diamond is collected (Appear), then swallows the vehicle
// (Absorb) and shrinks away.
#include "bodies/AbsorberBase.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "level/PortalProperties.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class Portal : public AbsorberBase {
public:
    // Raised when a target has finished growing out of the portal.
    Event<GameObject*> OnEmitted;
    Event<> OnVisible;
    Event<> OnInvisible;
    // Tween times and eases; set in the template.
    const PortalSettings* settings = nullptr;
    // The local scale Initialise found; Appear grows back to it.
    Vector3 initialScale{1, 1, 1};
    // The level's subscription of Appear to its all-diamonds event; it goes
    // with the portal.
    Subscription appearSubscription;

    Portal() = default;
    Portal(const Portal& other) : AbsorberBase(other), settings(other.settings), initialScale(other.initialScale) {}

    // Makes the portal shrink away after it has emitted or absorbed
    // something, records its scale and lets it work while the shield is up.
    void Initialise();
    // Grows the portal from nothing to its recorded scale and shows it.
    void Appear();
    // Puts the target at the portal, at scale 0, and grows it to full size.
    void Emit(GameObject& target);
    // Shrinks the target into the portal's centre.
    void Absorb(GameObject& target) override;

    void OnBecameVisible() override { OnVisible.invoke(); }
    void OnBecameInvisible() override { OnInvisible.invoke(); }

    static std::vector<Field> fields() {
        return Field::extend(AbsorberBase::fields(), {field("settings", &Portal::settings)});
    }

private:
    void Disappear();
    // The settings, or the record defaults when the template gave none.
    const PortalSettings& timing() const;

    Subscriptions own_;
};

GR_COMPONENT(Portal, "Portal");

}  // namespace gr
