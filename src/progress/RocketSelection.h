#pragma once
// The rockets shop's curved strip. On top of the strip it reads the
// player's swipes (first finger only; the mouse counts as one), the mouse
// wheel and the arrow keys, pad and stick; marks each card locked (the
// reached level is below the rocket's unlock level) or hidden as well
// (further away than the reveal window); and shades the cards by their
// distance from the selected one: hidden rockets show as a silhouette in
// `outOfStockColor`, locked ones in `greyscaleMaterial`, and the farther a
// card from the selected one the darker it is (`blacknessEase`).
#include <memory>

#include "foundation/AnimationCurve.h"
#include "foundation/Color.h"
#include "platform/engine/ComponentRegistry.h"
#include "progress/CurvedSelectionBase.h"
#include "ui/MenuNavigation.h"

namespace gr {

class Material;
class VehicleSelectSettings;

class RocketSelection : public CurvedSelectionBase {
public:
    // World units the strip moves per unit of finger movement.
    float scrollSpeed = 2.0f;
    // Brightness of a card from 1 / (distance to the selected card + 1).
    AnimationCurve blacknessEase = AnimationCurve::Linear(0.0f, 0.15f, 1.0f, 1.0f);
    // The vehicle shop's settings, which the cards share: the two below are
    // taken from it when the strip is built.
    const VehicleSelectSettings* settings = nullptr;
    // Colour of hidden rockets' pictures.
    Color outOfStockColor = Color::black();
    // Material of locked rockets that are already revealed.
    std::shared_ptr<Material> greyscaleMaterial;

    RocketSelection() = default;
    RocketSelection(const RocketSelection& other)
        : CurvedSelectionBase(other),
          scrollSpeed(other.scrollSpeed),
          blacknessEase(other.blacknessEase),
          settings(other.settings),
          outOfStockColor(other.outOfStockColor),
          greyscaleMaterial(other.greyscaleMaterial) {}

    // Switches the strip's layout, easing and input on or off (the screen
    // turns it off while a pop-up covers the strip).
    void ManageScrolling(bool enabled) { isScrollingEnabled = enabled; }
    // Moves the selection one record on or back (arrows, wheel, buttons).
    void Step(int records);

    // The picture colour of an unlocked card `distance` cards from the selected one.
    Color ShadeFor(int distance) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void ReadInput() override;

private:
    void SetUpCard(RocketItem& card);
    void Shade(int selected);
    void readTouch();
    Vector3 worldPoint(Vector2 screen) const;

    NavigationInput keys_;
    Subscription cardGenerated_;
    Subscription shadeOnSelect_;
};
GR_COMPONENT(RocketSelection, "RocketSelection");

}  // namespace gr
