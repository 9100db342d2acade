#include "bodies/AbsorberBase.h"

#include "level/Database.h"
#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

void AbsorberBase::InvokeOnEnter(GameObject& target) {
    OnEnter.invoke(&target);
    OnEnterAny.invoke(&target);
}

bool AbsorberBase::ShouldPreventAbsorb(const Collider2D& collider) const {
    if (!absorb && !ignoreAbsorb) return true;
    if (LevelManager::levelHasEnded) return true;
    if (collider.isTrigger()) return true;
    if (triggered) return true;
    const Database* database = DataAndReferencesManager::database;
    const int vehicleLayer = database != nullptr ? database->vehicleLayer : Layers::VEHICLE;
    return collider.gameObject().layer() != vehicleLayer;
}

void AbsorberBase::InvokeOnAbsorbed(GameObject& target) { OnAbsorbed.invoke(&target); }

void AbsorberBase::OnTriggerEnter2D(Collider2D& other) {
    if (ShouldPreventAbsorb(other)) return;
    InvokeOnEnter(other.gameObject());
    Absorb(other.transform().root().gameObject());
    triggered = true;
}

}  // namespace gr
