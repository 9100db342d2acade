#pragma once
// The root of a screen-space interface: everything under it is laid out in
// canvas units and drawn over the game cameras. The canvas covers the whole
// screen; its units are the reference resolution's pixels (a phone held in
// landscape, 1920 × 1080), scaled to the real screen by a factor that blends
// the width and height ratios (in log space) by `matchWidthOrHeight`: 0
// follows the width, 1 the height. So a layout made for the reference keeps
// its proportions on any window.
//
// Canvases draw in order of `sortingOrder` (higher on top); within one, the
// hierarchy order (later siblings on top). A canvas on the Backdrop plane
// holds a full-screen pointer surface: it draws first, and pointer events
// reach it only when no widget of an overlay canvas and no clickable world
// object is under the pointer.
#include <vector>

#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/LiveRegistry.h"
#include "platform/ui/RectTransform.h"

namespace gr {

// How the reference resolution maps onto the screen: blended between its
// width and height ratios (`matchWidthOrHeight`), or expanded: the whole
// reference fits on the screen (the smaller ratio), so a layout made for it
// never runs off a narrower or a wider screen and gains room on one side.
enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,
    Expand = 1,
};

enum class CanvasPlane {
    Overlay = 0,
    Backdrop = 1,
};

class Canvas : public Behaviour {
public:
    static constexpr float REFERENCE_WIDTH = 1920.0f;
    static constexpr float REFERENCE_HEIGHT = 1080.0f;

    Vector2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    int sortingOrder = 0;
    CanvasPlane plane = CanvasPlane::Overlay;

    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;
    static std::vector<Field> fields();

    // Screen pixels per canvas unit, for the screen's size now.
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vector2 size() const;
    // The whole screen as a frame: rectangle (0, 0, size) in canvas units.
    UIFrame rootFrame() const;

    void OnEnable() override;
    void OnDisable() override;

    // The enabled canvases on active objects in drawing order: Backdrop
    // first, then by sorting order, then by age.
    static std::vector<Canvas*> all();

private:
    LiveRegistry<Canvas>::Slot slot_;
};
GR_COMPONENT(Canvas, "Canvas");

}  // namespace gr
