#include "bodies/Coin.h"

#include "hazards/LevelHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"

namespace gr {

void Coin::OnTriggerEnter2D(Collider2D& other) {
    if (!collect || other.gameObject().layer() != LevelHooks::vehicleLayer()) return;
    if (other.isTrigger()) {
        // The vehicle's sensor: fly to it once; later sensor contacts leave
        // the flight alone.
        if (!collected && !Tweens::IsTweening(&transform())) {
            Tweens::Move(transform(), other.transform(), DRAW_IN_TIME)->SetEase(Ease::InCubic);
        }
        return;
    }
    const Ref<Coin> self(this);
    if (!TryPickUp(other) || !self) return;
    const CoinProperties* coin = coinProperties();
    OnCoinsEarned.invoke(coin != nullptr ? coin->worth : 0);
}

}  // namespace gr
