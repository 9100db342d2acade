#pragma once
// An enemy bullet. It flies straight at the speed it was fired with until
// its first contact; then it explodes where it hit (the body stops, the
// picture hides, the collider goes off), and once the explosion has played
// (its duration plus a second) it is made ready again and handed back to
// the ships' shared pool through OnUsed. A bullet that touches the player's
// vehicle raises OnHitPlayer; the damage itself comes from the vehicle's
// own contact handling, since the bullet is a solid body.
#include <memory>
#include <vector>

#include "foundation/Event.h"
#include "level/RecordFieldCodec.h"
#include "level/SpaceShipProperties.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

struct EnemyShipRecord;

class Bullet : public Behaviour {
public:
    // Seconds the clean-up waits beyond the explosion's duration.
    static constexpr float CLEAN_UP_EXTRA_SECONDS = 1.0f;

    // The glow colour.
    const BulletProperties* properties = nullptr;
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Rigidbody2D> body;
    Ref<Collider2D> collider;
    // Child effect, inactive until a hit.
    Ref<ParticleSystem> explosion;

    // A bullet touched a collider on the vehicle layer.
    static inline Event<> OnHitPlayer;
    // A spent bullet is ready to be used again.
    static inline Event<Bullet&> OnUsed;

    // The record of the ship that fired it (set by the ship at each shot),
    // which counts its hits on the player.
    std::shared_ptr<EnemyShipRecord> shooter;

    // Between the hit and the return to the pool.
    bool exploding() const { return exploding_; }

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    static std::vector<Field> fields() {
        return {field("properties", &Bullet::properties), field("spriteRenderer", &Bullet::spriteRenderer),
                field("body", &Bullet::body), field("collider", &Bullet::collider),
                field("explosion", &Bullet::explosion)};
    }

private:
    Routine CleanUp(float seconds);
    bool exploding_ = false;
};

GR_COMPONENT(Bullet, "Bullet");

}  // namespace gr
