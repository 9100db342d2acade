#pragma once
// The glowing bubble round the player's vehicle that a shield pick-up
// raises. While it is up the global absorb switch is off, so black holes,
// jumpers and UFOs cannot swallow the vehicle (portals still can). It sizes
// itself once, to the first vehicle initialised in the scene, follows the
// vehicle's body every physics step, grows in with a small overshoot, and
// shrinks away when its meter runs out or the level ends. Its radius is also
// the clearance the level's revive looks for (IsAreaEmpty).
//
// The behaviour sits on the bubble object itself and subscribes in Awake,
// so the object must be created active; the bubble then hides itself until
// the first shield pick-up (see Shield::Create).
#include <functional>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "level/CollectableProperties.h"
#include "level/GameStatus.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tween.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"

namespace gr {

class Shield : public Behaviour {
public:
    // Clearance between the vehicle's pictures and the bubble, world units.
    static constexpr float PADDING = 0.3f;
    // The bubble grows to this scale before it settles at 1.
    static constexpr float OVERSHOOT = 1.2f;
    // Seconds of every scaling step.
    static constexpr float SCALE_TIME = 0.5f;
    // Name of the bubble's picture.
    static constexpr const char* SPRITE_NAME = "shield-bubble";

    // The vehicle followed; taken from the vehicle-created event.
    Ref<Vehicle> vehicle;
    // The bubble picture, drawn sliced to the bubble's size.
    Ref<SpriteRenderer> sprite;
    // The bubble's collider; its radius is also the revive clearance.
    Ref<CircleCollider2D> col;
    // The bubble's kinematic body, moved to the vehicle's body.
    Ref<Rigidbody2D> rb;
    // The HUD's shield meter; the bubble shrinks away when it ends.
    Ref<Timer> shield;
    // Carried, not read.
    const PowerUpProperties* defaultProperties = nullptr;
    // True once the bubble has been sized.
    bool initialised = false;

    Shield() = default;
    Shield(const Shield&) = delete;

    // Builds the bubble object of the level scene: the bubble picture (its
    // sprite may be null), a circle collider on `layer`, a kinematic body,
    // and the behaviour, fed by the shield meter. The bubble starts hidden.
    static Shield* Create(const Sprite* bubble, int layer, Timer* shieldMeter);

    // True when no collider on the layers of the database's
    // reviveBlockingMask overlaps a circle of the bubble's radius there.
    bool IsAreaEmpty(Vector2 position) const;
    // Raises the bubble (a running grow or shrink is cancelled first); the
    // duration is the meter's business and changes nothing here.
    void AnimateAndEnable(float duration);
    // Absorb switch off, bubble shown.
    void Enable();
    // Absorb switch on, bubble hidden.
    void Disable();

    void Awake() override;
    void FixedUpdate() override;

    static std::vector<Field> fields();

private:
    void Initialise(Vehicle& target);
    void SetVehicle(Vehicle& target);
    void TryEnableShield(const CollectableProperties* properties);
    void Disappear();
    TweenPtr ScaleTo(float f);
    std::function<void()> settle();
    std::function<void()> hide();
    void followVehicle();

    Subscriptions subscriptions_;
};

GR_COMPONENT(Shield, "Shield");

}  // namespace gr
