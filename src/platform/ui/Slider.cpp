/*
 * Maps a number in a range to the anchors of a fill and a handle, and a pointer position back to
 * that number. Presses and drags go through updateDrag() as a fraction from 0 to 1, then through
 * setNormalizedValue() to set(), which clamps, redraws and reports changes. The visuals are
 * derived from value_ and the range, so editing the range or direction directly shows only at the
 * next updateVisuals().
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace gr {

std::vector<Field> Slider::fields() {
    return Field::extend(Selectable::fields(),
                         {field("fillRect", &Slider::fillRect), field("handleRect", &Slider::handleRect),
                          field("direction", &Slider::direction), field("minValue", &Slider::minValue),
                          field("maxValue", &Slider::maxValue), field("wholeNumbers", &Slider::wholeNumbers),
                          field("value", &Slider::value_)});
}

float Slider::clampValue(float v) const {
    // std::clamp needs its limits in order, so a range given backwards, such as 10 to 0, is sorted
    // first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    // An unchanged value still redraws, since the range or rectangles may have changed, but
    // listeners are not called. A listener that sets the same value again therefore does not loop.
    if (v == value_) {
        updateVisuals();
        return;
    }
    value_ = v;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A backwards range needs no special case: from 10 to 0, the value 4
    // gives -6 / -10 = 0.6.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a value loaded from fields into range, without notifying listeners.
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const int axis = horizontal() ? 0 : 1;
    auto along = [&](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; across the axis it keeps the
        // full 0 to 1.
        along(fill->anchorMin, reversed() ? 1 - n : 0);
        along(fill->anchorMax, reversed() ? 1 : n);
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        const float at = reversed() ? 1 - n : n;
        along(handle->anchorMin, at);
        along(handle->anchorMax, at);
    }
}

void Slider::updateDrag(const PointerEventData& eventData) {
    // Measured against the area the handle (else the fill) moves in, else the slider itself.
    const RectTransform* area = nullptr;
    for (const Ref<RectTransform>* r : {&handleRect, &fillRect}) {
        if (const RectTransform* rt = r->get()) {
            // The parent is measured because the handle and fill themselves move with the value,
            // which would shift the scale during a drag.
            if (const Transform* p = rt->transform().parent()) area = p->gameObject().GetComponent<RectTransform>();
            if (area != nullptr) break;
        }
    }
    if (area == nullptr) area = GetComponent<RectTransform>();
    if (area == nullptr) return;
    const UIFrame frame = area->frame();
    Vector2 local;
    if (!frame.screenToLocal(eventData.position, local)) return;
    const Rect& r = frame.rect;
    const float size = horizontal() ? r.width : r.height;
    if (size <= 0) return;
    // In a rectangle starting at -100 and 200 wide, local x 50 gives 0.75, or 0.25 when reversed.
    // Points beyond the ends are clamped by setNormalizedValue().
    float n = horizontal() ? (local.x - r.x) / r.width : (local.y - r.y) / r.height;
    if (reversed()) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::handlePointerDown(PointerEventData& eventData) {
    Selectable::handlePointerDown(eventData);
    if (!IsInteractable()) return;
    updateDrag(eventData);
}

void Slider::handleDrag(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    updateDrag(eventData);
}

}  // namespace gr
