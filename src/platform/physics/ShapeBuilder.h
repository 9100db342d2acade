#pragma once
// Turns a collider's outline, placed in its body's frame, into the pieces
// Box2D accepts, and writes pieces into Box2D shapes. Internal to
// src/platform/physics/.
#include <box2d/box2d.h>

#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PolygonDecomposition.h"

namespace gr {
class Transform;
}

namespace gr::detail {

// An affine map of the plane: a 2x2 linear part and a translation.
struct Placement2D {
    float m00 = 1.0f, m01 = 0.0f, m10 = 0.0f, m11 = 1.0f, tx = 0.0f, ty = 0.0f;

    Vector2 apply(Vector2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    // The longer of the two stretched unit axes (a circle's radius scales by it).
    float maxAxisScale() const;
    bool nearlyEquals(const float (&stored)[6], float tolerance) const;
    void store(float (&stored)[6]) const;

    // Maps the transform's local space into the frame of a body at
    // `bodyPosition` turned by `bodyDegrees` (scale included, so the body's
    // frame is rigid).
    static Placement2D relative(const Transform& transform, Vector2 bodyPosition, float bodyDegrees);
    // Maps the transform's local space into the world.
    static Placement2D world(const Transform& transform);
};

struct ShapePiece {
    b2Shape::Type type = b2Shape::e_circle;
    b2Vec2 center{0.0f, 0.0f};
    float radius = 0.0f;
    // A polygon's points, or an edge's two ends.
    b2Vec2 vertices[b2_maxPolygonVertices];
    int count = 0;
};

// Shapes to copy a piece into before handing it to Box2D.
struct ShapeScratch {
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
};

class ShapeBuilder {
public:
    // Radii and edges shorter than this, and points closer than this, fall
    // away: Box2D's own welding distance.
    static constexpr float MIN_FEATURE = 0.5f * b2_linearSlop;

    // The outline's pieces as placed, into `out` (cleared first). Parts too
    // small to keep are left out, so an outline scaled to nothing has no
    // pieces. Returns false when a polygon outline could not be split
    // completely (it crosses itself).
    bool build(const ColliderOutline& outline, const Placement2D& placement, std::vector<ShapePiece>& out);

    // The piece as a Box2D shape (one of the scratch's).
    static b2Shape& toShape(const ShapePiece& piece, ShapeScratch& scratch);
    // Overwrites a shape of the piece's type with the piece's geometry.
    static void refit(b2Shape& shape, const ShapePiece& piece);

private:
    bool addConvex(std::span<const Vector2> points, std::vector<ShapePiece>& out);

    std::vector<Vector2> placed_;
    std::vector<Vector2> hull_;
    std::vector<Vector2> scratch_;
    std::vector<Vector2> ring_;
    std::vector<PolygonDecomposition::Triangle> triangles_;
};

}  // namespace gr::detail
