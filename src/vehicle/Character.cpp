/*
 * Carries the driver from riding to falling. Start takes the mass off the bodies and remembers it,
 * a hit raises the driver's events once, and PrepareToFall frees the bodies and restores the mass.
 * PrepareToFall does not follow from the hit by itself: another object has to call it.
 */
#include "vehicle/Character.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/BodyPart.h"

namespace gr {

std::vector<Field> Character::fields() {
    return {field("rbs", &Character::rbs), field("restrictionJoints", &Character::restrictionJoints),
            field("allJoints", &Character::allJoints), field("bodyParts", &Character::bodyParts)};
}

void Character::Start() {
    // Riding parts weigh nothing, so the driver does not unbalance the vehicle.
    masses.clear();
    for (const Ref<Rigidbody2D>& ref : rbs) {
        Rigidbody2D* body = ref.get();
        // A missing body still gets an entry, because PrepareToFall matches masses to bodies by
        // index.
        masses.push_back(body != nullptr ? body->mass() : 0.0f);
        if (body != nullptr) body->setMass(0.0f);
    }
}

void Character::OnEnable() {
    // OnHit is class-wide and does not say which part was hit, so every enabled Character reacts
    // to it.
    bodyPartHit_ = BodyPart::OnHit.subscribe([this] { OnCollisionEnter2D(); });
}

void Character::OnDisable() { bodyPartHit_.reset(); }

void Character::OnCollisionEnter2D() {
    if (triggered) return;
    // Set before the events go out, so a hit raised from inside a handler returns at once.
    triggered = true;
    OnCharacterHit.invoke();
    OnAnyCharacterHit.invoke();
}

void Character::OnCollisionEnter2D(const Collision2D& /*collision*/) { OnCollisionEnter2D(); }

void Character::PrepareToFall() {
    for (const Ref<Joint2D>& ref : restrictionJoints) {
        if (Joint2D* joint = ref.get()) Object::Destroy(joint);
    }
    for (std::size_t i = 0; i < rbs.size(); ++i) {
        Rigidbody2D* body = rbs[i].get();
        if (body == nullptr) continue;
        body->setBodyType(RigidbodyType2D::Dynamic);
        // If Start has not run there is no recorded mass, and the body keeps the one it has.
        if (i < masses.size()) body->setMass(masses[i]);
    }
}

void Character::EnableAllComponents(bool enable) {
    for (const Ref<Joint2D>& ref : allJoints) {
        if (Joint2D* joint = ref.get()) joint->setEnabled(enable);
    }
    for (const Ref<Rigidbody2D>& ref : rbs) {
        if (Rigidbody2D* body = ref.get()) body->setSimulated(enable);
    }
}

void Character::FlattenParts() {
    for (const Ref<BodyPart>& ref : bodyParts) {
        if (BodyPart* part = ref.get()) part->transform().SetParent(nullptr, true);
    }
}

void Character::CollectParts() {
    Transform& self = transform();
    for (const Ref<BodyPart>& ref : bodyParts) {
        // Parts land directly under the character, whatever their parents were before
        // FlattenParts.
        if (BodyPart* part = ref.get()) part->transform().SetParent(&self, true);
    }
}

}  // namespace gr
