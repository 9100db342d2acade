#pragma once
// A screen rectangle: where an interface element sits inside its parent's
// rectangle, in canvas units (the reference resolution's pixels, see
// Canvas.h). It sits beside the object's transform and works with it:
//
// - The anchors (fractions of the parent's rectangle, (0, 0) bottom-left,
//   (1, 1) top-right) mark a reference area in the parent. Equal anchors pin
//   the element to a point (a corner, an edge's middle, the centre); apart,
//   they stretch it with the parent.
// - The element's size is the anchored area's size plus `sizeDelta`.
// - Its `pivot` (fractions of its own size) is placed at the anchored area's
//   matching point plus the transform's local position (the anchored
//   position), and the transform's rotation and scale turn and scale the
//   element about the pivot. So tweens of local position, rotation and scale
//   animate interface elements just as they animate objects in the world.
//
// An object under a canvas without a rectangle of its own keeps the parent's
// rectangle and applies its transform to it.
#include "foundation/Bounds.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/Affine2.h"

namespace gr {

class Canvas;

// An element's placement on screen: its rectangle in its own units, and the
// map from those units to screen pixels (from the bottom-left).
struct UIFrame {
    Affine2 toScreen;
    Rect rect;
    bool valid = false;

    // The screen point's place in the element's units; false when the
    // element is squashed flat (scale 0) and has no such place.
    bool screenToLocal(Vector2 screen, Vector2& local) const;
    Vector2 localToScreen(Vector2 local) const { return toScreen.apply(local); }
    bool containsScreenPoint(Vector2 screen) const;
    // Screen-aligned bounds of the four corners.
    Rect screenBounds() const;
    // The frame of a child placed by `local` (pivot position, rotation, scale) with rectangle `childRect`.
    UIFrame child(const Affine2& local, const Rect& childRect) const;
};

// a ∘ b: first b, then a.
Affine2 compose(const Affine2& a, const Affine2& b);

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;
    static std::vector<Field> fields();

    // The pivot's offset from the anchored reference point: the transform's
    // local x and y.
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 value);

    // Fills the parent: anchors at the corners, no size change, centred.
    void stretchToParent();
    // Pins the element to one point of its parent (anchors and pivot there)
    // with the given size and offset.
    void pin(Vector2 anchorAndPivot, Vector2 size, Vector2 offset = {});

    // Its rectangle in its own units, around the pivot: (-pivot × size, size).
    Rect rect() const { return frame().rect; }
    // Its placement now, worked out from the canvas down; invalid when the
    // object is under no canvas.
    UIFrame frame() const;
    // The canvas it is drawn on, or null.
    Canvas* canvas() const;

    // The screen point in the rectangle's units (the point under a finger);
    // false when it has none (no canvas, or scaled to nothing).
    bool ScreenPointToLocalPointInRectangle(Vector2 screenPoint, Vector2& localPoint) const;
    bool containsScreenPoint(Vector2 screenPoint) const;

    // The frame of the object's child `t` given the frame of the object.
    static UIFrame frameOfChild(const UIFrame& parent, const Transform& t);
    // The frame of any object (with a rectangle or not) under a canvas.
    static UIFrame frameOf(const Transform& t);
};
GR_COMPONENT(RectTransform, "RectTransform");

}  // namespace gr
