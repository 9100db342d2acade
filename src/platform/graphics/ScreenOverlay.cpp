/*
 * Tracks enabled overlays in a registry, joined in OnEnable and left in OnDisable or the
 * destructor, and hands them out sorted for drawing.
 */
#include "platform/graphics/ScreenOverlay.h"

#include <algorithm>

#include "platform/engine/FieldCodec.h"

namespace gr {

namespace {
LiveRegistry<ScreenOverlay>& registry() {
    static LiveRegistry<ScreenOverlay> overlays;
    return overlays;
}
}  // namespace

std::vector<Field> ScreenOverlay::fields() {
    return {field("color", &ScreenOverlay::color), field("sortingOrder", &ScreenOverlay::sortingOrder)};
}

ScreenOverlay::~ScreenOverlay() { registry().leave(slot_); }
void ScreenOverlay::OnEnable() { registry().join(this, slot_); }
void ScreenOverlay::OnDisable() { registry().leave(slot_); }

std::vector<ScreenOverlay*> ScreenOverlay::all() {
    // A copy is sorted, so the registry's own order stays untouched.
    std::vector<ScreenOverlay*> out = registry().items();
    std::sort(out.begin(), out.end(), [](const ScreenOverlay* a, const ScreenOverlay* b) {
        // Ties fall back to the instance id: orders 1, 0, 1 with ids 5, 9, 3 come out as ids 9, 3,
        // 5.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->instanceId() < b->instanceId();
    });
    return out;
}

}  // namespace gr
