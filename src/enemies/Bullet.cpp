/*
 * Takes a bullet from its first contact through the explosion and back to a reusable state.
 * OnCollisionEnter2D switches parts off and starts CleanUp, which restores those same parts, so a
 * change to one needs its counterpart in the other. The exploding_ flag spans both.
 */
#include "enemies/Bullet.h"

#include "enemies/EnemyRunLog.h"
#include "level/Database.h"
#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Material.h"
#include "platform/physics/Collision2D.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

void Bullet::Start() {
    if (properties == nullptr) return;
    if (spriteRenderer) spriteRenderer->material().SetColor(Material::EMISSION_COLOR, properties->glowColor);
    if (explosion) explosion->material().SetColor(Material::EMISSION_COLOR, properties->glowColor);
}

void Bullet::OnCollisionEnter2D(const Collision2D& collision) {
    // Further contacts of the same hit must not count again or start a second CleanUp.
    if (exploding_) return;
    const GameObject* other = collision.gameObject();
    const Database* db = DataAndReferencesManager::database;
    const int vehicleLayer = db != nullptr ? db->vehicleLayer : Layers::VEHICLE;
    if (other != nullptr && other->layer() == vehicleLayer) {
        if (shooter) ++shooter->hitsOnPlayer;
        OnHitPlayer.invoke();
    }

    exploding_ = true;
    // An explosion of 0.5 seconds gives a wait of 1.5; without one it is 1.
    float seconds = CLEAN_UP_EXTRA_SECONDS;
    if (explosion) {
        explosion->gameObject().SetActive(true);
        explosion->Play();
        seconds += explosion->duration;
    }
    // Only the parts go off; the bullet's object stays active for the routine and the child
    // explosion.
    if (spriteRenderer) spriteRenderer->setEnabled(false);
    if (collider) collider->setEnabled(false);
    if (body) body->setBodyType(RigidbodyType2D::Static);
    StartCoroutine("CleanUp", CleanUp(seconds));
}

Routine Bullet::CleanUp(float seconds) {
    co_await WaitForSeconds(seconds);
    // The routine dies with the bullet, so it still exists here; switching
    // its object off lets this run finish before the routine is dropped.
    gameObject().SetActive(false);
    if (explosion) {
        explosion->StopAndClear();
        explosion->gameObject().SetActive(false);
    }
    if (spriteRenderer) spriteRenderer->setEnabled(true);
    if (collider) collider->setEnabled(true);
    if (body) body->setBodyType(RigidbodyType2D::Dynamic);
    exploding_ = false;
    shooter.reset();
    // Comes last, since a subscriber may reuse the bullet at once.
    OnUsed.invoke(*this);
}

}  // namespace gr
