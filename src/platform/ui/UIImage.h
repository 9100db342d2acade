#pragma once
// An interface picture: a sprite (or plain colour when there is none)
// drawn into the element's rectangle. Simple stretches the picture over the
// rectangle; Sliced keeps a 9-patch sprite's borders at their size; Filled
// shows only `fillAmount` (0 to 1) of it, horizontally, vertically or as a
// clockwise or counter-clockwise sweep round the centre (Radial360), from
// `fillOrigin`. Sprite pixels are canvas units at 100 pixels per unit, so an
// art-set sprite of 100 px/unit shows at its pixel size on the reference
// screen.
//
// Called UIImage rather than Image, which is the graphics layer's picture in memory.
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"

namespace gr {

class UIImage : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    // Canvas units per sprite pixel are 100 / the sprite's pixels per unit.
    static constexpr float REFERENCE_PIXELS_PER_UNIT = 100.0f;

    const Sprite* sprite = nullptr;
    // Shown instead of `sprite` while set (a button's pressed look, a picture set by code).
    const Sprite* overrideSprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where a fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom,
    // 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    UIImage() = default;
    UIImage(const UIImage&) = default;
    static std::vector<Field> fields();

    const Sprite* activeSprite() const { return overrideSprite != nullptr ? overrideSprite : sprite; }
    // The sprite's size in canvas units (0, 0 without one).
    Vector2 nativeSize() const;
    // Sizes the rectangle to the sprite.
    void SetNativeSize();

    void populate(UIMesh& mesh, const Rect& rect) const override;

private:
    Rect drawRect(const Rect& rect) const;
    void populateSliced(UIMesh& mesh, const Texture& texture, const Sprite& s, const Rect& r) const;
    void populateFilled(UIMesh& mesh, const Texture& texture, const Rect& r) const;
};
GR_COMPONENT(UIImage, "UIImage");

}  // namespace gr
