/*
 * Gives drawn interface elements their shared defaults: the field list, the fallback material and
 * a plain rectangle hit test that subclasses can override.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/GraphicsFieldCodecs.h"

namespace gr {

std::vector<Field> Graphic::fields() {
    return {field("color", &Graphic::color), field("raycastTarget", &Graphic::raycastTarget),
            field("material", &Graphic::material)};
}

const Material& Graphic::drawMaterial() const { return material ? *material : *Material::defaultSprite(); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::hitTest(Vector2 local, const Rect& rect) const {
    // Points exactly on an edge count as inside, so two graphics that touch both accept a point on
    // their common edge.
    return local.x >= rect.xMin() && local.x <= rect.xMax() && local.y >= rect.yMin() && local.y <= rect.yMax();
}

}  // namespace gr
