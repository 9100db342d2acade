#pragma once
// Keeps the player's vehicle out from under the HUD: the camera director is
// told to keep each armed vehicle (Vehicle::OnAnyVehicleInitialised) clear of
// the screen areas of `covers` (the pause button, the minimap, the counters
// and meters), with `radius` world units of room round it. Covers that are
// hidden or gone are left out; the director's aspect follows the screen.
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gr {

class CameraDirector;
class RectTransform;

class HudClearance : public Behaviour {
public:
    Ref<CameraDirector> director;
    std::vector<Ref<RectTransform>> covers;
    // About half a vehicle's length, so none of it goes under a cover.
    float radius = 1.6f;

    HudClearance() = default;
    HudClearance(const HudClearance&) = delete;  // a scene's own, never in a template
    HudClearance& operator=(const HudClearance&) = delete;

    // The covers' screen areas now, as fractions of the screen from the lower-left.
    std::vector<Rect> CoveredAreas() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Subscriptions subscriptions_;
};

}  // namespace gr
