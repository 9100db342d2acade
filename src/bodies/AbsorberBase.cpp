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

std::function<void()> AbsorberBase::absorbedCallback(GameObject& target) {
    Ref<GameObject> absorbed(target);
    return [this, absorbed] { OnAbsorbed.invoke(absorbed.get()); };
}

void AbsorberBase::OnTriggerEnter2D(Collider2D& other) {
    if (ShouldPreventAbsorb(other)) return;
    const Ref<GameObject> entered(&other.gameObject());
    InvokeOnEnter(other.gameObject());
    // The root is taken after the entry listeners ran: the level puts a
    // vehicle's loose wheels and driver back under its body there, so a wheel
    // touching first still takes the whole vehicle in. A listener may have
    // destroyed the vehicle; then there is nothing to swallow.
    if (entered) Absorb(entered->transform().root().gameObject());
    triggered = true;
}

}  // namespace gr
