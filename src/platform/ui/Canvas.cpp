/*
 * Turns the current screen size into a scale, a size in canvas units and a root frame, and keeps a
 * registry of enabled canvases that all() copies and sorts for drawing. Nothing is cached: each
 * call reads Screen again, so the results follow a resized window. A canvas joins the registry in
 * OnEnable and leaves it in OnDisable or on destruction.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Screen.h"
#include "platform/ui/UISystem.h"

namespace gr {

namespace {
LiveRegistry<Canvas>& registry() {
    static LiveRegistry<Canvas> r;
    return r;
}
}  // namespace

Canvas::~Canvas() { registry().leave(slot_); }

std::vector<Field> Canvas::fields() {
    return {field("referenceResolution", &Canvas::referenceResolution),
            field("matchWidthOrHeight", &Canvas::matchWidthOrHeight), field("sortingOrder", &Canvas::sortingOrder),
            field("plane", &Canvas::plane), field("screenMatchMode", &Canvas::screenMatchMode)};
}

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand) {
        return std::min(w / referenceResolution.x, h / referenceResolution.y);
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending the logarithms makes opposite ratios cancel: with ratios 2 and 0.5 and a match of
    // 0.5, the logs 1 and -1 give a factor of 1, where a plain average would give 1.25.
    const float logWidth = std::log2(w / referenceResolution.x);
    const float logHeight = std::log2(h / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

UIFrame Canvas::rootFrame() const {
    const float s = scaleFactor();
    const Vector2 sz = size();
    return {Affine2{{0, 0}, {s, 0}, {0, s}}, Rect(0, 0, sz.x, sz.y), true};
}

void Canvas::OnEnable() {
    UISystem::current();
    registry().join(this, slot_);
}

void Canvas::OnDisable() { registry().leave(slot_); }

std::vector<Canvas*> Canvas::all() {
    std::vector<Canvas*> out = registry().items();
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->plane != b->plane) return a->plane == CanvasPlane::Backdrop;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort is not stable, so the id keeps canvases of equal order from swapping places
        // between calls.
        return a->instanceId() < b->instanceId();
    });
    return out;
}

}  // namespace gr
