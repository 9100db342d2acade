#pragma once
// A 2D affine map (rotation, scale, shear and offset), how renderers carry
// a transform's local-to-world placement into their vertices.
#include <algorithm>
#include <span>

#include "foundation/Bounds.h"
#include "foundation/Vector.h"
#include "platform/engine/Transform.h"

namespace gr {

struct Affine2 {
    Vector2 origin;
    Vector2 axisX{1, 0};
    Vector2 axisY{0, 1};

    static Affine2 of(const Transform& t) {
        return {Vector2(t.TransformPoint({0, 0, 0})), Vector2(t.TransformVector({1, 0, 0})),
                Vector2(t.TransformVector({0, 1, 0}))};
    }
    Vector2 apply(Vector2 p) const { return origin + axisX * p.x + axisY * p.y; }

    // World bounds of local bounds (z kept from `z`).
    Bounds apply(const Bounds& local, float z = 0) const {
        const Vector3 lo = local.min(), hi = local.max();
        const Vector2 corners[4] = {apply({lo.x, lo.y}), apply({hi.x, lo.y}), apply({hi.x, hi.y}), apply({lo.x, hi.y})};
        return boundsOf(corners, z);
    }
    static Bounds boundsOf(std::span<const Vector2> points, float z = 0) {
        if (points.empty()) return Bounds(Vector3{0, 0, z}, Vector3{});
        Vector2 lo = points[0], hi = points[0];
        for (const Vector2& p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        Bounds b;
        b.setMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
        return b;
    }
};

}  // namespace gr
