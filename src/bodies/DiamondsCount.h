#pragma once
// The HUD counter that pops up after each diamond with the number still
// missing: the panel pops in at its place, grows, then drops off the bottom
// of the screen while it fades. After the last diamond it shows the
// all-collected text instead of a number.
#include <cstdint>
#include <functional>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gr {

class DiamondsCount : public Behaviour {
public:
    static constexpr float POP_SCALE = 0.6f;
    static constexpr float FADE_IN_TIME = 0.2f;
    static constexpr float GROW_TIME = 0.4f;
    static constexpr float DROP_TIME = 0.4f;
    static constexpr float FADE_OUT_TIME = 0.2f;

    // The number of diamonds still missing.
    Ref<Text> text;
    // Shown instead of `text` when none are missing.
    Ref<Text> diamondsCollected;
    // The pop-up panel holding both texts; moved, scaled and faded.
    Ref<RectTransform> rectTransform;
    // The panel's anchored position before the first frame.
    Vector3 initialPosition;

    DiamondsCount() = default;
    DiamondsCount(const DiamondsCount& other)
        : Behaviour(other),
          text(other.text),
          diamondsCollected(other.diamondsCollected),
          rectTransform(other.rectTransform),
          initialPosition(other.initialPosition) {}

    // Shows `remaining` as the count.
    void UpdateCount(std::int32_t remaining);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static std::vector<Field> fields() {
        return {field("text", &DiamondsCount::text), field("diamondsCollected", &DiamondsCount::diamondsCollected),
                field("rectTransform", &DiamondsCount::rectTransform)};
    }

private:
    void OnDiamondCollected(std::int32_t remaining);
    // Fades every picture and text of the panel; the callback runs once.
    void fadePanel(float alpha, float duration, const std::function<void()>& onComplete);

    Subscription collectedSubscription_;
};

GR_COMPONENT(DiamondsCount, "DiamondsCount");

}  // namespace gr
