/*
 * Works out where interface elements land on screen. frameOf() climbs from an object to the
 * nearest canvas, takes its root frame and comes back down, with frameOfChild() composing one
 * placement per level. The resulting UIFrame maps the element's units to screen pixels, and
 * pointer tests invert that map. Frames are not stored here, so each frame() call repeats the
 * climb.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace gr {

namespace {
Affine2 placement(Vector2 at, float degrees, Vector3 scale) {
    // Without a turn the axes stay exactly aligned and no trigonometry is needed. Otherwise each
    // axis is turned and scaled: 90 degrees with scale (2, 1) gives about (0, 2) and (-1, 0).
    if (degrees == 0.0f) return {at, {scale.x, 0}, {0, scale.y}};
    const float rad = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    return {at, Vector2{c, s} * scale.x, Vector2{-s, c} * scale.y};
}
}  // namespace

Affine2 compose(const Affine2& a, const Affine2& b) {
    // Only b's origin is a point and picks up a's origin; b's axes are directions and go through
    // a's axes alone.
    return {a.apply(b.origin), a.axisX * b.axisX.x + a.axisY * b.axisX.y, a.axisX * b.axisY.x + a.axisY * b.axisY.y};
}

bool UIFrame::screenToLocal(Vector2 screen, Vector2& local) const {
    if (!valid) return false;
    // Solves d = x * axisX + y * axisY by Cramer's rule. With axes (2, 0) and (0, 2) and d = (10,
    // 6), det is 4 and local is (20 / 4, 12 / 4) = (5, 3). A determinant near zero means the axes
    // have collapsed onto a line, and the division would blow up.
    const float det = Vector2::cross(toScreen.axisX, toScreen.axisY);
    if (std::abs(det) < 1e-12f) return false;
    const Vector2 d = screen - toScreen.origin;
    local = {Vector2::cross(d, toScreen.axisY) / det, Vector2::cross(toScreen.axisX, d) / det};
    return true;
}

bool UIFrame::containsScreenPoint(Vector2 screen) const {
    Vector2 p;
    if (!screenToLocal(screen, p)) return false;
    return p.x >= rect.xMin() && p.x <= rect.xMax() && p.y >= rect.yMin() && p.y <= rect.yMax();
}

Rect UIFrame::screenBounds() const {
    // Under rotation any corner can be the outermost one, so all four are mapped before the bounds
    // are taken.
    const Vector2 corners[4] = {toScreen.apply({rect.xMin(), rect.yMin()}), toScreen.apply({rect.xMax(), rect.yMin()}),
                                toScreen.apply({rect.xMax(), rect.yMax()}), toScreen.apply({rect.xMin(), rect.yMax()})};
    const Bounds b = Affine2::boundsOf(corners);
    return {b.min().x, b.min().y, b.size().x, b.size().y};
}

UIFrame UIFrame::child(const Affine2& local, const Rect& childRect) const {
    return {compose(toScreen, local), childRect, valid};
}

std::vector<Field> RectTransform::fields() {
    return {field("anchorMin", &RectTransform::anchorMin), field("anchorMax", &RectTransform::anchorMax),
            field("pivot", &RectTransform::pivot), field("sizeDelta", &RectTransform::sizeDelta)};
}

Vector2 RectTransform::anchoredPosition() const { return Vector2(transform().localPosition()); }

void RectTransform::setAnchoredPosition(Vector2 value) {
    // The depth is read back and kept, since only x and y belong to the anchored position.
    const Vector3 p = transform().localPosition();
    transform().setLocalPosition({value.x, value.y, p.z});
}

void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    setAnchoredPosition({0, 0});
}

void RectTransform::pin(Vector2 anchorAndPivot, Vector2 size, Vector2 offset) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    sizeDelta = size;
    setAnchoredPosition(offset);
}

UIFrame RectTransform::frameOfChild(const UIFrame& parent, const Transform& t) {
    if (!parent.valid) return {};
    const Vector3 lp = t.localPosition();
    const RectTransform* rt = t.gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) {
        // No rectangle of its own: the parent's rectangle, moved by the transform.
        return parent.child(placement(Vector2(lp), t.localEulerZ(), t.localScale()), parent.rect);
    }
    const Rect& p = parent.rect;
    const Vector2 lo{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
    const Vector2 hi{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
    // With a parent 800 wide, anchors 0 and 1 and a sizeDelta of -20 give a width of 780; equal
    // anchors make hi - lo zero, so sizeDelta is the whole size.
    const Vector2 size = hi - lo + rt->sizeDelta;
    const Vector2 reference{lo.x + (hi.x - lo.x) * rt->pivot.x, lo.y + (hi.y - lo.y) * rt->pivot.y};
    // The pivot is the origin of the element's own units, so rotation and scale act about it: size
    // (100, 50) with pivot (1, 1) gives a rectangle from (-100, -50) to (0, 0).
    const Rect own{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return parent.child(placement(reference + Vector2(lp), t.localEulerZ(), t.localScale()), own);
}

UIFrame RectTransform::frameOf(const Transform& t) {
    // Checked before the parent, so a canvas nested under other objects still starts its own
    // frame. Running out of parents gives an invalid frame, which frameOfChild() passes down
    // unchanged.
    if (const Canvas* c = t.gameObject().GetComponent<Canvas>()) return c->rootFrame();
    if (t.parent() == nullptr) return {};
    return frameOfChild(frameOf(*t.parent()), t);
}

UIFrame RectTransform::frame() const { return frameOf(transform()); }

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

bool RectTransform::ScreenPointToLocalPointInRectangle(Vector2 screenPoint, Vector2& localPoint) const {
    return frame().screenToLocal(screenPoint, localPoint);
}

bool RectTransform::containsScreenPoint(Vector2 screenPoint) const { return frame().containsScreenPoint(screenPoint); }

}  // namespace gr
