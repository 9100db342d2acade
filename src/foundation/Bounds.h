/*
 * Holds a 3D box as centre and half size, and a 2D rectangle as corner and size. Box queries and
 * growth go through the derived min and max corners, and setMinMax turns a corner pair back into
 * the stored form. The box treats its faces as inside, while the rectangle leaves out its right
 * and top edges.
 */
#pragma once
// Axis-aligned bounds in world space, and screen rectangles.
#include <algorithm>

#include "foundation/Vector.h"

namespace gr {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    // Expects lo <= hi on each axis, since nothing sorts them; a swapped pair gives negative
    // extents, and contains then rejects every point.
    constexpr void setMinMax(Vector3 lo, Vector3 hi) {
        extents = (hi - lo) * 0.5f;
        // Uses the extents just set: lo 2 and hi 6 give extents 2, then centre 4.
        center = lo + extents;
    }
    constexpr bool contains(Vector3 p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Grows the bounds to include the point.
    constexpr void encapsulate(Vector3 p) {
        const Vector3 lo = min(), hi = max();
        setMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    constexpr void encapsulate(const Bounds& b) {
        encapsulate(b.min());
        encapsulate(b.max());
    }
    // The amount is added to the full size, so each face moves by half of it: size 4 expanded by 2
    // becomes 6.
    constexpr void expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
    constexpr bool intersects(const Bounds& b) const {
        const Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
               hi.z >= blo.z;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

// A rectangle on the screen or in viewport space: origin at its lower-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 size() const { return {width, height}; }
    // Half-open, so with widths of 10 starting at x 0 and x 10, a point at x 10 lies only in the
    // second.
    constexpr bool contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    constexpr bool overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace gr
