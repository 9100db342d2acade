/*
 * Maps collider outlines through an affine placement and cuts them into pieces that Box2D can take
 * as circles, convex polygons or two-sided edges. Data runs from a Transform to a Placement2D,
 * then through build into ShapePieces, and from there through toShape or refit into Box2D shapes.
 * The builder keeps its point and triangle buffers between calls, so one instance can serve only
 * one build at a time.
 */
#include "platform/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/physics/Box2DConversions.h"

namespace gr::detail {

// The columns of the matrix are the images of the unit axes, so the longer column wins: a scale of
// 2 by 3 gives sqrt(max(4, 9)) = 3.
float Placement2D::maxAxisScale() const { return std::sqrt(std::max(m00 * m00 + m10 * m10, m01 * m01 + m11 * m11)); }

bool Placement2D::nearlyEquals(const float (&stored)[6], float tolerance) const {
    // This order must match the one in store, since the two arrays are compared slot by slot.
    const float mine[6] = {m00, m01, m10, m11, tx, ty};
    for (int i = 0; i < 6; ++i) {
        if (std::fabs(mine[i] - stored[i]) > tolerance) return false;
    }
    return true;
}

void Placement2D::store(float (&stored)[6]) const {
    stored[0] = m00, stored[1] = m01, stored[2] = m10, stored[3] = m11, stored[4] = tx, stored[5] = ty;
}

Placement2D Placement2D::relative(const Transform& transform, Vector2 bodyPosition, float bodyDegrees) {
    const Vector3 origin = transform.position();
    const Vector3 ex = transform.TransformVector({1.0f, 0.0f, 0.0f});
    const Vector3 ey = transform.TransformVector({0.0f, 1.0f, 0.0f});
    // The negative angle undoes the body's turn. With transform and body both at 90 degrees, c is
    // 0, s is -1 and ex is (0, 1), so the first column comes out as (1, 0): no turn is left.
    const float r = -toRadians(bodyDegrees);
    const float c = std::cos(r), s = std::sin(r);
    const float dx = origin.x - bodyPosition.x, dy = origin.y - bodyPosition.y;
    Placement2D p;
    p.m00 = c * ex.x - s * ex.y;
    p.m10 = s * ex.x + c * ex.y;
    p.m01 = c * ey.x - s * ey.y;
    p.m11 = s * ey.x + c * ey.y;
    p.tx = c * dx - s * dy;
    p.ty = s * dx + c * dy;
    return p;
}

Placement2D Placement2D::world(const Transform& transform) {
    const Vector3 origin = transform.position();
    const Vector3 ex = transform.TransformVector({1.0f, 0.0f, 0.0f});
    const Vector3 ey = transform.TransformVector({0.0f, 1.0f, 0.0f});
    // The initializer follows the field order m00, m01, m10, m11, so each axis fills a column, not
    // a row.
    return {ex.x, ey.x, ex.y, ey.y, origin.x, origin.y};
}

bool ShapeBuilder::addConvex(std::span<const Vector2> points, std::vector<ShapePiece>& out) {
    PolygonDecomposition::weldedHull(points, MIN_FEATURE, hull_);
    // The upper bound also keeps the copy below within piece.vertices.
    if (hull_.size() < 3 || hull_.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    if (PolygonDecomposition::signedArea2(hull_) <= MIN_FEATURE * MIN_FEATURE) return false;
    ShapePiece piece;
    piece.type = b2Shape::e_polygon;
    piece.count = static_cast<int>(hull_.size());
    for (int i = 0; i < piece.count; ++i) piece.vertices[i] = toB2(hull_[static_cast<std::size_t>(i)]);
    out.push_back(piece);
    return true;
}

bool ShapeBuilder::build(const ColliderOutline& outline, const Placement2D& placement, std::vector<ShapePiece>& out) {
    out.clear();
    switch (outline.kind) {
        case ColliderOutline::Kind::Circle: {
            const float radius = outline.radius * placement.maxAxisScale();
            // A circle too small to keep is not a failure: the result is true with no pieces.
            if (radius < MIN_FEATURE) return true;
            ShapePiece piece;
            piece.type = b2Shape::e_circle;
            piece.center = toB2(placement.apply(outline.center));
            piece.radius = radius;
            out.push_back(piece);
            return true;
        }
        case ColliderOutline::Kind::Polygon: {
            placed_.clear();
            for (const Vector2& p : outline.points) placed_.push_back(placement.apply(p));
            if (placed_.size() < 3) return true;
            if (placed_.size() <= static_cast<std::size_t>(b2_maxPolygonVertices) &&
                PolygonDecomposition::isConvex(placed_)) {
                // The result is ignored on purpose of the contract: a polygon that collapses once
                // welded leaves out empty, yet the build counts as complete.
                addConvex(placed_, out);
                return true;
            }
            triangles_.clear();
            // Concave outlines, and those with too many points for one Box2D polygon, are split.
            // When the split is incomplete, the triangles found so far still go into out, so a
            // false return can come with pieces.
            const bool complete = PolygonDecomposition::triangulate(placed_, triangles_);
            for (const auto& t : triangles_) addConvex(t, out);
            return complete;
        }
        case ColliderOutline::Kind::Edges: {
            // Edges form an open chain: n points give at most n - 1 pieces, and the last point is
            // not joined to the first.
            for (std::size_t i = 0; i + 1 < outline.points.size(); ++i) {
                const Vector2 a = placement.apply(outline.points[i]);
                const Vector2 b = placement.apply(outline.points[i + 1]);
                if ((b - a).magnitude() < MIN_FEATURE) continue;
                ShapePiece piece;
                piece.type = b2Shape::e_edge;
                piece.vertices[0] = toB2(a);
                piece.vertices[1] = toB2(b);
                piece.count = 2;
                out.push_back(piece);
            }
            return true;
        }
    }
    return true;
}

// The returned reference points into scratch, so it holds only until the next piece of the same
// type is written there.
b2Shape& ShapeBuilder::toShape(const ShapePiece& piece, ShapeScratch& scratch) {
    switch (piece.type) {
        case b2Shape::e_polygon:
            refit(scratch.polygon, piece);
            return scratch.polygon;
        case b2Shape::e_edge:
            refit(scratch.edge, piece);
            return scratch.edge;
        default:
            refit(scratch.circle, piece);
            return scratch.circle;
    }
}

// The casts are unchecked: the caller must pass a shape whose class matches piece.type.
void ShapeBuilder::refit(b2Shape& shape, const ShapePiece& piece) {
    switch (piece.type) {
        case b2Shape::e_polygon:
            static_cast<b2PolygonShape&>(shape).Set(piece.vertices, piece.count);
            break;
        case b2Shape::e_edge:
            static_cast<b2EdgeShape&>(shape).SetTwoSided(piece.vertices[0], piece.vertices[1]);
            break;
        default: {
            auto& circle = static_cast<b2CircleShape&>(shape);
            circle.m_p = piece.center;
            circle.m_radius = piece.radius;
            break;
        }
    }
}

}  // namespace gr::detail
