#pragma once
// A slider: a value between `minValue` and `maxValue` (whole numbers only
// when `wholeNumbers`), set by pressing and dragging along it. The fill
// rectangle stretches from the start to the value and the handle sits at
// the value (both by their anchors, in their parent's rectangle, the area
// the pointer is measured against); every change raises `onValueChanged`.
#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Selectable.h"

namespace gr {

class Slider : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    Slider() = default;
    Slider(const Slider&) = default;
    static std::vector<Field> fields();

    float value() const { return value_; }
    // Clamps (and rounds) the value; raises onValueChanged when it changed.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as 0 to 1 between min and max.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void OnEnable() override;
    void handlePointerDown(PointerEventData& eventData) override;
    void handleDrag(PointerEventData& eventData) override;

protected:
    float value_ = 0.0f;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    // Moves the value to the point under the pointer.
    void updateDrag(const PointerEventData& eventData);
    bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
};
GR_COMPONENT(Slider, "Slider");

}  // namespace gr
