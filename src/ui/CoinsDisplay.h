#pragma once
// The player's coin balance on the screens outside the level. It shows the
// balance before its first frame and follows every change while enabled: a
// lower balance counts down to the new one in about a second, a higher one
// shows at once.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Text;
class Transform;

class CoinsDisplay : public Behaviour {
public:
    Ref<Text> countText;

    CoinsDisplay() = default;
    // A copy listens to nothing until it is enabled.
    CoinsDisplay(const CoinsDisplay& other) : Behaviour(other), countText(other.countText) {}
    static std::vector<Field> fields() { return {field("countText", &CoinsDisplay::countText)}; }

    // Counts from the number shown to `count`.
    void UpdateCoinsCount(std::int32_t count);
    // Counts `textMesh` down from startValue to targetValue, one step a
    // frame, the step being the whole difference times the first frame's
    // real duration; a target above the start shows at once.
    void AnimateText(Ref<Text> textMesh, float startValue, float targetValue);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Builds a coin label (a panel with the coin picture and the count)
    // under `parent`, pinned at `anchor` of it, `offset` away.
    static CoinsDisplay& Create(Transform& parent, Vector2 anchor, Vector2 offset);

private:
    Routine countDown(Ref<Text> textMesh, float startValue, float targetValue);
    // The number the label shows now, or `otherwise` when it shows none.
    float shownValue(float otherwise) const;

    Subscription coinsUpdate_;
};
GR_COMPONENT(CoinsDisplay, "CoinsDisplay");

}  // namespace gr
