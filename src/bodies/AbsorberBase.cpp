#include "bodies/AbsorberBase.h"

#include "hazards/LevelHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace gr {

void AbsorberBase::InvokeOnEnter(GameObject& target) {
    OnEnter.invoke(&target);
    OnEnterAny.invoke(&target);
}

bool AbsorberBase::ShouldPreventAbsorb(const Collider2D& collider) const {
    if (!absorb && !ignoreAbsorb) return true;
    if (LevelHooks::levelHasEnded()) return true;
    if (collider.isTrigger()) return true;
    if (triggered) return true;
    return collider.gameObject().layer() != LevelHooks::vehicleLayer();
}

void AbsorberBase::InvokeOnAbsorbed(GameObject& target) { OnAbsorbed.invoke(&target); }

void AbsorberBase::OnTriggerEnter2D(Collider2D& other) {
    if (ShouldPreventAbsorb(other)) return;
    const Ref<GameObject> root(other.transform().root().gameObject());
    InvokeOnEnter(other.gameObject());
    // A listener may have destroyed the vehicle; then there is nothing to swallow.
    if (root) Absorb(*root);
    triggered = true;
}

}  // namespace gr
