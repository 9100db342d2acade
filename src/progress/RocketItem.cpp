/*
 * Fills a shop card from a rocket record, moves its renderers through the drawing order together,
 * and hands taps to the static click calls of RocketsShop.
 */
#include "progress/RocketItem.h"

#include "platform/graphics/SpriteRegistry.h"
#include "platform/ui/PointerEventData.h"
#include "progress/RocketsShop.h"
#include "vehicle/RocketProperties.h"

namespace gr {

std::vector<Field> RocketItem::fields() {
    return {field("spriteRenderer", &RocketItem::spriteRenderer),
            field("card", &RocketItem::card),
            field("highlight", &RocketItem::highlight),
            field("lockImage", &RocketItem::lockImage),
            field("face", &RocketItem::face),
            field("isLocked", &RocketItem::isLocked),
            field("isMetadataLocked", &RocketItem::isMetadataLocked)};
}

void RocketItem::SetUp(const RocketProperties& rocket) {
    // Only the address is kept, so the record must outlive the card. Without a current sprite
    // registry the picture is cleared.
    properties = &rocket;
    if (SpriteRenderer* picture = spriteRenderer.get()) {
        const SpriteRegistry* sprites = SpriteRegistry::current();
        picture->sprite = sprites != nullptr ? sprites->find(rocket.sprite.name) : nullptr;
    }
}

void RocketItem::SetSortingBase(int base) {
    // Own orders are read once, before the first shift, so bases don't add up: own order 2 gives
    // 12 for base 10, then 22 for base 20. The copy constructor leaves this cache out, so a clone
    // measures its own renderers.
    if (!measured_) {
        measured_ = true;
        for (SpriteRenderer* r : gameObject().GetComponentsInChildren<SpriteRenderer>(true)) {
            layers_.emplace_back(r, r->sortingOrder);
        }
    }
    for (const auto& [ref, own] : layers_) {
        if (SpriteRenderer* r = ref.get()) r->sortingOrder = base + own;
    }
}

void RocketItem::handlePointerClick(PointerEventData& eventData) {
    if (properties == nullptr) return;
    if (isLocked || eventData.dragging) {
        RocketsShop::InvokeOnLockedRocketClick(*properties);
    } else {
        RocketsShop::InvokeOnRocketClicked(*properties);
    }
}

}  // namespace gr
