#pragma once
// The driver: several bodies (head, torso, ...) held to each other and to
// the vehicle by joints. While riding the parts are massless so they do not
// weigh on the vehicle. The first hit of any body part makes the driver
// "hit"; the level then lets it fall apart and ends the level.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class BodyPart;
class Collision2D;
class Joint2D;
class Rigidbody2D;

class Character : public Behaviour {
public:
    // Raised after OnCharacterHit of any driver.
    static inline Event<> OnAnyCharacterHit;
    // Raised once, on the driver's first hit.
    Event<> OnCharacterHit;
    // All bodies of the driver.
    std::vector<Ref<Rigidbody2D>> rbs;
    // Joints that hold the driver in the seat; destroyed when it falls.
    std::vector<Ref<Joint2D>> restrictionJoints;
    // Every joint of the driver.
    std::vector<Ref<Joint2D>> allJoints;
    // The hittable parts.
    std::vector<Ref<BodyPart>> bodyParts;
    // The authored masses of `rbs`, recorded before the first frame.
    std::vector<float> masses;
    // True once the driver has been hit.
    bool triggered = false;

    Character() = default;
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // Destroys the restriction joints and gives every body its mass back,
    // dynamic.
    void PrepareToFall();
    // Enables or disables every joint of allJoints; sets every body of rbs
    // simulated or not.
    void EnableAllComponents(bool enable);
    // Detaches every body part from its parent, keeping world placement.
    void FlattenParts();
    // Puts every body part under the character, keeping world placement.
    void CollectParts();

    // The hit handler: the first call raises OnCharacterHit and then
    // OnAnyCharacterHit; later ones do nothing.
    void OnCollisionEnter2D();
    // Contacts of the character's own collider, if it has one.
    void OnCollisionEnter2D(const Collision2D& collision) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Template fields: rbs, restrictionJoints, allJoints, bodyParts.
    static std::vector<Field> fields();

private:
    Subscription bodyPartHit_;
};
GR_COMPONENT(Character, "Character");

}  // namespace gr
