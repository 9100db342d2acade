#pragma once
// A jumper: a small creature standing on a planet with its feet towards the
// planet's centre. It hops every `jumpingInterval` seconds of real time
// (only when it has landed since the last hop), follows the player's
// vehicle with its eye, and swallows the vehicle that bumps into it: it
// shows its open-mouthed picture, swells around its feet to about the
// vehicle's size, pulls the vehicle into its mouth while shrinking it,
// shrinks back, and is then ready to strike again.
//
// Unlike the other absorbers it reacts to solid contacts, not to trigger
// entries; the shield's absorb switch, the level's end and the vehicle layer
// gate a swallow as they gate every absorber's.
//
// The Eye moves the pupil towards a point, within the eyeball, and keeps a
// small glint wobbling.
#include <vector>

#include "bodies/AbsorberBase.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"

namespace gr {

class Collider2D;
class JumperProperties;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
class Transform;

class Eye : public Behaviour {
public:
    // The creature's body picture, the eyeball and the pupil.
    Ref<SpriteRenderer> body;
    Ref<SpriteRenderer> eye;
    Ref<SpriteRenderer> pupil;
    // The body picture with the mouth open.
    const Sprite* mouthOpenSprite = nullptr;
    // A glint that wobbles sideways.
    Ref<Transform> reflections;
    // How far the pupil may leave the eyeball's centre, in world units;
    // worked out before the first frame.
    float pupilMoveRadius = 0.0f;
    // World distance to pupil offset.
    float factor = 0.018f;

    // Local x of the glint's two ends, and the seconds of one sweep.
    static constexpr float REFLECTION_SWING = 0.03f;
    static constexpr float REFLECTION_SWEEP_TIME = 0.2f;

    // Moves the pupil towards `targetPosition`, no further than pupilMoveRadius.
    void LookAt(Vector3 targetPosition);
    // Shows the open-mouthed body picture.
    void SetSwallowingState();

    void Start() override;

    static std::vector<Field> fields();
};

class Jumper : public AbsorberBase {
public:
    // Any jumper accepted the vehicle (after the entry events).
    static inline Event<> OnTriggeredAny;

    // Seconds the jumper takes to swell, and to shrink back.
    static constexpr float SWELL_TIME = 0.5f;
    // The scale the swallowed vehicle shrinks to on its way into the mouth.
    static constexpr float SWALLOWED_SCALE = 0.2f;
    // Added to the size ratio of vehicle and jumper for the swell.
    static constexpr float SWELL_MARGIN = 0.5f;

    // The jumper's body; SetUp adds one when the template has none.
    Ref<Rigidbody2D> rb;
    // The solid collider the vehicle bumps into; off while swallowing.
    Ref<Collider2D> collider;
    // The planet it stands on; replaced whenever it touches a planet.
    Ref<Transform> owner;
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Eye> eye;
    const JumperProperties* properties = nullptr;
    // Real time since start-up when the next hop is due.
    float timeToJump = 0.0f;
    // Set by any contact; a hop needs it and clears it.
    bool landed = false;
    // The picture at start, restored after a swallow.
    const Sprite* initialSprite = nullptr;

    // Called once by whoever places the jumper: stores the record, takes
    // `parent`'s transform as the planet it stands on and adds a rigid body
    // if there is none. Without a record the jumper never hops (it logs why).
    virtual void SetUp(const JumperProperties* jumperProperties, GameObject* parent);

    // One hop, if it has landed since the last one.
    void Jump();

    // Shows the triggered picture, swells around the feet, pulls the target
    // into the mouth while shrinking it, shrinks back, then OnAbsorbed(target).
    void Absorb(GameObject& target) override;
    // OnEnter, OnEnterAny, then OnTriggeredAny.
    void InvokeOnEnter(GameObject& target) override;

    // A jumper swallows on contact, never on trigger entry.
    void OnTriggerEnter2D(Collider2D&) override {}
    void OnCollisionEnter2D(const Collision2D& collision) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

    // Whether a swallow is under way (from the bump to the re-arm).
    bool isSwallowing() const { return triggered; }

    static std::vector<Field> fields();

private:
    // Sets the jumper's scale to `scale` while its feet stay at `pivot`.
    void scaleAround(Vector3 scale, Vector3 pivot);
    // A tween of the jumper's scale to `scale` over SWELL_TIME, feet fixed.
    TweenPtr swellTo(Vector3 scale);
    // The second step of a swallow: the target into the mouth, then shrink back.
    void pullIn();
    void rearm(GameObject* swallowed);

    // The swallow under way: its target and the feet it swells around.
    Ref<GameObject> swallowed_;
    Vector3 feet_;

    Subscription lookAt_;
    Subscription rearm_;
};

GR_COMPONENT(Eye, "Eye");
GR_COMPONENT(Jumper, "Jumper");

}  // namespace gr
