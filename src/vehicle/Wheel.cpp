/*
 * Tracks whether a wheel touches a planet and turns physics contacts into land, stay and take-off
 * events. The three collision handlers share one contact filter and the wheelOnGround flag, which
 * makes landing and take-off fire only on a change. Hooking is switched off through canHook and
 * switched on again by a coroutine after the given pause.
 */
#include "vehicle/Wheel.h"

#include "level/Database.h"
#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "level/RecordFieldCodec.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/WheelProperties.h"

namespace gr {

namespace {
// The planet layer of the published database; the fixed layer number when
// no database is published (a vehicle shown outside the game's scenes).
int planetLayer() {
    const Database* database = DataAndReferencesManager::database;
    return database != nullptr ? database->planetLayer : Layers::PLANET;
}

Routine enableHookingAfter(Wheel& wheel, float seconds) {
    co_await WaitForSeconds(seconds);
    wheel.canHook = true;
}
}  // namespace

std::vector<Field> Wheel::fields() {
    return {field("wheelProperties", &Wheel::wheelProperties), field("wheelJoint", &Wheel::wheelJoint),
            field("wheelBody", &Wheel::wheelBody),             field("circleCollider", &Wheel::circleCollider),
            field("spriteRenderer", &Wheel::spriteRenderer),   field("canHook", &Wheel::canHook)};
}

void Wheel::SetWheelMotor(const JointMotor2D& motor) {
    // A wheel without a joint ignores the motor.
    if (WheelJoint2D* joint = wheelJoint.get()) joint->setMotor(motor);
}

void Wheel::DisableHookingFor(float seconds) {
    canHook = false;
    StartCoroutine(enableHookingAfter(*this, seconds));
}

bool Wheel::isGroundContact(const Collision2D& collision) const {
    // This is the wheel's own side of the contact; contacts of its other colliders do not count,
    // and with no circleCollider set none do.
    const Collider2D* own = collision.otherCollider();
    if (own == nullptr || own != static_cast<const Collider2D*>(circleCollider.get())) return false;
    const GameObject* other = collision.gameObject();
    return other != nullptr && other->layer() == planetLayer();
}

void Wheel::OnCollisionEnter2D(const Collision2D& collision) {
    if (!isGroundContact(collision)) return;
    // Raised before the flag changes, so listeners still see wheelOnGround false. Touching a
    // second planet collider while down raises nothing.
    if (!wheelOnGround) OnWheelLand.invoke(collision);
    wheelOnGround = true;
}

void Wheel::OnCollisionStay2D(const Collision2D& collision) {
    if (!isGroundContact(collision)) return;
    wheelOnGround = true;
    OnWheelStay.invoke(collision);
}

void Wheel::OnCollisionExit2D(const Collision2D& collision) {
    if (!isGroundContact(collision)) return;
    // Listeners still see wheelOnGround true here, as it is cleared afterwards.
    if (wheelOnGround) OnWheelTakeoff.invoke(collision);
    wheelOnGround = false;
}

void Wheel::OnDestroy() { OnWheelDestroy.invoke(); }

}  // namespace gr
