/*
 * Drives the bubble wholly by events: the vehicle-created event gives the body to follow, the
 * vehicle-initialised event sets the size once, a shield pick-up starts the grow tween, and the
 * end of the meter or the level starts the shrink tween. Enable and Disable are the two end states
 * and the only places here that write the shared AbsorberBase::absorb. The subscriptions are made
 * in Awake and stay while the object is hidden, which is how a pick-up can raise an inactive
 * bubble.
 */
#include "vehicle/Shield.h"

#include "bodies/AbsorberBase.h"
#include "bodies/Collectable.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

std::vector<Field> Shield::fields() {
    return {field("vehicle", &Shield::vehicle), field("sprite", &Shield::sprite),
            field("col", &Shield::col),         field("rb", &Shield::rb),
            field("shield", &Shield::shield),   field("defaultProperties", &Shield::defaultProperties)};
}

Shield* Shield::Create(const Sprite* bubble, int layer, Timer* shieldMeter) {
    GameObject* object = GameObject::Create("Shield");
    object->setLayer(layer);
    auto* picture = object->AddComponent<SpriteRenderer>();
    picture->sprite = bubble;
    picture->drawMode = SpriteDrawMode::Sliced;
    auto* body = object->AddComponent<Rigidbody2D>();
    // Kinematic, because followVehicle sets the position outright and forces must not move the
    // bubble.
    body->setBodyType(RigidbodyType2D::Kinematic);
    auto* circle = object->AddComponent<CircleCollider2D>();
    // Filled in before Awake subscribes to the meter.
    object->SetActive(false);
    auto* bubbleShield = object->AddComponent<Shield>();
    bubbleShield->sprite = picture;
    bubbleShield->col = circle;
    bubbleShield->rb = body;
    bubbleShield->shield = shieldMeter;
    object->SetActive(true);
    bubbleShield->Disable();
    return bubbleShield;
}

void Shield::Awake() {
    subscriptions_ += Vehicle::OnAnyVehicleInitialised.subscribe([this](Vehicle& v) { Initialise(v); });
    subscriptions_ += Vehicle::OnAnyVehicleCreated.subscribe([this](Vehicle& v) { SetVehicle(v); });
    subscriptions_ += LevelManager::OnLevelEnded.subscribe([this](LevelEndedReason) { Disappear(); });
    subscriptions_ += LevelManager::OnPlayerRevived.subscribe([this] { followVehicle(); });
    subscriptions_ += Collectable::OnCollectablePickUp.subscribe(
        [this](const CollectableProperties* properties) { TryEnableShield(properties); });
    if (shield) subscriptions_ += shield->OnTimerEnd.subscribe([this] { Disappear(); });
}

void Shield::SetVehicle(Vehicle& target) { vehicle = &target; }

void Shield::Initialise(Vehicle& target) {
    if (initialised) return;
    // Leaves initialised false, so the next vehicle initialised can still size the bubble.
    if (!target.spriteRenderer) return;
    Bounds b = target.spriteRenderer->bounds();
    for (const Ref<SpriteRenderer>& part : target.otherParts) {
        if (part) b.encapsulate(part->bounds());
    }
    // Half the diagonal of the joined bounds, so a circle of this radius takes in the corners of a
    // box centred in it: extents (3, 4, 0) give 5 + 0.3 = 5.3, and a sprite 10.6 wide.
    const float r = b.extents.magnitude() + PADDING;
    if (sprite) {
        sprite->size = {2.0f * r, 2.0f * r};
        // The body's own material, so the bubble shares the body's glow.
        target.spriteRenderer->material();
        sprite->setMaterial(target.spriteRenderer->sharedMaterial);
    }
    if (col) col->setRadius(r);
    if (rb && target.rb) rb->setPosition(target.rb->position());
    initialised = true;
}

void Shield::FixedUpdate() { followVehicle(); }

void Shield::followVehicle() {
    if (vehicle && vehicle->rb && rb) rb->setPosition(vehicle->rb->position());
}

void Shield::TryEnableShield(const CollectableProperties* properties) {
    // The cast gives null for a null record and for a pick-up that is not a power-up, so both are
    // ignored.
    const auto* powerUp = dynamic_cast<const PowerUpProperties*>(properties);
    if (powerUp != nullptr && powerUp->type == PowerUpType::Shield) AnimateAndEnable(powerUp->duration);
}

void Shield::AnimateAndEnable(float /*duration*/) {
    // A shrink still running would end in hide() and take down the bubble just raised.
    Tweens::Kill(&transform());
    Enable();
    ScaleTo(OVERSHOOT)->SetEase(Ease::InCubic)->OnComplete(settle());
}

void Shield::Disappear() { ScaleTo(0.0f)->SetEase(Ease::InCubic)->OnComplete(hide()); }

// The steps that run when a scaling tween ends. The tweens are on the
// bubble's transform, so they die with the bubble and never outlive it.
std::function<void()> Shield::settle() {
    // Starts a second tween, so a full raise takes two steps of 0.5 s: up to 1.2, then back to 1.
    return [this] { ScaleTo(1.0f); };
}

std::function<void()> Shield::hide() {
    return [this] { Disable(); };
}

TweenPtr Shield::ScaleTo(float f) { return Tweens::Scale(transform(), Vector3{f, f, f}, SCALE_TIME); }

void Shield::Enable() {
    AbsorberBase::absorb = false;
    gameObject().SetActive(true);
}

void Shield::Disable() {
    AbsorberBase::absorb = true;
    gameObject().SetActive(false);
}

bool Shield::IsAreaEmpty(Vector2 position) const {
    const Database* db = DataAndReferencesManager::database;
    // Without a database the mask is 0, which names no layer, so the place counts as empty.
    const LayerMask blocking = db != nullptr ? db->reviveBlockingMask : 0;
    const float radius = col ? col->radius() : 0.0f;
    return Physics2D::OverlapCircle(position, radius, blocking) == nullptr;
}

}  // namespace gr
