#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"

namespace gr {

const Material& Graphic::drawMaterial() const { return material ? *material : *Material::defaultSprite(); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::hitTest(Vector2 local, const Rect& rect) const {
    return local.x >= rect.xMin() && local.x <= rect.xMax() && local.y >= rect.yMin() && local.y <= rect.yMax();
}

}  // namespace gr
