#pragma once
// One card of the rockets shop's curved strip: the rocket's picture on a
// card, a lock over rockets not yet in stock, and the frame that lights the
// selected card. A tap on the selected card asks for the rocket's
// description; a tap on a locked card, or one that ends a drag, is reported
// as a locked-rocket click instead. The strip switches the card's
// behaviour off while another card is selected, so only that one takes taps.
//
// `face` carries the look of depth: the strip places the card itself on its
// curve, and the face shrinks and slides towards the centre the farther
// back the card stands, as under a perspective camera.
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/PointerHandlers.h"

namespace gr {

class RocketProperties;

class RocketItem : public Behaviour, public PointerClickHandler {
public:
    const RocketProperties* properties = nullptr;
    // The rocket's picture.
    Ref<SpriteRenderer> spriteRenderer;
    // The card behind the picture.
    Ref<SpriteRenderer> card;
    // Lit on the selected card.
    Ref<GameObject> highlight;
    // Shown over rockets the player cannot buy yet.
    Ref<GameObject> lockImage;
    // What scales with depth (the card, the picture and the lock).
    Ref<Transform> face;
    bool isLocked = false;
    bool isMetadataLocked = false;

    RocketItem() = default;
    RocketItem(const RocketItem& other)
        : Behaviour(other),
          PointerClickHandler(),
          properties(other.properties),
          spriteRenderer(other.spriteRenderer),
          card(other.card),
          highlight(other.highlight),
          lockImage(other.lockImage),
          face(other.face),
          isLocked(other.isLocked),
          isMetadataLocked(other.isMetadataLocked) {}
    static std::vector<Field> fields();

    // Keeps the record and shows its picture.
    void SetUp(const RocketProperties& rocket);
    // Draws the card's pictures from sorting order `base` up, keeping their
    // order among themselves, so nearer cards draw over farther ones.
    void SetSortingBase(int base);

    void handlePointerClick(PointerEventData& eventData) override;

private:
    // The card's renderers and their own orders, found on first use.
    std::vector<std::pair<Ref<SpriteRenderer>, int>> layers_;
    bool measured_ = false;
};
GR_COMPONENT(RocketItem, "RocketItem");

}  // namespace gr
