#pragma once
// One wheel of a vehicle: a separate body held to the vehicle body by a
// wheel joint. It tells when its tyre lands on, keeps touching and leaves a
// planet, drives its joint motor, and owns the switch that allows or forbids
// hooking it to a planet.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Joint2D.h"

namespace gr {

class CircleCollider2D;
class Collision2D;
class Rigidbody2D;
class SpriteRenderer;
class WheelProperties;

class Wheel : public Behaviour {
public:
    // Carried; not read.
    const WheelProperties* wheelProperties = nullptr;
    // Joins the wheel to the vehicle body (it sits on the body); its motor
    // is set by SetWheelMotor.
    Ref<WheelJoint2D> wheelJoint;
    Ref<Rigidbody2D> wheelBody;
    // The tyre: only contacts of this collider count as ground contact.
    Ref<CircleCollider2D> circleCollider;
    Ref<SpriteRenderer> spriteRenderer;
    // The hook to a planet; added, disabled, by the level when it sets the
    // vehicle up, and enabled and connected when the wheel lands.
    Ref<DistanceJoint2D> distanceJoint;
    // True while the tyre touches a planet.
    bool wheelOnGround = false;
    // While false the wheel must not be hooked to a planet.
    bool canHook = true;

    Event<> OnWheelDestroy;
    // The tyre started touching a planet while it was in the air.
    Event<const Collision2D&> OnWheelLand;
    // Every physics step the tyre keeps touching a planet.
    Event<const Collision2D&> OnWheelStay;
    // A tyre contact with a planet ended while the wheel was on the ground.
    Event<const Collision2D&> OnWheelTakeoff;

    Wheel() = default;
    Wheel(const Wheel&) = delete;
    Wheel& operator=(const Wheel&) = delete;

    // Hands the motor (speed in degrees per second, maximum torque) to the
    // wheel joint.
    void SetWheelMotor(const JointMotor2D& motor);
    // Forbids hooking for `seconds` of scaled game time (the wait stops
    // while the game is paused) and then allows it again. Returns at once.
    // Overlapping calls are not merged: the first wait to end allows it.
    void DisableHookingFor(float seconds);

    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionStay2D(const Collision2D& collision) override;
    void OnCollisionExit2D(const Collision2D& collision) override;
    void OnDestroy() override;

    // Template fields: wheelProperties, wheelJoint, wheelBody,
    // circleCollider, spriteRenderer, canHook.
    static std::vector<Field> fields();

private:
    // The contact is the tyre's and the other object is on the planet layer.
    bool isGroundContact(const Collision2D& collision) const;
};
GR_COMPONENT(Wheel, "Wheel");

}  // namespace gr
