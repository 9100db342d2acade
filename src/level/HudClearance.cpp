/*
 * Hooks the camera director up to each vehicle as it is initialised, supplies the covered screen
 * areas through a callback, refreshes the aspect every update and unhooks itself when destroyed.
 */
#include "level/HudClearance.h"

#include "platform/camera/CameraDirector.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/Vehicle.h"

namespace gr {

std::vector<Rect> HudClearance::CoveredAreas() const {
    std::vector<Rect> areas;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Both sizes are divisors below.
    if (w <= 0 || h <= 0) return areas;
    for (const Ref<RectTransform>& cover : covers) {
        if (!cover || !cover->gameObject().activeInHierarchy()) continue;
        const UIFrame frame = cover->frame();
        if (!frame.valid) continue;
        const Rect r = frame.screenBounds();
        // On a screen 1000 wide, a cover starting at x 250 gets 0.25.
        areas.emplace_back(r.x / w, r.y / h, r.width / w, r.height / h);
    }
    return areas;
}

void HudClearance::Awake() {
    subscriptions_ += Vehicle::OnAnyVehicleInitialised.subscribe([this](Vehicle& vehicle) {
        if (!director) return;
        director->keepClear = vehicle.transform();
        director->keepClearRadius = radius;
        // The director keeps this callback, so it holds a checked Ref and yields no areas once
        // this component is gone. Covers are measured anew at each call.
        director->coveredAreas = [self = Ref<HudClearance>(this)]() {
            return self ? self->CoveredAreas() : std::vector<Rect>{};
        };
    });
}

void HudClearance::Update() {
    if (director && Screen::height() > 0) {
        director->aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    }
}

void HudClearance::OnDestroy() {
    // Unsubscribing comes first, so no later vehicle can set the director's fields again after
    // they are cleared.
    subscriptions_.clear();
    if (director) {
        director->keepClear.reset();
        director->coveredAreas = nullptr;
    }
}

}  // namespace gr
