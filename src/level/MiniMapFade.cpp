/*
 * Start collects the pictures to watch, and each Update asks SomethingUnder and moves one shared
 * alpha a step towards the answer, then writes it to the minimap's images. Bodies created after
 * Start are not watched.
 */
#include "level/MiniMapFade.h"

#include <algorithm>

#include "enemies/SpaceShip.h"
#include "hazards/Blackhole.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace gr {

namespace {
void watch(std::vector<Ref<Renderer>>& into, const Component& body) {
    if (auto* picture = body.GetComponentInChildren<SpriteRenderer>(true)) into.emplace_back(picture);
}
}  // namespace

void MiniMapFade::Start() {
    for (const Blackhole* hole : FindObjectsOfType<Blackhole>(true)) watch(watched_, *hole);
    for (const SpaceShip* ship : FindObjectsOfType<SpaceShip>(true)) watch(watched_, *ship);
}

bool MiniMapFade::SomethingUnder() const {
    // Without a frame or camera nothing counts as covered, so the minimap returns to full alpha.
    if (!frame || !camera) return false;
    const UIFrame placed = frame->frame();
    if (!placed.valid) return false;
    const Rect covered = placed.screenBounds();
    for (const Ref<Renderer>& picture : watched_) {
        if (!picture || !picture->gameObject().activeInHierarchy()) continue;
        const Bounds b = picture->bounds();
        const Vector3 lo = camera->WorldToScreenPoint(b.min());
        const Vector3 hi = camera->WorldToScreenPoint(b.max());
        // Projection may swap the corners, so the smaller coordinate is the origin: x of 300 and
        // 260 gives origin 260, width 40.
        const Rect seen(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
        if (seen.overlaps(covered)) return true;
    }
    return false;
}

void MiniMapFade::Update() {
    const float target = SomethingUnder() ? fadedAlpha : 1.0f;
    const float step = fadeSpeed * Time::unscaledDeltaTime();
    // The clamp stops the step from overshooting: at speed 4 a 0.02 s frame moves 0.08, so 0.35
    // falling towards 0.3 ends at 0.3.
    alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
    for (const Ref<UIImage>& picture : pictures) {
        if (picture) picture->color.a = alpha_;
    }
}

}  // namespace gr
