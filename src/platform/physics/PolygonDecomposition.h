#pragma once
// Plane geometry for turning collider outlines into shapes Box2D accepts:
// convex pieces of at most eight points with a real area.
#include <array>
#include <span>
#include <vector>

#include "foundation/Vector.h"

namespace gr {

struct PolygonDecomposition {
    using Triangle = std::array<Vector2, 3>;

    // Twice the signed area: positive for a counter-clockwise outline.
    static float signedArea2(std::span<const Vector2> points);
    // True when every turn goes the same way (collinear points allowed).
    static bool isConvex(std::span<const Vector2> points);
    // The convex hull of the points after merging points closer than
    // `weldDistance`, counter-clockwise, into `out` (cleared first). Fewer
    // than 3 points come out when the points do not span an area. `scratch`
    // is working space, so a caller that keeps both allocates nothing.
    static void weldedHull(std::span<const Vector2> points, float weldDistance, std::vector<Vector2>& out,
                           std::vector<Vector2>& scratch);
    // Splits a simple outline (either winding) into triangles by ear
    // clipping, appending to `out`. Returns false when no ear is left to
    // clip (an outline that crosses itself); the triangles found until then
    // stay in `out`. `scratch` is working space.
    static bool triangulate(std::span<const Vector2> outline, std::vector<Triangle>& out,
                            std::vector<Vector2>& scratch);
};

}  // namespace gr
